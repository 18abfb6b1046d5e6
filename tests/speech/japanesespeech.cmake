# Japanese speech as a listener hears it: the runs handed to the voices for the Japanese
# interface, on the cases of the reading rules, on real lines of Japanese pages, and through
# espeak-ng's phonemes.
ferlane_add_test(speech_japanese_tests
  SOURCES JapaneseSpeechTest.cpp
  DEPS ferlane_speech)
