# Debian's hardening flags, as `dpkg-buildflags` gives them with hardening=+all: fortified
# functions, the strong stack protector, format checks, a read-only relocation table bound at
# start (relro, now) and position-independent executables. Fortification needs the optimiser and
# stays out of the sanitizer and fuzzer builds, whose own checks replace it there.
include(CheckPIESupported)

# They are the flags of Debian's own programs, for the POSIX build only: a page's module
# (emscripten) and a Windows program have neither that C library nor ELF files.
option(SCHUL_HARDENING "Build with Debian's hardening flags" ON)
if(NOT SCHUL_HARDENING OR NOT CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
  return()
endif()

add_compile_options(-fstack-protector-strong -Wformat -Werror=format-security)
if(NOT SCHUL_SANITIZE AND NOT SCHUL_FUZZ)
  add_compile_options($<$<NOT:$<CONFIG:Debug>>:-D_FORTIFY_SOURCE=2>)
endif()

check_pie_supported(LANGUAGES CXX)
set(CMAKE_POSITION_INDEPENDENT_CODE ON)

# The linker options only where executables are ELF files.
if(CMAKE_SYSTEM_NAME MATCHES "Linux|BSD")
  add_link_options(LINKER:-z,relro LINKER:-z,now)
endif()
