# A second process for the mutex tests: takes a mutex and holds it until it is killed.
add_executable(core-mutex-holder MutexHolder.cpp)
target_link_libraries(core-mutex-holder PRIVATE ferlane_platform)
ferlane_warnings(core-mutex-holder)

ferlane_add_test(core_services_tests
  SOURCES BookmarkListTest.cpp CRegistryTest.cpp GlobalDefFilesTest.cpp FileTTest.cpp
          CWinVersionTest.cpp CFormStateTest.cpp CStackMutexTest.cpp CShortCutTest.cpp TListTest.cpp
          VerinfoTest.cpp PartitionSortTest.cpp
  DEPS ferlane_core)
target_compile_definitions(core_services_tests PRIVATE
  FERLANE_MUTEX_HOLDER="$<TARGET_FILE:core-mutex-holder>")
add_dependencies(core_services_tests core-mutex-holder)

ferlane_add_test(core_services_gui_tests GUI SOURCES CAppColorTest.cpp CFontMetrixTest.cpp DEPS ferlane_core)
