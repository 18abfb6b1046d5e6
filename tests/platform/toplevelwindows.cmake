# The desktop's windows as an X server lists them: the test program runs under xvfb-run on the
# xcb platform (skipped, status 77, where Xvfb is missing), as the program asks over the
# toolkit's own connection.
pkg_check_modules(TOPLEVEL_XCB REQUIRED IMPORTED_TARGET xcb)
add_executable(platform_x11_windows_tests TopLevelWindowsX11Test.cpp)
target_link_libraries(platform_x11_windows_tests PRIVATE ferlane_platform ferlane_test_main_gui PkgConfig::TOPLEVEL_XCB
  GTest::gtest)
ferlane_warnings(platform_x11_windows_tests)
add_test(NAME platform.TopLevelWindowsOnAnXServer
  COMMAND ${PROJECT_SOURCE_DIR}/tests/shell/run-on-xvfb.sh $<TARGET_FILE:platform_x11_windows_tests>)
set_tests_properties(platform.TopLevelWindowsOnAnXServer PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 120
  LABELS integration)
