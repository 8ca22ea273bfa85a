# The programs of the suite. Each folder holds a program's code as a library (for the tests and
# the page, which links every program into one module) and its main.cpp, which becomes the
# program file in the build folder where the platform has program files of their own.
function(schul_add_program program library)
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  list(REMOVE_ITEM sources ${CMAKE_CURRENT_SOURCE_DIR}/main.cpp)
  add_library(${library} STATIC ${sources})
  target_include_directories(${library} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
  target_link_libraries(${library} PUBLIC schulcore)
  if(SCHUL_PROGRAM_FILES)
    add_executable(${program} main.cpp)
    target_link_libraries(${program} PRIVATE ${library} schulconsole)
    set_target_properties(${program} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR})
    schul_platform_program(${program})
  endif()
endfunction()
