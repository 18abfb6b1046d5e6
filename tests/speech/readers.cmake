# Detailed reading, the screen-reader adapters over fake control libraries, and the choice of
# the voice source.
ferlane_add_test(speech_reader_tests SOURCES CShosaiYomiTest.cpp DEPS ferlane_speech)
