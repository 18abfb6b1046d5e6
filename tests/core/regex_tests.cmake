ferlane_add_test(core_regex_tests SOURCES VbRegExpTest.cpp DEPS ferlane_core)
# The driver's regex command, run as a program of its own.
ferlane_add_test(core_regex_driver_tests SOURCES RegexDriverTest.cpp DEPS ferlane_core)
# Where the driver is when FERLANE_TESTDRIVER is not in the environment.
target_compile_definitions(core_regex_driver_tests PRIVATE
  FERLANE_TESTDRIVER_BUILT="$<TARGET_FILE:ferlane-testdriver>")
