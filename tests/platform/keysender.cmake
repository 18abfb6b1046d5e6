ferlane_add_test(platform_keysender_tests GUI SOURCES KeySenderTest.cpp VirtualKeyTest.cpp DEPS ferlane_platform Qt6::Gui Qt6::Widgets)
# The XTest case asks the X server which keys are down.
pkg_check_modules(KEYSENDER_X11 REQUIRED IMPORTED_TARGET x11)
target_link_libraries(platform_keysender_tests PRIVATE PkgConfig::KEYSENDER_X11)
