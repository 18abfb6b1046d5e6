# Global VbRegExp::Execute against plain PCRE2-16 JIT on a real page.
if(TARGET ferlane_core)
  ferlane_add_bench(regex_bench
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/RegexBench.cpp
    LIBS ferlane_core PkgConfig::PCRE2 benchmark::benchmark Qt6::Core)
endif()
