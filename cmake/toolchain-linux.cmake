# Cross build for Linux with Debian's cross compilers (g++-TRIPLET), for the target that its GNU
# triplet names in RANDTABLE_TARGET:
#   RANDTABLE_TARGET=s390x-linux-gnu cmake --workflow --preset cross
#   cmake -S . -B BUILD -DCMAKE_TOOLCHAIN_FILE=cmake/toolchain-linux.cmake -DRANDTABLE_TARGET=...
# It gives the compiler, the target's libraries (/usr/TRIPLET), the Debian architecture of the
# packages (RANDTABLE_DEBIAN_ARCH, which cmake/Packaging.cmake reads) and the emulator that runs
# the target's programs on this machine: qemu-user, which CMake puts before them in tests and the
# test runner before the program it starts; or none for i386 on an x86-64 machine, which runs
# them itself with the i386 C library (libc6:i386).

# A cache variable (the cross presets set it from the environment's RANDTABLE_TARGET), which
# try_compile's projects are given too.
set(RANDTABLE_TARGET "" CACHE STRING "The GNU triplet of the target")
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES RANDTABLE_TARGET)

# The target's line of cmake/cross-targets.txt: triplet, Debian architecture, emulator.
file(STRINGS ${CMAKE_CURRENT_LIST_DIR}/cross-targets.txt targets REGEX "^[^#]")
set(known "")
foreach(line IN LISTS targets)
  string(REGEX REPLACE " +" ";" fields "${line}")
  list(GET fields 0 triplet)
  list(APPEND known ${triplet})
  if(triplet STREQUAL RANDTABLE_TARGET)
    list(GET fields 1 RANDTABLE_DEBIAN_ARCH)
    list(GET fields 2 emulator)
  endif()
endforeach()
if(NOT RANDTABLE_DEBIAN_ARCH)
  list(JOIN known ", " known)
  message(FATAL_ERROR "randtable: RANDTABLE_TARGET is \"${RANDTABLE_TARGET}\"; set it to one of "
    "${known}")
endif()
# The processor is the triplet's first word.
string(REGEX REPLACE "-.*" "" CMAKE_SYSTEM_PROCESSOR ${RANDTABLE_TARGET})
set(CMAKE_SYSTEM_NAME Linux)

find_program(CMAKE_CXX_COMPILER NAMES ${RANDTABLE_TARGET}-g++)
if(NOT CMAKE_CXX_COMPILER)
  message(FATAL_ERROR
    "randtable: the cross compiler is missing: apt-get install g++-${RANDTABLE_TARGET}")
endif()
# GoogleTest's project enables C as well; g++-TRIPLET brings gcc-TRIPLET.
find_program(CMAKE_C_COMPILER NAMES ${RANDTABLE_TARGET}-gcc)

set(RANDTABLE_CROSS_SYSROOT /usr/${RANDTABLE_TARGET})
# An x86-64 machine runs i386 programs itself; qemu-i386 hangs in a forked child of a test.
cmake_host_system_information(RESULT host QUERY OS_PLATFORM)
if(RANDTABLE_DEBIAN_ARCH STREQUAL "i386" AND host MATCHES "^(x86_64|amd64|AMD64)$")
  set(emulator "")
endif()
if(emulator)
  find_program(RANDTABLE_QEMU ${emulator} ${emulator}-static)
  if(NOT RANDTABLE_QEMU)
    message(FATAL_ERROR "randtable: ${emulator} is missing, which runs the tests: "
      "apt-get install qemu-user")
  endif()
  # The target's libraries, found by qemu through -L.
  set(CMAKE_CROSSCOMPILING_EMULATOR ${RANDTABLE_QEMU} -L ${RANDTABLE_CROSS_SYSROOT})
endif()

# The target's libraries are the cross toolchain's; the tests build GoogleTest from the sources
# of Debian's googletest package (the cross presets do not look for an installed one).
set(CMAKE_FIND_ROOT_PATH ${RANDTABLE_CROSS_SYSROOT})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
