# clang's view of the 32-bit Windows build, for clang-tidy (the lint-windows preset): clang++ for
# the mingw target, with the headers of Debian's g++-mingw-w64-i686 (its C library's and its C++
# library's, as that compiler itself finds them). Nothing is linked: clang finds no mingw C++
# library to link with, and the lint build only writes compile_commands.json.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR i686)

include(${CMAKE_CURRENT_LIST_DIR}/MingwCompiler.cmake)
find_program(RANDTABLE_MINGW_GXX NAMES ${RANDTABLE_MINGW_CXX_NAMES})
if(NOT RANDTABLE_MINGW_GXX)
  message(FATAL_ERROR "randtable: the cross compiler is missing: apt-get install g++-mingw-w64-i686")
endif()
find_program(CMAKE_CXX_COMPILER clang++)
set(CMAKE_CXX_COMPILER_TARGET ${RANDTABLE_MINGW_PREFIX})
set(CMAKE_SYSROOT /usr/${RANDTABLE_MINGW_PREFIX})
set(CMAKE_TRY_COMPILE_TARGET_TYPE STATIC_LIBRARY)

# The C++ library's header folders, in the order the mingw compiler searches them.
execute_process(COMMAND ${RANDTABLE_MINGW_GXX} -x c++ -E -v -
  INPUT_FILE /dev/null OUTPUT_QUIET ERROR_VARIABLE search RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "randtable: ${RANDTABLE_MINGW_GXX} names no header folders")
endif()
string(REGEX MATCHALL "\n [^\n]*/include/c\\+\\+[^\n]*" folders "${search}")
set(flags "")
foreach(folder IN LISTS folders)
  string(STRIP "${folder}" folder)
  string(APPEND flags " -isystem ${folder}")
endforeach()
if(flags STREQUAL "")
  message(FATAL_ERROR "randtable: ${RANDTABLE_MINGW_GXX} names no C++ header folder")
endif()
set(CMAKE_CXX_FLAGS_INIT "-nostdinc++${flags}")

set(CMAKE_FIND_ROOT_PATH /usr/${RANDTABLE_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
