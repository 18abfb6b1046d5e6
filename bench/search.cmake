# Hit extraction on a generated 300 KB result page with 100 hits.
if(TARGET ferlane_search)
  add_executable(search_bench ${CMAKE_CURRENT_LIST_DIR}/SearchBench.cpp)
  target_link_libraries(search_bench PRIVATE ferlane_search benchmark::benchmark)
  ferlane_warnings(search_bench)
  if(TARGET ferlane_bench)
    add_dependencies(ferlane_bench search_bench)
  endif()
endif()
