# GoogleTest and GoogleMock for the tests: the installed ones (libgtest-dev, libgmock-dev) when
# found, or else built here from the sources of Debian's googletest package, so that the tests
# need nothing installed on a machine that ships those sources. Either way the targets are
# GTest::gtest and GTest::gtest_main (and GoogleMock's, where found or built).
include_guard(GLOBAL)

set(RANDTABLE_GOOGLETEST_SOURCE /usr/src/googletest CACHE PATH
  "GoogleTest's sources, built when no installed GoogleTest is found")

find_package(GTest QUIET)
if(GTest_FOUND AND TARGET GTest::gtest_main)
  message(STATUS "GoogleTest: installed, ${GTest_DIR}")
elseif(EXISTS ${RANDTABLE_GOOGLETEST_SOURCE}/CMakeLists.txt)
  message(STATUS "GoogleTest: built from ${RANDTABLE_GOOGLETEST_SOURCE}")
  set(BUILD_GMOCK ON CACHE BOOL "" FORCE)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  # GoogleTest's own code is not held to this project's warnings.
  get_property(saved_link_libraries DIRECTORY PROPERTY LINK_LIBRARIES)
  set_property(DIRECTORY PROPERTY LINK_LIBRARIES "")
  add_subdirectory(${RANDTABLE_GOOGLETEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL
    SYSTEM)
  set_property(DIRECTORY PROPERTY LINK_LIBRARIES "${saved_link_libraries}")
  foreach(lib gtest gtest_main gmock gmock_main)
    if(NOT TARGET GTest::${lib})
      add_library(GTest::${lib} ALIAS ${lib})
    endif()
  endforeach()
else()
  message(FATAL_ERROR
    "randtable: GoogleTest, which the tests need, is missing: apt-get install googletest (or "
    "libgtest-dev libgmock-dev), or configure with -DBUILD_TESTING=OFF to build without tests")
endif()
