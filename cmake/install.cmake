# Installation and the Debian package: both programs in one program directory (so that each finds
# the other and the module files beside them), links on the PATH, and the manual pages.
set(SCHUL_PROGRAM_DIR lib/schulprog)

if(TARGET wahl AND TARGET ruckel)
  install(TARGETS wahl ruckel RUNTIME DESTINATION ${SCHUL_PROGRAM_DIR})
  foreach(program wahl ruckel)
    install(CODE "
      set(bin \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/bin\")
      file(MAKE_DIRECTORY \"\${bin}\")
      execute_process(COMMAND \${CMAKE_COMMAND} -E create_symlink
                      ../${SCHUL_PROGRAM_DIR}/${program} \"\${bin}/${program}\")")
  endforeach()
endif()

# The shipped modules go into the program directory, where the menu finds them after the current
# directory and the site folder; the placeholder's other names are links to its file.
if(TARGET hilfen AND TARGET placeholder)
  install(TARGETS hilfen placeholder RUNTIME DESTINATION ${SCHUL_PROGRAM_DIR})
  list(GET SCHUL_PLACEHOLDER_NAMES 0 placeholder_file)
  foreach(name IN LISTS SCHUL_PLACEHOLDER_NAMES)
    if(NOT name STREQUAL placeholder_file)
      install(CODE "
        execute_process(COMMAND \${CMAKE_COMMAND} -E create_symlink ${placeholder_file}
          \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${SCHUL_PROGRAM_DIR}/${name}\")")
    endif()
  endforeach()
endif()

foreach(page wahl ruckel)
  install(FILES ${PROJECT_SOURCE_DIR}/man/${page}.1 DESTINATION share/man/man1)
  install(FILES ${PROJECT_SOURCE_DIR}/man/de/${page}.1 DESTINATION share/man/de/man1)
endforeach()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME schulprog)
set(CPACK_PACKAGE_VENDOR "Schulprogramme")
set(CPACK_PACKAGE_CONTACT "Schulprogramme <schulprog@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "German training suite for PC beginners: menu and sliding puzzle")
set(CPACK_PACKAGE_DESCRIPTION "The menu wahl and the sliding puzzle ruckel of a German training
suite for PC beginners, on an 80 x 25 colour text screen in the terminal.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "man-db, libsdl2-2.0-0")
set(CPACK_OUTPUT_FILE_PREFIX ${PROJECT_BINARY_DIR}/package)
include(CPack)
