# Program start to the first spoken word (one process per round).
if(TARGET ferlane_speech)
  add_executable(speech_start_bench ${CMAKE_CURRENT_LIST_DIR}/SpeechStartBench.cpp)
  target_link_libraries(speech_start_bench PRIVATE ferlane_speech)
  ferlane_warnings(speech_start_bench)
  if(TARGET ferlane_bench)
    add_dependencies(ferlane_bench speech_start_bench)
  endif()
endif()

# Stop to silence on a mixed line, espeak-ng and speech-dispatcher.
if(TARGET ferlane_speech)
  add_executable(speech_stop_bench ${CMAKE_CURRENT_LIST_DIR}/SpeechStopBench.cpp
    ${PROJECT_SOURCE_DIR}/tests/speech/PrivateSpeechDispatcher.cpp)
  target_link_libraries(speech_stop_bench PRIVATE ferlane_speech)
  ferlane_warnings(speech_stop_bench)
  if(TARGET ferlane_bench)
    add_dependencies(ferlane_bench speech_stop_bench)
  endif()
endif()
