# The POSIX terminal (Linux, the BSDs, macOS). Each platform's file defines the same names:
#   SCHUL_EDGE                       the console edge's folder under console/
#   SCHUL_PROGRAM_FILES              whether each program is a file of its own
#   SCHUL_SITE_FOLDER                the folder searched for a school's own module files
#   SCHUL_PLATFORM_TESTS             the folders under tests/ of this platform's own tests
#   SCHUL_TEST_FEATURES              what this platform gives tests beyond the C++ library
#   schul_platform_edge(target)      the edge library's flags and libraries
#   schul_platform_program(target)   how a program file is linked
#   schul_platform_products()        installing and packaging what was built
#   schul_platform_test(target)      how a test program is linked and run
set(SCHUL_EDGE posix)
set(SCHUL_PROGRAM_FILES ON)
set(SCHUL_SITE_FOLDER /usr/local/lib/schulprog CACHE STRING
    "The folder searched for a school's own module files")
# The edge's own tests, the programs end to end in a pseudo-terminal, and the Windows programs
# driven from here under wine (run by the Windows build's tests).
set(SCHUL_PLATFORM_TESTS posix e2e wine)
set(SCHUL_TEST_FEATURES threads vterm)

include(cmake/hardening.cmake)
if(SCHUL_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()

find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
pkg_check_modules(TINFO REQUIRED IMPORTED_TARGET tinfo)
find_package(SDL2 REQUIRED)

function(schul_platform_edge target)
  target_compile_definitions(${target} PRIVATE SCHUL_SITE_FOLDER="${SCHUL_SITE_FOLDER}")
  # SDL is loaded at run time, when the audio device is opened: only its headers are used here.
  target_include_directories(${target} PRIVATE
    $<TARGET_PROPERTY:SDL2::SDL2,INTERFACE_INCLUDE_DIRECTORIES>)
  target_link_libraries(${target} PUBLIC ${CMAKE_DL_LIBS} PRIVATE PkgConfig::TINFO)
endfunction()

# The shipped programs carry the C++ runtime in themselves: no symbols of it to look up at each
# start (and every hand-over is a start), and no version of it to depend on.
function(schul_platform_program target)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND NOT SCHUL_SANITIZE)
    target_link_options(${target} PRIVATE -static-libstdc++ -static-libgcc)
  endif()
endfunction()

macro(schul_platform_products)
  include(cmake/install.cmake)
endmacro()

# GoogleTest as the system packages it; ctest runs each test on its own.
if(SCHUL_TESTS)
  find_package(GTest REQUIRED)
  include(GoogleTest)
endif()
function(schul_platform_test target)
  gtest_discover_tests(${target} DISCOVERY_TIMEOUT 60)
endfunction()
