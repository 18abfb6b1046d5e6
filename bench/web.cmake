# Tag scanner and character-reference decoder on a generated 1 MB page.
add_executable(web_bench ${CMAKE_CURRENT_LIST_DIR}/WebBench.cpp)
target_link_libraries(web_bench PRIVATE ferlane_web benchmark::benchmark)
ferlane_warnings(web_bench)
if(TARGET ferlane_bench)
  add_dependencies(ferlane_bench web_bench)
endif()
