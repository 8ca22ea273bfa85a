# The Windows package: a zip with both programs and the German/English LIESMICH.txt (its line
# ends made CR LF for Windows' editors), built by `make windows-package`.
find_program(SCHUL_ZIP zip)
set(SCHUL_WINDOWS_ZIP ${PROJECT_BINARY_DIR}/schulprog-${PROJECT_VERSION}-windows.zip)
if(SCHUL_ZIP AND TARGET wahl AND TARGET ruckel)
  add_custom_command(OUTPUT ${SCHUL_WINDOWS_ZIP}
    COMMAND ${CMAKE_COMMAND} -E rm -f ${SCHUL_WINDOWS_ZIP}
    COMMAND ${SCHUL_ZIP} -q -j -X ${SCHUL_WINDOWS_ZIP} $<TARGET_FILE:wahl> $<TARGET_FILE:ruckel>
    COMMAND ${SCHUL_ZIP} -q -j -X -l ${SCHUL_WINDOWS_ZIP} ${PROJECT_SOURCE_DIR}/packaging/LIESMICH.txt
    DEPENDS wahl ruckel ${PROJECT_SOURCE_DIR}/packaging/LIESMICH.txt
    VERBATIM)
  add_custom_target(windows_package DEPENDS ${SCHUL_WINDOWS_ZIP})
endif()
