# The main window: program start to the first word, key to speech, memory with a page open.
if(TARGET ferlane_shell)
  ferlane_add_bench(shell_bench
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/ShellBench.cpp
    LIBS ferlane_shell ferlane_menu_doubles)
  target_compile_definitions(shell_bench PRIVATE FERLANE_STAGED_DATA="${FERLANE_STAGED_DATA}")
endif()
