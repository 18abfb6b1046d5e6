# The program loads at its start none of the libraries the first words do not need: speech
# engines, sound, Japanese readings, romaji find and release checks come in at their first use;
# nothing links Qt's network module (with its Kerberos, proxy and resolver libraries) at all.
# Called with -DPROGRAM=<file>.
find_program(LDD ldd)
if(NOT LDD)
  message(STATUS "SKIP: ldd is not installed")
  return()
endif()
execute_process(COMMAND ${LDD} ${PROGRAM} OUTPUT_VARIABLE loaded RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "ldd ${PROGRAM} failed: ${loaded}")
endif()
set(early)
foreach(library IN ITEMS libspeechd libespeak-ng libpcaudio libpulse libasound libsndfile libmecab
                         libmigemo libsodium libQt6Network)
  string(FIND "${loaded}" "${library}." at)
  if(NOT at EQUAL -1)
    list(APPEND early ${library})
  endif()
endforeach()
if(early)
  message(FATAL_ERROR "${PROGRAM} loads at its start: ${early}")
endif()
