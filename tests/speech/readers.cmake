# Detailed reading, the screen-reader adapters over fake control libraries, and the choice of
# the voice source.

# Fake control libraries under the screen readers' own file names, all in one folder that the tests put on
# LD_LIBRARY_PATH; a FocusTalk library without its version function in a folder of its own.
set(FAKE_READERS_DIR ${CMAKE_CURRENT_BINARY_DIR}/fake-readers)
function(speech_fake_reader target file)
  cmake_parse_arguments(ARG "" "FOLDER" "DEFINES" ${ARGN})
  if(NOT ARG_FOLDER)
    set(ARG_FOLDER ${FAKE_READERS_DIR})
  endif()
  add_library(${target} SHARED ${CMAKE_CURRENT_SOURCE_DIR}/fakelibs/FakeReaderLibrary.cpp)
  set_target_properties(${target} PROPERTIES PREFIX "" OUTPUT_NAME ${file} SUFFIX ".dll"
    CXX_VISIBILITY_PRESET hidden LIBRARY_OUTPUT_DIRECTORY ${ARG_FOLDER})
  target_compile_definitions(${target} PRIVATE ${ARG_DEFINES})
  list(APPEND FAKE_READER_TARGETS ${target})
  set(FAKE_READER_TARGETS ${FAKE_READER_TARGETS} PARENT_SCOPE)
endfunction()
speech_fake_reader(fake_soundp soundp DEFINES FAKE_SOUNDP)
speech_fake_reader(fake_focustalk FocusTalkExt DEFINES FAKE_FOCUSTALK)
speech_fake_reader(fake_focustalk_old FocusTalkExt DEFINES FAKE_FOCUSTALK FAKE_WITHOUT_VERSION
  FOLDER ${CMAKE_CURRENT_BINARY_DIR}/fake-readers-old)
speech_fake_reader(fake_catwalk CWKManip DEFINES FAKE_CATWALK)
speech_fake_reader(fake_navo navoApi DEFINES FAKE_NAVO)
speech_fake_reader(fake_pctk pctkusr DEFINES FAKE_PCTK)
speech_fake_reader(fake_ktos ktosusr DEFINES FAKE_KTOS)
speech_fake_reader(fake_nvda nvdaControllerClient32 DEFINES FAKE_NVDA)

ferlane_add_test(speech_reader_tests
  SOURCES CShosaiYomiTest.cpp ReaderAdaptersTest.cpp PcTalkerNvdaTest.cpp VoiceSourceChoiceTest.cpp
  DEPS ferlane_speech)
add_dependencies(speech_reader_tests Pradlix ${FAKE_READER_TARGETS})
target_compile_definitions(speech_reader_tests PRIVATE
  FAKE_READERS_DIR="${FAKE_READERS_DIR}"
  FAKE_READERS_OLD_DIR="${CMAKE_CURRENT_BINARY_DIR}/fake-readers-old"
  BRIDGE_DIR="$<TARGET_FILE_DIR:Pradlix>")
