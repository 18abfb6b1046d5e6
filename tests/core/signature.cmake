ferlane_add_test(core_signature_tests
  SOURCES ReleaseSignatureTest.cpp ReleaseStatementTest.cpp
  DEPS ferlane_core)
