# Mixed-script speech: the stretches, their voices and readings, and the `speak` driver command.
ferlane_add_test(speech_runs_tests
  SOURCES VoiceRunsTest.cpp SpeakCommandTest.cpp PrivateSpeechDispatcher.cpp
  DEPS ferlane_speech)
