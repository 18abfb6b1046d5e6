# Tag scanner and character-reference decoder on a generated 1 MB page.
add_executable(web_bench ${CMAKE_CURRENT_LIST_DIR}/WebBench.cpp)
target_link_libraries(web_bench PRIVATE ferlane_web benchmark::benchmark)
ferlane_warnings(web_bench)
if(TARGET ferlane_bench)
  add_dependencies(ferlane_bench web_bench)
endif()
# The time from Esc to the end of a request that a server keeps alive byte by byte.
add_executable(cancel_bench ${CMAKE_CURRENT_LIST_DIR}/CancelBench.cpp)
target_link_libraries(cancel_bench PRIVATE ferlane_web ferlane_testsupport Qt6::Core benchmark::benchmark)
ferlane_warnings(cancel_bench)
if(TARGET ferlane_bench)
  add_dependencies(ferlane_bench cancel_bench)
endif()
