# The Windows console, cross-built with mingw-w64 (cmake/mingw-w64.cmake) and tested under wine.
# The names this file defines are listed at the top of posix.cmake.
set(SCHUL_EDGE windows)
set(SCHUL_PROGRAM_FILES ON)
set(SCHUL_SITE_FOLDER "%ProgramData%/schulprog" CACHE STRING
    "The folder searched for a school's own module files (environment variables expanded)")
# The edge's own tests; the end-to-end tests of these programs are a program of the native build.
set(SCHUL_PLATFORM_TESTS windows)
set(SCHUL_TEST_FEATURES threads)

find_package(Threads REQUIRED)

function(schul_platform_edge target)
  target_compile_definitions(${target} PUBLIC WIN32_LEAN_AND_MEAN NOMINMAX
    PRIVATE SCHUL_SITE_FOLDER="${SCHUL_SITE_FOLDER}")
  target_link_libraries(${target} PUBLIC winmm)
endfunction()

# Linked statically (the toolchain file's default) and stripped: nothing to ship beside a program
# but the system's own libraries.
function(schul_platform_program target)
  target_link_options(${target} PRIVATE -static -s)
endfunction()

# The Windows package: a zip with both programs, the modules (the help and the training programs),
# Fingerrennen's lessons and the German/English LIESMICH.txt (the texts' line ends made CR LF for
# Windows' editors), built by `make windows-package`. The modules go beside the programs.
macro(schul_platform_products)
  find_program(SCHUL_ZIP zip)
  set(SCHUL_WINDOWS_ZIP ${PROJECT_BINARY_DIR}/schulprog-${PROJECT_VERSION}-windows.zip)
  set(SCHUL_TRAINING_FILES)
  foreach(target IN LISTS SCHUL_TRAINING_TARGETS)
    list(APPEND SCHUL_TRAINING_FILES $<TARGET_FILE:${target}>)
  endforeach()
  if(SCHUL_ZIP)
    add_custom_command(OUTPUT ${SCHUL_WINDOWS_ZIP}
      COMMAND ${CMAKE_COMMAND} -E rm -f ${SCHUL_WINDOWS_ZIP}
      COMMAND ${SCHUL_ZIP} -q -j -X ${SCHUL_WINDOWS_ZIP} $<TARGET_FILE:wahl> $<TARGET_FILE:ruckel>
              $<TARGET_FILE:hilfen> ${SCHUL_TRAINING_FILES}
      COMMAND ${SCHUL_ZIP} -q -j -X -l ${SCHUL_WINDOWS_ZIP} ${PROJECT_SOURCE_DIR}/packaging/LIESMICH.txt
              ${SCHUL_LESSON_FILE}
      DEPENDS wahl ruckel hilfen ${SCHUL_TRAINING_TARGETS}
              ${PROJECT_SOURCE_DIR}/packaging/LIESMICH.txt ${SCHUL_LESSON_FILE}
      VERBATIM)
    add_custom_target(windows_package DEPENDS ${SCHUL_WINDOWS_ZIP})
  endif()
endmacro()

# Each test program runs whole under wine (cmake/mingw-w64.cmake names it the emulator), in a
# wine prefix of the build folder that the test wine_prefix makes first (tests/windows).
if(SCHUL_TESTS)
  include(cmake/googletest.cmake)
endif()
set(SCHUL_WINE_PREFIX ${PROJECT_BINARY_DIR}/wine)
set(SCHUL_WINE_ENVIRONMENT WINEPREFIX=${SCHUL_WINE_PREFIX} WINEDEBUG=-all
    WINEDLLOVERRIDES=mscoree,mshtml=)
function(schul_platform_test target)
  add_test(NAME ${target} COMMAND ${target} --gtest_brief=1)
  set_tests_properties(${target} PROPERTIES FIXTURES_REQUIRED wine TIMEOUT 600
    ENVIRONMENT "${SCHUL_WINE_ENVIRONMENT}")
endfunction()
