# Program start to the first spoken word (one process per round).
if(TARGET ferlane_speech)
  ferlane_add_bench(speech_start_bench
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/SpeechStartBench.cpp
    LIBS ferlane_speech)
endif()

# Stop to silence on a mixed line, espeak-ng and speech-dispatcher.
if(TARGET ferlane_speech)
  ferlane_add_bench(speech_stop_bench
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/SpeechStopBench.cpp ${PROJECT_SOURCE_DIR}/tests/speech/PrivateSpeechDispatcher.cpp
    LIBS ferlane_speech)
endif()
