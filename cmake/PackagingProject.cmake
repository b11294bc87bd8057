# Read by cpack before it makes a package (CPACK_PROJECT_CONFIG_FILE).

# Every archive entry is dated SOURCE_DATE_EPOCH: the caller's, or the time of the commit.
include(${CMAKE_CURRENT_LIST_DIR}/SourceDateEpoch.cmake)
randtable_date_from_commit(${CPACK_RANDTABLE_SOURCE_DIR})
if("$ENV{SOURCE_DATE_EPOCH}" STREQUAL "")
  message(WARNING "not a git checkout and SOURCE_DATE_EPOCH is not set: the packages are "
    "dated now and differ from build to build")
endif()

# A cross-built program depends on the C library of the version that its newest versioned
# symbol names (dpkg-shlibdeps cannot read the target's libraries).
if(CPACK_GENERATOR STREQUAL "DEB" AND CPACK_RANDTABLE_BINARY_PATH_FILE)
  file(READ "${CPACK_RANDTABLE_BINARY_PATH_FILE}" binary)
  execute_process(COMMAND ${CMAKE_COMMAND} -E env LC_ALL=C "${CPACK_RANDTABLE_READELF}" -W -V
      "${binary}"
    OUTPUT_VARIABLE versions RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "readelf could not read the symbol versions of ${binary}")
  endif()
  string(REGEX MATCHALL "GLIBC_2[.][0-9]+(\\.[0-9]+)?" needed "${versions}")
  set(newest 2.0)
  foreach(version IN LISTS needed)
    string(REPLACE "GLIBC_" "" version "${version}")
    if(version VERSION_GREATER newest)
      set(newest ${version})
    endif()
  endforeach()
  set(CPACK_DEBIAN_RUNTIME_PACKAGE_DEPENDS "libc6 (>= ${newest})")
endif()

# Each Debian package's description begins with its own synopsis (CPACK_COMPONENT_*_DESCRIPTION):
# without a summary, CPack puts none above it.
if(CPACK_GENERATOR STREQUAL "DEB")
  unset(CPACK_PACKAGE_DESCRIPTION_SUMMARY)
endif()
