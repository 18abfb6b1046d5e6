# Page documents: building them in-process, for comparison with w3m and lynx
# (bench/compare-page.sh runs both on the same pages).
ferlane_add_bench(webdoc_page_bench
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/PageBench.cpp
  LIBS ferlane_web ferlane_core benchmark::benchmark Qt6::Core)
