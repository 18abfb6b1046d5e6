ferlane_add_test(platform_services_tests
  SOURCES RegistryStoreTest.cpp PeVersionResourceTest.cpp ProcessListTest.cpp DesktopEntryTest.cpp
  DEPS ferlane_platform ferlane_core)
