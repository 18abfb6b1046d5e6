ferlane_add_test(core_regex_tests SOURCES VbRegExpTest.cpp RegexDriverTest.cpp DEPS ferlane_core)
# Where the driver is when FERLANE_TESTDRIVER is not in the environment.
target_compile_definitions(core_regex_tests PRIVATE
  FERLANE_TESTDRIVER_BUILT="$<TARGET_FILE:ferlane-testdriver>")
