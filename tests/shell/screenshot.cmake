# Screenshots of the real window on an X server: the program runs under xvfb-run on the xcb
# platform (skipped, status 77, where Xvfb is missing).
add_executable(shell_screenshot_tests ButtonCaptionScreenshotTest.cpp ShellTestSupport.cpp)
target_link_libraries(shell_screenshot_tests PRIVATE ferlane_shell ferlane_menu_doubles ferlane_testsupport ferlane_test_main_gui
  Qt6::Test GTest::gtest)
ferlane_warnings(shell_screenshot_tests)
add_dependencies(shell_screenshot_tests ferlane_data ferlane-testdriver)
add_test(NAME shell.ButtonCaptionsAreDrawnWhole
  COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/run-on-xvfb.sh $<TARGET_FILE:shell_screenshot_tests>)
set_tests_properties(shell.ButtonCaptionsAreDrawnWhole PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 120
  LABELS integration)
