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
  # The installed program's path: an absolute CMAKE_INSTALL_BINDIR takes no prefix.
  if(IS_ABSOLUTE "${CMAKE_INSTALL_BINDIR}")
    set(installed_bindir "${CMAKE_INSTALL_BINDIR}")
  else()
    set(installed_bindir "\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}")
  endif()
  install(CODE "
    if(CMAKE_INSTALL_DO_STRIP)
      execute_process(COMMAND \"${CMAKE_OBJCOPY}\" --remove-section=.comment
        \"\$ENV{DESTDIR}${installed_bindir}/randtable\"
        RESULT_VARIABLE result)
      if(NOT result EQUAL 0)
        message(FATAL_ERROR \"objcopy could not strip the installed program\")
      endif()
    endif()" COMPONENT runtime)
  install(FILES ${PROJECT_SOURCE_DIR}/man/randtable.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1
    COMPONENT runtime)

  # The copyright file and the upstream changelog (NEWS, plain text) in CMAKE_INSTALL_DOCDIR;
  # the debug package's copyright file in the folder beside it. The Debian packages that CPack
  # makes hold Debian's changelog.gz in place of NEWS (cmake/PackagingStaging.cmake).
  get_filename_component(doc_parent ${CMAKE_INSTALL_DOCDIR} DIRECTORY)
  install(FILES ${RANDTABLE_PACKAGING_DIR}/copyright ${PROJECT_SOURCE_DIR}/NEWS
    DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT runtime)
  install(FILES ${RANDTABLE_PACKAGING_DIR}/copyright
    DESTINATION ${doc_parent}/randtable-dbgsym COMPONENT dbgsym EXCLUDE_FROM_ALL)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/NEWS)
  file(STRINGS ${PROJECT_SOURCE_DIR}/NEWS news_top LIMIT_COUNT 1)
  if(NOT news_top MATCHES "^randtable ${PROJECT_VERSION} ")
    message(FATAL_ERROR "NEWS begins with \"${news_top}\": its first entry must be for "
      "version ${PROJECT_VERSION}, the version of project()")
  endif()
  # Debian's changelog for the packages that CPack makes, signed by the configured maintainer.
  # gzip -n leaves out the name and time, so the same changelog always gives the same bytes.
  include(${RANDTABLE_PACKAGING_DIR}/changelog.cmake)
  randtable_changelog(${PROJECT_SOURCE_DIR} debian "" "${RANDTABLE_MAINTAINER}" debian_changelog)
  set(written "")
  if(EXISTS ${RANDTABLE_STAGING_DIR}/changelog)
    file(READ ${RANDTABLE_STAGING_DIR}/changelog written)
  endif()
  if(NOT written STREQUAL debian_changelog OR NOT EXISTS ${RANDTABLE_STAGING_DIR}/changelog.gz)
    file(WRITE ${RANDTABLE_STAGING_DIR}/changelog "${debian_changelog}")
    execute_process(COMMAND gzip -9 -n -c ${RANDTABLE_STAGING_DIR}/changelog
      OUTPUT_FILE ${RANDTABLE_STAGING_DIR}/changelog.gz RESULT_VARIABLE gzip_result)
    if(NOT gzip_result EQUAL 0)
      message(FATAL_ERROR "gzip could not compress the changelog")
    endif()
  endif()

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

# The Debian architecture of the binary, not of the build machine: a cross build's toolchain
# names it (cmake/toolchain-linux.cmake); a native build's is dpkg's own.
if(CMAKE_CROSSCOMPILING)
  if(NOT RANDTABLE_DEBIAN_ARCH)
    message(FATAL_ERROR "the toolchain names no Debian architecture (RANDTABLE_DEBIAN_ARCH) for "
      "${CMAKE_SYSTEM_PROCESSOR}: cross-build with cmake/toolchain-linux.cmake")
  endif()
  set(debian_arch ${RANDTABLE_DEBIAN_ARCH})
  set(triplet ${RANDTABLE_TARGET})
else()
  execute_process(COMMAND dpkg --print-architecture OUTPUT_VARIABLE debian_arch
    OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  set(triplet ${CMAKE_LIBRARY_ARCHITECTURE})
  if(NOT triplet)
    set(triplet ${CMAKE_SYSTEM_PROCESSOR}-linux-gnu)
  endif()
endif()

# The rpm packages, randtable and randtable-debuginfo (cmake/MakeRpm.cmake), with rpm's name of
# the processor; armel's is the ARMv5TE that Debian builds it for. `cmake --build BUILD --target
# package_rpm` makes them in BUILD; the package tests run the same command into a folder of their
# own (RANDTABLE_RPM_COMMAND, then -DOUTPUT_DIR=FOLDER -P cmake/MakeRpm.cmake).
set(rpm_arches amd64:x86_64 arm64:aarch64 armel:armv5tel armhf:armv7hl i386:i686
  mips64el:mips64el ppc64el:ppc64le riscv64:riscv64 s390x:s390x)
set(rpm_arch ${CMAKE_SYSTEM_PROCESSOR})
foreach(pair IN LISTS rpm_arches)
  if(pair MATCHES "^${debian_arch}:(.*)$")
    set(rpm_arch ${CMAKE_MATCH_1})
  endif()
endforeach()
set(RANDTABLE_RPM_COMMAND ${CMAKE_COMMAND} -DBUILD_DIR=${PROJECT_BINARY_DIR}
  -DSOURCE_DIR=${PROJECT_SOURCE_DIR} -DVERSION=${PROJECT_VERSION} -DRPM_ARCH=${rpm_arch}
  "-DMAINTAINER=${RANDTABLE_MAINTAINER}")

# The release's builds make the rpm packages and the static tarball in their default target.
option(RANDTABLE_ARCHIVES "Make the rpm packages and the static tarball in the default target"
  OFF)
set(in_all)
if(RANDTABLE_ARCHIVES)
  set(in_all ALL)
endif()
add_custom_target(package_rpm ${in_all}
  COMMAND ${RANDTABLE_RPM_COMMAND} -DOUTPUT_DIR=${PROJECT_BINARY_DIR}
    -P ${PROJECT_SOURCE_DIR}/cmake/MakeRpm.cmake
  DEPENDS randtable
  COMMENT "randtable-${PROJECT_VERSION}-1.${rpm_arch}.rpm and its -debuginfo package"
  VERBATIM)

# The statically linked program, BUILD/static/randtable, from the program's objects, and its
# tarball randtable-VERSION-TRIPLET.tar.gz with the debug file beside it
# (cmake/MakeTarball.cmake): `cmake --build BUILD --target package_tarball`, or, as for the rpm
# packages, RANDTABLE_TARBALL_COMMAND then -DOUTPUT_DIR=FOLDER -P cmake/MakeTarball.cmake.
if(RANDTABLE_STATIC)
  add_executable(randtable_static ${PROJECT_SOURCE_DIR}/program/main.cpp)
  set_target_properties(randtable_static PROPERTIES OUTPUT_NAME randtable
    RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/static RANDTABLE_STATIC ON)
  target_link_libraries(randtable_static PRIVATE randtable_code_options randtable_core
    randtable_platform_io randtable_platform_process randtable_static_options)
  set(RANDTABLE_TARBALL_COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${PROJECT_SOURCE_DIR}
    -DVERSION=${PROJECT_VERSION} -DTRIPLET=${triplet} -DPROGRAM=$<TARGET_FILE:randtable_static>
    -DOBJCOPY=${CMAKE_OBJCOPY})
  add_custom_target(package_tarball ${in_all}
    COMMAND ${RANDTABLE_TARBALL_COMMAND} -DOUTPUT_DIR=${PROJECT_BINARY_DIR}
      -P ${PROJECT_SOURCE_DIR}/cmake/MakeTarball.cmake
    DEPENDS randtable_static
    COMMENT "randtable-${PROJECT_VERSION}-${triplet}.tar.gz"
    VERBATIM)
elseif(RANDTABLE_ARCHIVES)
  message(FATAL_ERROR "RANDTABLE_ARCHIVES needs RANDTABLE_STATIC, the tarball's program")
endif()

set(CPACK_PACKAGE_NAME randtable)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The randtable authors")
set(CPACK_PACKAGE_CONTACT "${RANDTABLE_MAINTAINER}")
# The summary is the first line of packaging/description.txt, the description the rest.
file(STRINGS ${RANDTABLE_PACKAGING_DIR}/description.txt CPACK_PACKAGE_DESCRIPTION_SUMMARY
  LIMIT_COUNT 1)
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_VERBATIM_VARIABLES ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_SOURCE_DIR}/cmake/PackagingProject.cmake)
set(CPACK_RANDTABLE_SOURCE_DIR ${PROJECT_SOURCE_DIR})
set(CPACK_RANDTABLE_CHANGELOG ${RANDTABLE_STAGING_DIR}/changelog.gz)

set(CPACK_GENERATOR DEB)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL runtime dbgsym)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${RANDTABLE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)

if(CMAKE_CROSSCOMPILING)
  set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE ${debian_arch})
endif()

set(CPACK_DEBIAN_RUNTIME_PACKAGE_NAME randtable)
set(CPACK_DEBIAN_RUNTIME_PACKAGE_SECTION utils)
file(READ ${RANDTABLE_PACKAGING_DIR}/description.txt CPACK_COMPONENT_RUNTIME_DESCRIPTION)
string(FIND "${CPACK_COMPONENT_RUNTIME_DESCRIPTION}" "\n" summary_end)
math(EXPR summary_end "${summary_end} + 1")
string(SUBSTRING "${CPACK_COMPONENT_RUNTIME_DESCRIPTION}" ${summary_end} -1 CPACK_COMPONENT_RUNTIME_DESCRIPTION)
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
