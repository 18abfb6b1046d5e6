# Hit extraction on a generated 300 KB result page with 100 hits.
if(TARGET ferlane_search)
  ferlane_add_bench(search_bench
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/SearchBench.cpp
    LIBS ferlane_search benchmark::benchmark)
endif()
