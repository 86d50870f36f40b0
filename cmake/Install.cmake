# What `cmake --install` puts where (GNU layout): the programs, the bundled data, the menu entry,
# the icon, the AppStream metadata, the man pages and, for the Debian package, its documents.
include(GNUInstallDirs)

set(TESSALY_APP_ID example.brunnhold.Tessaly)
set(TESSALY_PACKAGING ${PROJECT_SOURCE_DIR}/packaging)
set(TESSALY_GENERATED ${PROJECT_BINARY_DIR}/packaging)
# Folders made by the install are 755 whatever the umask, as a package wants them.
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

set(tessaly_programs tessaly-build tessaly-query)
if(TESSALY_GUI)
  list(PREPEND tessaly_programs tessaly)
endif()
install(TARGETS ${tessaly_programs} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

# The viewer looks for ../share/tessaly/data from its own folder.
install(DIRECTORY ${PROJECT_SOURCE_DIR}/sample/nci/
        DESTINATION ${CMAKE_INSTALL_DATADIR}/tessaly/data
        FILES_MATCHING PATTERN "*.txt")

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

# Man pages from each program's --help and --version.
find_program(HELP2MAN help2man REQUIRED)
set(man_outputs)
set(man_name_tessaly "browse the correlations between molecular descriptors")
set(man_name_tessaly-build "build a Tessaly data folder from a descriptor table or molecules")
set(man_name_tessaly-query "print the correlation lists of a Tessaly data folder")
foreach(program ${tessaly_programs})
  set(page ${TESSALY_GENERATED}/man/${program}.1)
  # The viewer reads its command line before it needs a display or leak-free Qt.
  add_custom_command(OUTPUT ${page}.gz
    COMMAND ${CMAKE_COMMAND} -E make_directory ${TESSALY_GENERATED}/man
    COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=0
            ${HELP2MAN} --no-info --no-discard-stderr --name=${man_name_${program}}
            --output=${page} $<TARGET_FILE:${program}>
    COMMAND gzip -9nf ${page}
    DEPENDS ${program}
    COMMENT "Writing the man page of ${program}" VERBATIM)
  list(APPEND man_outputs ${page}.gz)
  install(FILES ${page}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endforeach()
add_custom_target(tessaly_man_pages ALL DEPENDS ${man_outputs})

# Debian wants the licence and the change log beside every package's documents.
set(tessaly_docdir ${CMAKE_INSTALL_DATADIR}/doc/tessaly)
add_custom_command(OUTPUT ${TESSALY_GENERATED}/changelog.gz
  COMMAND ${CMAKE_COMMAND} -E make_directory ${TESSALY_GENERATED}
  COMMAND gzip -9nc ${TESSALY_PACKAGING}/changelog > ${TESSALY_GENERATED}/changelog.gz
  DEPENDS ${TESSALY_PACKAGING}/changelog VERBATIM)
add_custom_target(tessaly_changelog ALL DEPENDS ${TESSALY_GENERATED}/changelog.gz)
install(FILES ${TESSALY_PACKAGING}/copyright ${TESSALY_GENERATED}/changelog.gz
        DESTINATION ${tessaly_docdir})
