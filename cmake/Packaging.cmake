# What an install puts in place, and the release artefacts that CPack makes of it:
#   Linux:   `cpack -G DEB` makes two Debian packages. randtable holds the stripped program, its
#            manual page, the copyright file and the changelog; randtable-dbgsym holds the
#            program's debug information at /usr/lib/debug/.build-id/NN/REST.debug, found by
#            the program's build id, so that a report's addresses still resolve to source lines.
#   Windows: the target package_zip makes randtable-VERSION-win32.zip: randtable.exe (stripped),
#            its debug information randtable.exe.debug, README.txt and LICENSE.txt
#            (cmake/MakeWindowsZip.cmake).
# Every archive entry is dated SOURCE_DATE_EPOCH, taken from the commit's time when it is not
# set, so that one commit always gives the same bytes.
include(GNUInstallDirs)

# The package maintainer: the environment's RANDTABLE_MAINTAINER (scripts/release.sh
# --maintainer sets it), or else a placeholder.
set(maintainer "randtable developers <randtable@example.org>")
if(NOT "$ENV{RANDTABLE_MAINTAINER}" STREQUAL "")
  set(maintainer "$ENV{RANDTABLE_MAINTAINER}")
endif()
set(RANDTABLE_MAINTAINER "${maintainer}" CACHE STRING "The package maintainer, as \"Name <address>\"")

set(RANDTABLE_PACKAGING_DIR ${PROJECT_SOURCE_DIR}/packaging)
set(RANDTABLE_STAGING_DIR ${PROJECT_BINARY_DIR}/packaging)
file(MAKE_DIRECTORY ${RANDTABLE_STAGING_DIR})

# Installs the program's debug information, taken from the unstripped build: in the zip beside
# randtable.exe, on Linux in the dbgsym component under the build id.
set(RANDTABLE_DEBUG_INFO_SCRIPT ${PROJECT_SOURCE_DIR}/cmake/InstallDebugInfo.cmake)

if(WIN32)
  # The zip's files lie at its top folder; text files get CR LF line ends.
  install(TARGETS randtable RUNTIME DESTINATION . COMPONENT runtime)
  foreach(text IN ITEMS README.md:README.txt LICENSE:LICENSE.txt)
    string(REPLACE ":" ";" text "${text}")
    list(GET text 0 from)
    list(GET text 1 to)
    file(READ ${PROJECT_SOURCE_DIR}/${from} content)
    string(REPLACE "\n" "\r\n" content "${content}")
    set(written "")
    if(EXISTS ${RANDTABLE_STAGING_DIR}/${to})
      file(READ ${RANDTABLE_STAGING_DIR}/${to} written)
    endif()
    if(NOT written STREQUAL content)
      file(WRITE ${RANDTABLE_STAGING_DIR}/${to} "${content}")
    endif()
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${from})
  endforeach()
  install(FILES ${RANDTABLE_STAGING_DIR}/README.txt ${RANDTABLE_STAGING_DIR}/LICENSE.txt
    DESTINATION . COMPONENT runtime)
  install(CODE "
    set(RANDTABLE_BINARY \"$<TARGET_FILE:randtable>\")
    set(RANDTABLE_DEBUG_FILE \"\${CMAKE_INSTALL_PREFIX}/randtable.exe.debug\")
    set(RANDTABLE_OBJCOPY \"${CMAKE_OBJCOPY}\")
    include(\"${RANDTABLE_DEBUG_INFO_SCRIPT}\")" COMPONENT runtime)
  # The zip: `cmake --build BUILD --target package_zip`.
  add_custom_target(package_zip
    COMMAND ${CMAKE_COMMAND} -DBUILD_DIR=${PROJECT_BINARY_DIR} -DSOURCE_DIR=${PROJECT_SOURCE_DIR}
      -DVERSION=${PROJECT_VERSION} -P ${PROJECT_SOURCE_DIR}/cmake/MakeWindowsZip.cmake
    DEPENDS randtable
    COMMENT "randtable-${PROJECT_VERSION}-win32.zip"
    VERBATIM)
else()
  install(TARGETS randtable RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT runtime)
  # A stripping install (`--strip`, and every package) also drops the compiler's .comment note.
  install(CODE "
    if(CMAKE_INSTALL_DO_STRIP)
      execute_process(COMMAND \"${CMAKE_OBJCOPY}\" --remove-section=.comment
        \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/randtable\"
        RESULT_VARIABLE result)
      if(NOT result EQUAL 0)
        message(FATAL_ERROR \"objcopy could not strip the installed program\")
      endif()
    endif()" COMPONENT runtime)
  install(FILES ${PROJECT_SOURCE_DIR}/man/randtable.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1
    COMPONENT runtime)

  # The copyright file and the changelog name the configured maintainer.
  configure_file(${RANDTABLE_PACKAGING_DIR}/copyright ${RANDTABLE_STAGING_DIR}/copyright @ONLY)
  configure_file(${RANDTABLE_PACKAGING_DIR}/changelog ${RANDTABLE_STAGING_DIR}/changelog @ONLY)
  file(STRINGS ${RANDTABLE_PACKAGING_DIR}/changelog changelog_top LIMIT_COUNT 1)
  if(NOT changelog_top MATCHES "^randtable \\(${PROJECT_VERSION}\\) ")
    message(FATAL_ERROR "packaging/changelog begins with \"${changelog_top}\": its first entry "
      "must be for version ${PROJECT_VERSION}, the version of project()")
  endif()
  # gzip -n leaves out the name and time, so the same changelog always gives the same bytes.
  execute_process(COMMAND gzip -9 -n -c ${RANDTABLE_STAGING_DIR}/changelog
    OUTPUT_FILE ${RANDTABLE_STAGING_DIR}/changelog.gz RESULT_VARIABLE gzip_result)
  if(NOT gzip_result EQUAL 0)
    message(FATAL_ERROR "gzip could not compress the changelog")
  endif()
  foreach(component IN ITEMS runtime dbgsym)
    set(docdir ${CMAKE_INSTALL_DATAROOTDIR}/doc/randtable)
    set(exclude)
    if(component STREQUAL dbgsym)
      set(docdir ${CMAKE_INSTALL_DATAROOTDIR}/doc/randtable-dbgsym)
      set(exclude EXCLUDE_FROM_ALL)
    endif()
    install(FILES ${RANDTABLE_STAGING_DIR}/copyright ${RANDTABLE_STAGING_DIR}/changelog.gz
      DESTINATION ${docdir} COMPONENT ${component} ${exclude})
  endforeach()

  # Only the packages carry the debug information: a plain `cmake --install` leaves it out. The
  # debugger looks in lib/debug, never in a multiarch library folder.
  install(CODE "
    set(RANDTABLE_BINARY \"$<TARGET_FILE:randtable>\")
    set(RANDTABLE_DEBUG_DIR \"\${CMAKE_INSTALL_PREFIX}/lib/debug/.build-id\")
    set(RANDTABLE_OBJCOPY \"${CMAKE_OBJCOPY}\")
    set(RANDTABLE_READELF \"${CMAKE_READELF}\")
    include(\"${RANDTABLE_DEBUG_INFO_SCRIPT}\")" COMPONENT dbgsym EXCLUDE_FROM_ALL)
endif()

if(WIN32)
  return()
endif()

set(CPACK_PACKAGE_NAME randtable)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The randtable authors")
set(CPACK_PACKAGE_CONTACT "${RANDTABLE_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "write a table of random integers")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_VERBATIM_VARIABLES ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_SOURCE_DIR}/cmake/PackagingProject.cmake)
set(CPACK_RANDTABLE_SOURCE_DIR ${PROJECT_SOURCE_DIR})

set(CPACK_GENERATOR DEB)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL runtime dbgsym)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${RANDTABLE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)

# The architecture of the binary, not of the build machine: a cross build's toolchain names it
# (cmake/toolchain-linux.cmake); a native build's is dpkg's own.
if(CMAKE_CROSSCOMPILING)
  if(NOT RANDTABLE_DEBIAN_ARCH)
    message(FATAL_ERROR "the toolchain names no Debian architecture (RANDTABLE_DEBIAN_ARCH) for "
      "${CMAKE_SYSTEM_PROCESSOR}: cross-build with cmake/toolchain-linux.cmake")
  endif()
  set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE ${RANDTABLE_DEBIAN_ARCH})
endif()

set(CPACK_DEBIAN_RUNTIME_PACKAGE_NAME randtable)
set(CPACK_DEBIAN_RUNTIME_PACKAGE_SECTION utils)
file(READ ${RANDTABLE_PACKAGING_DIR}/description.txt CPACK_COMPONENT_RUNTIME_DESCRIPTION)
string(STRIP "${CPACK_COMPONENT_RUNTIME_DESCRIPTION}" CPACK_COMPONENT_RUNTIME_DESCRIPTION)
set(CPACK_COMPONENT_RUNTIME_DESCRIPTION
  "${CPACK_PACKAGE_DESCRIPTION_SUMMARY}\n${CPACK_COMPONENT_RUNTIME_DESCRIPTION}")
if(CMAKE_CROSSCOMPILING)
  # dpkg-shlibdeps knows only the build machine's libraries: the dependency on the C library
  # is read from the binary's symbol versions instead (cmake/PackagingProject.cmake).
  set(CPACK_DEBIAN_RUNTIME_PACKAGE_SHLIBDEPS OFF)
  file(GENERATE OUTPUT ${RANDTABLE_STAGING_DIR}/binary-path CONTENT "$<TARGET_FILE:randtable>")
  set(CPACK_RANDTABLE_BINARY_PATH_FILE ${RANDTABLE_STAGING_DIR}/binary-path)
  set(CPACK_RANDTABLE_READELF ${CMAKE_READELF})
else()
  # Depends: the packages of the shared libraries the program links, from dpkg-shlibdeps.
  set(CPACK_DEBIAN_RUNTIME_PACKAGE_SHLIBDEPS ON)
endif()

set(CPACK_DEBIAN_DBGSYM_PACKAGE_NAME randtable-dbgsym)
set(CPACK_DEBIAN_DBGSYM_PACKAGE_SECTION debug)
set(CPACK_DEBIAN_DBGSYM_PACKAGE_DEPENDS "randtable (= ${PROJECT_VERSION})")
set(CPACK_COMPONENT_DBGSYM_DESCRIPTION "debug symbols for randtable
The debug information of /usr/bin/randtable, found by its build id. With it,
addr2line names the source line of each address of a run-time error report.")

# Before CPack packs the staging folder: the manual page gzipped, every folder rwxr-xr-x.
set(CPACK_PRE_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/PackagingStaging.cmake)

include(CPack)
