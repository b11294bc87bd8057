# The compile and link options of every target, in one place. randtable_options carries the
# language standard, the warnings, the hardening, position-independent executables and the
# sanitizers; the program's own code links randtable_code_options as well, which turns exceptions
# and run-time type information off. Included once, by the root CMakeLists.txt.
include_guard(GLOBAL)

option(RANDTABLE_WERROR "Treat compiler warnings as errors" OFF)
option(RANDTABLE_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
option(RANDTABLE_COVERAGE "Build with gcov instrumentation (g++)" OFF)
option(RANDTABLE_REPRODUCIBLE "Map the source and build folders out of the debug information" OFF)

# The standard without GNU extensions: CXX_EXTENSIONS is a target property that no interface
# library can carry, so its default is set here for every target that follows.
set(CMAKE_CXX_EXTENSIONS OFF)

add_library(randtable_options INTERFACE)
target_compile_features(randtable_options INTERFACE cxx_std_20)
target_compile_options(randtable_options INTERFACE -Wall -Wextra -Wpedantic)
if(RANDTABLE_WERROR)
  target_compile_options(randtable_options INTERFACE -Werror)
endif()
# The project's own hardening and position independence. A build given its flags from outside (a
# distribution's: CMAKE_BUILD_TYPE=None with CFLAGS, CXXFLAGS, CPPFLAGS and LDFLAGS) takes them as
# they are: the project adds no optimisation, hardening or definition of its own there, which
# would repeat or contradict theirs. Every other build, the presets and a plain `cmake -B DIR`
# among them, gets the hardening below.
if(CMAKE_BUILD_TYPE STREQUAL "None")
  set(hardening_default OFF)
else()
  set(hardening_default ON)
endif()
option(RANDTABLE_HARDENING
  "Add the project's own hardening and PIE flags (default OFF for CMAKE_BUILD_TYPE=None)"
  ${hardening_default})
if(NOT WIN32 AND RANDTABLE_HARDENING)
  # Position-independent executables, so that address-space randomisation applies. The libraries
  # are only linked into executables: -fPIE lets them reach globals directly, where -fPIC would
  # take an address first at every access of the table's loop.
  target_compile_options(randtable_options INTERFACE -fPIE)
  # A statically linked program (the target property RANDTABLE_STATIC) takes its own link mode
  # from randtable_static_options instead.
  target_link_options(randtable_options INTERFACE
    $<$<NOT:$<BOOL:$<TARGET_PROPERTY:RANDTABLE_STATIC>>>:-pie>)
elseif(NOT WIN32 AND DEFINED CMAKE_POSITION_INDEPENDENT_CODE)
  # Without the project's flags the toolchain's default stands (Debian's and Fedora's compilers
  # make PIE), unless CMAKE_POSITION_INDEPENDENT_CODE asks otherwise: CMake then needs to know
  # how to link it. The report's addresses are offsets from the load base either way.
  include(CheckPIESupported)
  check_pie_supported()
endif()
# Hardening as Debian builds its packages (dpkg-buildflags with hardening=+all), with the stack
# clash protection and the processor's branch protection of its later releases: in every
# optimised build, the shipped program and the one the tests run. Not in the sanitizer, coverage
# and fuzz builds, whose instrumentation checks memory itself; fortified functions need the
# optimiser, so a Debug build goes without them.
if(NOT WIN32 AND RANDTABLE_HARDENING AND NOT RANDTABLE_SANITIZE AND NOT RANDTABLE_COVERAGE
   AND NOT RANDTABLE_FUZZ)
  target_compile_options(randtable_options INTERFACE
    -fstack-protector-strong -fstack-clash-protection)
  target_compile_definitions(randtable_options INTERFACE $<$<NOT:$<CONFIG:Debug>>:_FORTIFY_SOURCE=2>)
  if(CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86_64|AMD64|amd64|i.86)$")
    target_compile_options(randtable_options INTERFACE -fcf-protection)
  elseif(CMAKE_SYSTEM_PROCESSOR MATCHES "^(aarch64|arm64)$")
    target_compile_options(randtable_options INTERFACE -mbranch-protection=standard)
  endif()
  target_link_options(randtable_options INTERFACE -Wl,-z,relro,-z,now)
endif()
if(WIN32)
  # Address-space randomisation and no execution of data, as the system loader applies them.
  target_link_options(randtable_options INTERFACE -Wl,--dynamicbase,--nxcompat)
endif()
if(RANDTABLE_REPRODUCIBLE)
  # The released builds: the same commit gives the same bytes in any folder. Source paths in the
  # debug information and in __FILE__ become relative to the source folder, and the build folder,
  # named last so that it wins where it lies inside the source folder, becomes "."; addr2line
  # then names "./program/...". The archives' dates come from the commit (SOURCE_DATE_EPOCH,
  # cmake/Packaging.cmake).
  target_compile_options(randtable_options INTERFACE
    -ffile-prefix-map=${PROJECT_SOURCE_DIR}/= -ffile-prefix-map=${PROJECT_BINARY_DIR}=.)
endif()
# The statically linked program of the tarball, which runs on any Linux of its processor by
# itself: static-pie where the toolchain's C library has its start file (rcrt1.o), so that
# address-space randomisation still applies; plain static elsewhere. Built from the same objects
# as the program, so with the same hardening. Nothing installs it: only the builds that make the
# tarball ask for it (the package presets, whose release checks the tarball). It
# needs the static archives of the C and C++ libraries, which not every system installs.
option(RANDTABLE_STATIC "Build the statically linked program of the tarball" OFF)
if(RANDTABLE_STATIC)
  if(WIN32 OR RANDTABLE_SANITIZE OR RANDTABLE_COVERAGE OR RANDTABLE_FUZZ)
    message(FATAL_ERROR "RANDTABLE_STATIC: no static program for Windows or in the sanitizer, "
      "coverage and fuzz builds, whose instrumentation needs its libraries linked dynamically")
  endif()
  include(CheckLinkerFlag)
  check_linker_flag(CXX -static-pie RANDTABLE_HAVE_STATIC_PIE)
  if(NOT RANDTABLE_HAVE_STATIC_PIE)
    check_linker_flag(CXX -static RANDTABLE_HAVE_STATIC)
    if(NOT RANDTABLE_HAVE_STATIC)
      message(FATAL_ERROR "RANDTABLE_STATIC: a static program does not link here: the static "
        "archives of the C and C++ libraries are missing (libc6-dev and libstdc++-dev on Debian, "
        "glibc-static and libstdc++-static on Fedora); or configure with -DRANDTABLE_STATIC=OFF")
    endif()
  endif()
  add_library(randtable_static_options INTERFACE)
  if(RANDTABLE_HAVE_STATIC_PIE)
    target_link_options(randtable_static_options INTERFACE -static-pie)
  else()
    target_link_options(randtable_static_options INTERFACE -static)
  endif()
endif()
# AddressSanitizer and UndefinedBehaviorSanitizer, every finding fatal: the sanitize build links
# them into every target, the fuzz targets into theirs.
add_library(randtable_sanitizer_options INTERFACE)
target_compile_options(randtable_sanitizer_options INTERFACE
  -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
target_link_options(randtable_sanitizer_options INTERFACE -fsanitize=address,undefined)
if(RANDTABLE_SANITIZE)
  target_link_libraries(randtable_options INTERFACE randtable_sanitizer_options)
endif()
if(RANDTABLE_COVERAGE)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    message(FATAL_ERROR "RANDTABLE_COVERAGE needs g++ (gcov)")
  endif()
  target_compile_options(randtable_options INTERFACE --coverage)
  target_link_options(randtable_options INTERFACE --coverage)
  # The program ends with _exit, past the exit handlers that write the counts: it writes them
  # itself first.
  target_compile_definitions(randtable_options INTERFACE RANDTABLE_GCOV)
endif()

# The program's own code: no exceptions, no run-time type information.
add_library(randtable_code_options INTERFACE)
target_link_libraries(randtable_code_options INTERFACE randtable_options)
target_compile_options(randtable_code_options INTERFACE -fno-exceptions -fno-rtti)

# Every target defined after this point, here and in the folders below, links randtable_options.
link_libraries(randtable_options)
