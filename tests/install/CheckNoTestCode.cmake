# The program holds no stand-in of the tests, and, built without the test hooks, reads none of
# their variables. Called with -DPROGRAM=<file> -DHOOKS=ON|OFF.
file(STRINGS ${PROGRAM} doubles REGEX "ScriptedMenuDialogs|ScriptedInputDialog|RunHeadlessTicks")
if(doubles)
  message(FATAL_ERROR "${PROGRAM} holds test stand-ins: ${doubles}")
endif()
if(NOT HOOKS)
  file(STRINGS ${PROGRAM} hooks REGEX "FERLANE_TEST_")
  if(hooks)
    message(FATAL_ERROR "${PROGRAM} was built without the test hooks but reads ${hooks}")
  endif()
endif()
