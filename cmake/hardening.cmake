# Debian's hardening flags, as `dpkg-buildflags` gives them with hardening=+all: fortified
# functions, the strong stack protector, format checks, a read-only relocation table bound at
# start (relro, now) and position-independent executables. Left out of the sanitizer and fuzzer
# builds, whose instrumentation does the checking there.
include(CheckPIESupported)

option(SCHUL_HARDENING "Build with Debian's hardening flags" ON)
if(NOT SCHUL_HARDENING OR SCHUL_SANITIZE OR SCHUL_FUZZ)
  return()
endif()
if(NOT CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
  return()
endif()

add_compile_options(-fstack-protector-strong -Wformat -Werror=format-security
  # Fortified functions need the optimiser; a Debug build has none.
  $<$<NOT:$<CONFIG:Debug>>:-D_FORTIFY_SOURCE=2>)

check_pie_supported(LANGUAGES CXX)
set(CMAKE_POSITION_INDEPENDENT_CODE ON)

# The linker options only where executables are ELF files.
if(CMAKE_SYSTEM_NAME MATCHES "Linux|BSD")
  add_link_options(LINKER:-z,relro LINKER:-z,now)
endif()
