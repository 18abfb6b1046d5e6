# Installation: `cmake --install <build>` (or `make install`) puts the programs in bin, the
# shared libraries they load in lib/ferlane, the shipped program-folder data in share/ferlane
# (see data/CMakeLists.txt; the programs look for it beside their bin folder first, so a tree
# installed under any prefix finds its data), the desktop entry and the icon.
# Included last, so that every target of the tree is known; a program joins once it exists.

foreach(library IN ITEMS SundrellControl brevoke_ctl Tesmoor)
  if(TARGET ${library})
    install(TARGETS ${library} LIBRARY DESTINATION ${FERLANE_INSTALL_LIBRARY_DIR})
  endif()
endforeach()

foreach(program IN ITEMS ferlane zelmark mirrafel)
  if(TARGET ${program})
    # Linked with the installed tree's run path, which also finds the build tree's libraries
    # (FERLANE_BUILD_LIBRARY_DIR): no path is edited at installation, since the in-place editor
    # pads the build tree's run path with empty entries, and the loader reads an empty entry
    # as the current folder.
    set_target_properties(${program} PROPERTIES INSTALL_RPATH "$ORIGIN/../${FERLANE_INSTALL_LIBRARY_DIR}"
      BUILD_WITH_INSTALL_RPATH ON)
    install(TARGETS ${program} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  endif()
endforeach()

install(FILES ${PROJECT_SOURCE_DIR}/data/desktop/ferlane.desktop DESTINATION share/applications)
install(FILES ${PROJECT_SOURCE_DIR}/data/desktop/ferlane.svg DESTINATION share/icons/hicolor/scalable/apps)
