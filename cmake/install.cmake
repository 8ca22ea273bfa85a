# Installation and the Debian package: the programs and the shipped modules in one program
# directory (so that each finds the others beside it), links on the PATH, the manual pages, the
# desktop entry with its icon, and the package's documents. Programs are stripped on install.
set(SCHUL_PROGRAM_DIR lib/schulprog)
set(SCHUL_MAINTAINER "Schulprogramme <schulprog@schulprog.example>" CACHE STRING
    "The package's maintainer, name and mail address")
find_program(GZIP_COMMAND gzip REQUIRED)

# `file` compressed as Debian wants it (best compression, no name or time stamp) into `output`.
function(schul_gzip file output)
  add_custom_command(OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/compressed
    COMMAND ${GZIP_COMMAND} -9nc ${file} > ${output}
    DEPENDS ${file} VERBATIM)
endfunction()

# Strips an installed program file (where it was installed) the way Debian's packaging does.
function(schul_install_strip file)
  if(CMAKE_STRIP)
    install(CODE "
      set(file \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${SCHUL_PROGRAM_DIR}/${file}\")
      if(EXISTS \${file})
        execute_process(COMMAND ${CMAKE_STRIP} --remove-section=.comment --remove-section=.note
                        \${file})
      endif()")
  endif()
endfunction()

if(TARGET wahl AND TARGET ruckel)
  install(TARGETS wahl ruckel RUNTIME DESTINATION ${SCHUL_PROGRAM_DIR})
  foreach(program wahl ruckel)
    schul_install_strip(${program})
    install(CODE "
      set(bin \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/bin\")
      file(MAKE_DIRECTORY \"\${bin}\")
      execute_process(COMMAND \${CMAKE_COMMAND} -E create_symlink
                      ../${SCHUL_PROGRAM_DIR}/${program} \"\${bin}/${program}\")")
  endforeach()
endif()

# The shipped modules, by cmake/install_modules.cmake: the help and the training programs, and
# Fingerrennen's lessons beside them. Where the program directory is the site folder (an install
# into /usr/local), a module file or a lesson file of the school's there is never replaced.
if(TARGET hilfen)
  set(module_files hilfen.tbc "$<TARGET_FILE:hilfen>")
  foreach(target IN LISTS SCHUL_TRAINING_TARGETS)
    list(APPEND module_files "$<TARGET_FILE_NAME:${target}>" "$<TARGET_FILE:${target}>")
  endforeach()
  install(CODE "
    set(SCHUL_MODULE_DIR \"\${CMAKE_INSTALL_PREFIX}/${SCHUL_PROGRAM_DIR}\")
    set(SCHUL_SITE_FOLDER \"${SCHUL_SITE_FOLDER}\")
    set(SCHUL_MODULE_FILES \"${module_files}\")
    set(SCHUL_DATA_FILES \"fingerrennen-lektionen.txt;${SCHUL_LESSON_FILE}\")
    set(SCHUL_STRIP \"${CMAKE_STRIP}\")
    set(SCHUL_INSTALLED_LIST \"\${CMAKE_INSTALL_PREFIX}/share/schulprog/installed-modules\")
    include(\"${PROJECT_SOURCE_DIR}/cmake/install_modules.cmake\")")
endif()

set(compressed ${PROJECT_BINARY_DIR}/compressed)
set(compressed_files)
foreach(page wahl ruckel)
  foreach(language en de)
    set(source ${PROJECT_SOURCE_DIR}/man/${page}.1)
    set(destination share/man/man1)
    if(language STREQUAL de)
      set(source ${PROJECT_SOURCE_DIR}/man/de/${page}.1)
      set(destination share/man/de/man1)
    endif()
    set(output ${compressed}/${language}/${page}.1.gz)
    file(MAKE_DIRECTORY ${compressed}/${language})
    schul_gzip(${source} ${output})
    list(APPEND compressed_files ${output})
    install(FILES ${output} DESTINATION ${destination})
  endforeach()
endforeach()
# A native package's changelog is changelog.gz.
schul_gzip(${PROJECT_SOURCE_DIR}/packaging/changelog ${compressed}/changelog.gz)
list(APPEND compressed_files ${compressed}/changelog.gz)
add_custom_target(compressed_documents ALL DEPENDS ${compressed_files})

install(FILES ${compressed}/changelog.gz ${PROJECT_SOURCE_DIR}/packaging/copyright
        DESTINATION share/doc/schulprog)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/schulprog.desktop DESTINATION share/applications)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/schulprog.svg
        DESTINATION share/icons/hicolor/scalable/apps)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/schulprog.metainfo.xml
        DESTINATION share/metainfo RENAME org.example.schulprog.metainfo.xml)
# What lintian says of the package that is so by design, with the reasons.
install(FILES ${PROJECT_SOURCE_DIR}/packaging/lintian-overrides
        DESTINATION share/lintian/overrides RENAME schulprog)

# What an install and the package hold, built by `make package` before cpack, which itself builds
# nothing more (a build folder with the tests would otherwise build all of them for it).
add_custom_target(shipped DEPENDS wahl ruckel shipped_modules compressed_documents)
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME schulprog)
set(CPACK_PACKAGE_VENDOR "Schulprogramme")
set(CPACK_PACKAGE_CONTACT "${SCHUL_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${SCHUL_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "German training suite for PC beginners")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "The menu wahl and the sliding puzzle ruckel of a German training suite for
PC beginners, as used in schools, on an 80 x 25 colour text screen in the
terminal with the PC character set, driven from the keyboard. A help module
and the training programs Fingerrennen (touch typing on the German keyboard,
lessons from the home row to sentences), Lichterlesen (finding the keys: press
the key that lights up on a picture of the keyboard) and Funkenhatz (the cursor
keys: steer onto a spark by the shortest way) are included; a school may put
its own training modules into ${SCHUL_SITE_FOLDER}.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION education)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "man-db, libsdl2-2.0-0")
set(CPACK_OUTPUT_FILE_PREFIX ${PROJECT_BINARY_DIR}/package)
set(CPACK_POST_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/deb_installed_size.cmake)
# The maintainer scripts make the empty site folder and remove it while it is empty, which
# Debian's policy allows only below /usr/local.
if(SCHUL_SITE_FOLDER MATCHES "^/usr/local/[^/]+/[^/]+$")
  foreach(script postinst postrm)
    configure_file(${PROJECT_SOURCE_DIR}/packaging/${script}.in
                   ${PROJECT_BINARY_DIR}/maintainer-scripts/${script} @ONLY
                   FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                                    WORLD_READ WORLD_EXECUTE)
    list(APPEND CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${PROJECT_BINARY_DIR}/maintainer-scripts/${script})
  endforeach()
  set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
endif()
include(CPack)
