# The browser, built with Debian's emscripten: the cores, the programs and the browser edge as
# one module of a page of static files (web/). The names this file defines are listed at the top
# of posix.cmake.
set(SCHUL_EDGE web)
set(SCHUL_PROGRAM_FILES OFF)
set(SCHUL_SITE_FOLDER "" CACHE STRING "The page has no folder of module files")
# The page's program loader; the page itself is tested in headless chromium (make test-web).
set(SCHUL_PLATFORM_TESTS web)
set(SCHUL_TEST_FEATURES)  # no threads, no libvterm

# What Debian's emscripten lacks of C++20 comes from the compatibility headers, ahead of every
# source. The programs leave by exceptions that the page's program loader catches.
set(SCHUL_COMPAT_DIR ${PROJECT_SOURCE_DIR}/console/web/compat)
include_directories(SYSTEM ${SCHUL_COMPAT_DIR})
add_compile_options(-include ${SCHUL_COMPAT_DIR}/cxx20_compat.h -fexceptions)
add_link_options(-fexceptions)

function(schul_platform_edge target)
endfunction()
function(schul_platform_program target)
endfunction()

macro(schul_platform_products)
  add_subdirectory(web)
endmacro()

# Each test program runs whole under node, on the real file system (for the fixtures and
# temporary folders); run by the machine's node itself (the emulator emcmake names passes it an
# option that current node no longer knows).
if(SCHUL_TESTS)
  include(cmake/googletest.cmake)
  find_program(NODE_EXECUTABLE NAMES node nodejs REQUIRED)
endif()
function(schul_platform_test target)
  target_link_options(${target} PRIVATE -sNODERAWFS=1 -sENVIRONMENT=node
    -sWASM_ASYNC_COMPILATION=0 -sALLOW_MEMORY_GROWTH=1 -sEXIT_RUNTIME=1)
  add_test(NAME ${target} COMMAND ${NODE_EXECUTABLE} ${target}.js
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
endfunction()
