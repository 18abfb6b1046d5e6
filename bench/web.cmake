# Tag scanner and character-reference decoder on a generated 1 MB page.
ferlane_add_bench(web_bench
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/WebBench.cpp
  LIBS ferlane_web benchmark::benchmark)
# The time from Esc to the end of a request that a server keeps alive byte by byte.
ferlane_add_bench(cancel_bench
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/CancelBench.cpp
  LIBS ferlane_web ferlane_testsupport Qt6::Core benchmark::benchmark)
# The time from Esc to the end of a page load stopped inside each whole-page step of it.
ferlane_add_bench(stop_bench
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/StopBench.cpp
  LIBS ferlane_web Qt6::Core)
