# What `cmake --install` puts where (GNU layout): the programs, the bundled data, the menu entry,
# the icon, the AppStream metadata and the man pages. debian/ packages the same installation.
include(GNUInstallDirs)

set(TESSALY_APP_ID org.tessaly.tessaly)
set(TESSALY_PACKAGING ${PROJECT_SOURCE_DIR}/packaging)
set(TESSALY_GENERATED ${PROJECT_BINARY_DIR}/packaging)
# Folders made by the install are 755 whatever the umask, as a package wants them.
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

set(tessaly_programs tessaly-build tessaly-query)
if(TESSALY_GUI)
  list(PREPEND tessaly_programs tessaly)
  list(APPEND tessaly_programs tessaly-plot)
endif()
install(TARGETS ${tessaly_programs} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

# The viewer looks for ../share/tessaly/data from its own folder.
install(DIRECTORY ${PROJECT_SOURCE_DIR}/sample/nci/
        DESTINATION ${CMAKE_INSTALL_DATADIR}/tessaly/data
        FILES_MATCHING PATTERN "*.txt" PATTERN "evidence.bin")

if(TESSALY_GUI)
  install(FILES ${TESSALY_PACKAGING}/${TESSALY_APP_ID}.desktop
          DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  install(FILES ${TESSALY_PACKAGING}/${TESSALY_APP_ID}.metainfo.xml
          DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
  install(FILES ${TESSALY_PACKAGING}/tessaly.svg
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)

  # The fixed sizes are drawn from the SVG at build time.
  find_program(RSVG_CONVERT rsvg-convert REQUIRED)
  set(icon_outputs)
  foreach(size 16 24 32 48 64 128 256)
    set(png ${TESSALY_GENERATED}/icons/${size}/tessaly.png)
    add_custom_command(OUTPUT ${png}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${TESSALY_GENERATED}/icons/${size}
      COMMAND ${RSVG_CONVERT} -w ${size} -h ${size} -o ${png} ${TESSALY_PACKAGING}/tessaly.svg
      DEPENDS ${TESSALY_PACKAGING}/tessaly.svg
      COMMENT "Drawing the ${size} px icon" VERBATIM)
    list(APPEND icon_outputs ${png})
    install(FILES ${png} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
  endforeach()
  add_custom_target(tessaly_icons ALL DEPENDS ${icon_outputs})
endif()

# The man pages are written by hand (packaging/man); tests/install checks them against --help.
foreach(program ${tessaly_programs})
  install(FILES ${TESSALY_PACKAGING}/man/${program}.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endforeach()
