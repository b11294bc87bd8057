# Cross build of randtable.exe, a 32-bit Windows console program, with Debian's
# g++-mingw-w64-i686. Linked statically, so the program needs no DLL beyond the system's own.
#   cmake --workflow --preset windows
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR i686)

include(${CMAKE_CURRENT_LIST_DIR}/MingwCompiler.cmake)
find_program(CMAKE_CXX_COMPILER NAMES ${RANDTABLE_MINGW_CXX_NAMES})
if(NOT CMAKE_CXX_COMPILER)
  message(FATAL_ERROR "randtable: the cross compiler is missing: apt-get install g++-mingw-w64-i686")
endif()

set(CMAKE_FIND_ROOT_PATH /usr/${RANDTABLE_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
