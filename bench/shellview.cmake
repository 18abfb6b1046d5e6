# The item list with a long menu (virtual rows).
if(TARGET ferlane_shell)
  add_executable(shellview_bench ${CMAKE_CURRENT_LIST_DIR}/ShellViewBench.cpp)
  target_link_libraries(shellview_bench PRIVATE ferlane_shell)
  ferlane_warnings(shellview_bench)
  if(TARGET ferlane_bench)
    add_dependencies(ferlane_bench shellview_bench)
  endif()
endif()
