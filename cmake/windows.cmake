# The Windows package: a zip with both programs, the modules (the help, the training programs and
# the placeholder) and the German/English LIESMICH.txt (its line ends made CR LF for Windows'
# editors), built by `make windows-package`.
find_program(SCHUL_ZIP zip)
set(SCHUL_WINDOWS_ZIP ${PROJECT_BINARY_DIR}/schulprog-${PROJECT_VERSION}-windows.zip)
# The modules go beside the programs; the placeholder's names are whole copies (zip follows the
# links), as Windows has no links a zip could hold.
set(SCHUL_PLACEHOLDER_FILES)
foreach(name IN LISTS SCHUL_PLACEHOLDER_NAMES)
  list(APPEND SCHUL_PLACEHOLDER_FILES ${PROJECT_BINARY_DIR}/modules/${name})
endforeach()
set(SCHUL_TRAINING_FILES)
foreach(target IN LISTS SCHUL_TRAINING_TARGETS)
  list(APPEND SCHUL_TRAINING_FILES $<TARGET_FILE:${target}>)
endforeach()
if(SCHUL_ZIP AND TARGET wahl AND TARGET ruckel AND TARGET hilfen)
  add_custom_command(OUTPUT ${SCHUL_WINDOWS_ZIP}
    COMMAND ${CMAKE_COMMAND} -E rm -f ${SCHUL_WINDOWS_ZIP}
    COMMAND ${SCHUL_ZIP} -q -j -X ${SCHUL_WINDOWS_ZIP} $<TARGET_FILE:wahl> $<TARGET_FILE:ruckel>
            $<TARGET_FILE:hilfen> ${SCHUL_TRAINING_FILES} ${SCHUL_PLACEHOLDER_FILES}
    COMMAND ${SCHUL_ZIP} -q -j -X -l ${SCHUL_WINDOWS_ZIP} ${PROJECT_SOURCE_DIR}/packaging/LIESMICH.txt
    DEPENDS wahl ruckel hilfen placeholder ${SCHUL_TRAINING_TARGETS}
            ${PROJECT_SOURCE_DIR}/packaging/LIESMICH.txt
    VERBATIM)
  add_custom_target(windows_package DEPENDS ${SCHUL_WINDOWS_ZIP})
endif()
