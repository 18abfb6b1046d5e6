# The main window's views: tree, item list, layout, clicks and the dialogs' menu speech.
ferlane_add_test(shellview_tests GUI
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/LayoutTest.cpp ${CMAKE_CURRENT_LIST_DIR}/ClickInterpreterTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/ItemListViewTest.cpp ${CMAKE_CURRENT_LIST_DIR}/SiteTreeViewTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/PulldownSpeechTest.cpp
  DEPS ferlane_shell ferlane_menu_doubles Qt6::Test)
