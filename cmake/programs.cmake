# The programs of the suite. Each folder holds a program's code as a library (for the tests and
# the front ends of other platforms) and its main.cpp, which becomes the program file in the build
# folder. The shipped programs carry the C++ runtime in themselves: no symbols of it to look up at
# each start (and every hand-over is a start), and no version of it to depend on.
function(schul_program target)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND NOT SCHUL_SANITIZE)
    target_link_options(${target} PRIVATE -static-libstdc++ -static-libgcc)
  endif()
endfunction()

function(schul_add_program program library)
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  list(REMOVE_ITEM sources ${CMAKE_CURRENT_SOURCE_DIR}/main.cpp)
  add_library(${library} STATIC ${sources})
  target_include_directories(${library} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
  target_link_libraries(${library} PUBLIC schulcore)
  add_executable(${program} main.cpp)
  target_link_libraries(${program} PRIVATE ${library} schulconsole)
  set_target_properties(${program} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR})
  schul_program(${program})
endfunction()
