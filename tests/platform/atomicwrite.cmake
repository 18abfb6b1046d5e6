# A second process for the atomic-write tests: starts a save and is killed before its rename.
add_executable(platform-atomic-write-holder AtomicWriteHolder.cpp)
target_link_libraries(platform-atomic-write-holder PRIVATE ferlane_platform)
ferlane_warnings(platform-atomic-write-holder)
target_compile_definitions(platform_tests PRIVATE
  FERLANE_ATOMIC_WRITE_HOLDER="$<TARGET_FILE:platform-atomic-write-holder>")
add_dependencies(platform_tests platform-atomic-write-holder)
