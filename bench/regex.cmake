# Global VbRegExp::Execute against plain PCRE2-16 JIT on a real page.
if(TARGET ferlane_core)
  add_executable(regex_bench ${CMAKE_CURRENT_LIST_DIR}/RegexBench.cpp)
  target_link_libraries(regex_bench PRIVATE ferlane_core PkgConfig::PCRE2 benchmark::benchmark Qt6::Core)
  ferlane_warnings(regex_bench)
  if(TARGET ferlane_bench)
    add_dependencies(ferlane_bench regex_bench)
  endif()
endif()
