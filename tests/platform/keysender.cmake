ferlane_add_test(platform_keysender_tests GUI SOURCES KeySenderTest.cpp DEPS ferlane_platform Qt6::Gui Qt6::Widgets)
