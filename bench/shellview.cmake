# The item list with a long menu (virtual rows).
if(TARGET ferlane_shell)
  ferlane_add_bench(shellview_bench
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/ShellViewBench.cpp
    LIBS ferlane_shell ferlane_menu_doubles)
endif()
