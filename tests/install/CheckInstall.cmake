# cmake -DBUILD_DIR=<build> -DPREFIX=<folder to install into> -DPROGRAMS=<a|b> -P CheckInstall.cmake
cmake_policy(SET CMP0057 NEW)
file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${PREFIX}
                RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "cmake --install failed:\n${output}")
endif()

set(expected
  share/applications/ferlane.desktop
  share/icons/hicolor/scalable/apps/ferlane.svg
  share/ferlane/param/fl_wikipedia_ja.pr1
  share/ferlane/param/fl_wikipedia_en.pr1
  share/ferlane/param/fl_duckduckgo.pr1
  share/ferlane/lang/ja/module.ja
  share/ferlane/lang/en/module.en
  share/ferlane/lang/ja/bookmark.ja
  share/ferlane/lang/en/bookmark.en
  share/ferlane/lang/ja/readconv.ja
  share/ferlane/lang/en/readconv.en
  share/ferlane/lang/ja/caption.ja
  share/ferlane/lang/en/caption.en)
file(GLOB libdirs LIST_DIRECTORIES true ${PREFIX}/lib*/ferlane)
foreach(library libSundrellControl.so libbrevoke_ctl.so libTesmoor.so)
  set(found FALSE)
  foreach(dir IN LISTS libdirs)
    if(EXISTS ${dir}/${library})
      set(found TRUE)
    endif()
  endforeach()
  if(NOT found)
    message(FATAL_ERROR "not installed: lib/ferlane/${library}")
  endif()
endforeach()
string(REPLACE "|" ";" programs "${PROGRAMS}")
foreach(program IN LISTS programs)
  list(APPEND expected bin/${program})
endforeach()
foreach(path IN LISTS expected)
  if(NOT EXISTS ${PREFIX}/${path})
    message(FATAL_ERROR "not installed: ${path}")
  endif()
endforeach()

# The installed data is the staged program folder: CP932 text with CR LF line ends.
file(READ ${PREFIX}/share/ferlane/param/fl_duckduckgo.pr1 module HEX)
if(NOT module MATCHES "0d0a")
  message(FATAL_ERROR "installed module has no CR LF line ends")
endif()
file(READ ${PREFIX}/share/applications/ferlane.desktop desktop)
foreach(line IN ITEMS [=[Exec=ferlane
]=] [=[Icon=ferlane
]=] [=[Categories=Accessibility;Network;
]=])
  string(FIND "${desktop}" "${line}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "desktop entry lacks ${line}")
  endif()
endforeach()

# The installed program starts under Xvfb from its own prefix and seeds a new user's folder.
if("ferlane" IN_LIST programs AND RUN_INSTALLED)
  execute_process(COMMAND ${RUN_INSTALLED} ${PREFIX} RESULT_VARIABLE result
                  OUTPUT_VARIABLE output ERROR_VARIABLE output)
  if(result EQUAL 77)
    message(STATUS "${output}")
  elseif(NOT result EQUAL 0)
    message(FATAL_ERROR "the installed program failed:\n${output}")
  endif()
endif()
file(REMOVE_RECURSE ${PREFIX})
