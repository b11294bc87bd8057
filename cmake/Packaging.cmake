# Installs the manual page and sets up CPack, so that `cpack -G DEB` in a build folder makes the
# Debian package of randtable: /usr/bin/randtable and its manual page.
include(GNUInstallDirs)

install(FILES ${PROJECT_SOURCE_DIR}/man/randtable.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

set(RANDTABLE_MAINTAINER "randtable developers <randtable@example.org>"
  CACHE STRING "The package maintainer, as \"Name <address>\"")

set(CPACK_PACKAGE_NAME randtable)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "randtable developers")
set(CPACK_PACKAGE_CONTACT "${RANDTABLE_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "write a table of random integers")
set(CPACK_PACKAGE_DESCRIPTION
  "randtable asks four questions on the console (how many integers, how many per line, the
lower limit and the upper limit), reads one integer answer for each, in decimal, hexadecimal,
binary or octal, and writes a table of random integers from the range between the limits,
right-aligned in 4 columns, with CR LF after every n-th. It takes no options and reads no
files. Scripts can pipe the answers in and read the table out; a malformed answer ends it
with a numbered run-time error report and exit status.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${RANDTABLE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# Depends: the packages of the shared libraries the program links, from dpkg-shlibdeps
# (dpkg-dev). The architecture is the build machine's, from dpkg --print-architecture.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The binary keeps its debug information: the addresses of a run-time error report are looked
# up in it with addr2line.
set(CPACK_STRIP_FILES OFF)

# Debian's manual pages are compressed: gzip the page in CPack's staging folder.
set(RANDTABLE_GZIP_MAN_PAGE ${PROJECT_BINARY_DIR}/cpack_gzip_man_page.cmake)
file(WRITE ${RANDTABLE_GZIP_MAN_PAGE} "
if(CPACK_GENERATOR STREQUAL \"DEB\")
  file(GLOB_RECURSE pages \"\${CPACK_TEMPORARY_DIRECTORY}/randtable.1\")
  list(FILTER pages INCLUDE REGEX \"/man1/randtable[.]1$\")
  if(NOT pages)
    message(FATAL_ERROR \"no manual page in \${CPACK_TEMPORARY_DIRECTORY}\")
  endif()
  foreach(page IN LISTS pages)
    execute_process(COMMAND gzip -9 -n -f \"\${page}\" RESULT_VARIABLE result)
    if(NOT result EQUAL 0)
      message(FATAL_ERROR \"gzip failed on \${page}\")
    endif()
  endforeach()
endif()
")
set(CPACK_PRE_BUILD_SCRIPTS ${RANDTABLE_GZIP_MAN_PAGE})

include(CPack)
