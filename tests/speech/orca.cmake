# Working beside Orca: its per-program setting file and finding a running screen reader.
ferlane_add_test(orca_tests
  SOURCES OrcaCooperationTest.cpp
  DEPS ferlane_speech ferlane_platform)
