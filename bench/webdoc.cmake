# Page documents: building them in-process, for comparison with w3m and lynx
# (bench/compare-page.sh runs both on the same pages).
add_executable(webdoc_page_bench ${CMAKE_CURRENT_LIST_DIR}/PageBench.cpp)
target_link_libraries(webdoc_page_bench PRIVATE ferlane_web ferlane_core benchmark::benchmark Qt6::Core)
ferlane_warnings(webdoc_page_bench)
