# Cross build for 64-bit ARM Linux with Debian's g++-aarch64-linux-gnu. The built programs run
# on the build machine under qemu-user (qemu-aarch64), which CMake puts before them in tests;
# the test runner puts it before the program that it starts, too.
#   cmake -S . -B build/arm64 -DCMAKE_TOOLCHAIN_FILE=cmake/toolchain-aarch64-linux-gnu.cmake
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)

set(RANDTABLE_CROSS_PREFIX aarch64-linux-gnu)
find_program(CMAKE_CXX_COMPILER NAMES ${RANDTABLE_CROSS_PREFIX}-g++)
if(NOT CMAKE_CXX_COMPILER)
  message(FATAL_ERROR "randtable: the cross compiler is missing: apt-get install g++-aarch64-linux-gnu")
endif()

# The target's libraries, found by qemu through -L.
set(RANDTABLE_CROSS_SYSROOT /usr/${RANDTABLE_CROSS_PREFIX})
find_program(RANDTABLE_QEMU qemu-aarch64 qemu-aarch64-static)
if(RANDTABLE_QEMU)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${RANDTABLE_QEMU} -L ${RANDTABLE_CROSS_SYSROOT})
endif()

# The target's libraries are the cross toolchain's; the tests build GoogleTest from the sources
# of Debian's googletest package (the arm64 preset does not look for an installed one).
set(CMAKE_FIND_ROOT_PATH ${RANDTABLE_CROSS_SYSROOT})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
