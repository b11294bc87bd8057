# Run by CPack before it packs the staging folder of a Debian package.
if(NOT CPACK_GENERATOR STREQUAL "DEB")
  return()
endif()

# Debian's manual pages are compressed. gzip -n leaves out the name and time, so the same page
# always gives the same bytes.
file(GLOB_RECURSE pages "${CPACK_TEMPORARY_DIRECTORY}/randtable.1")
list(FILTER pages INCLUDE REGEX "/man1/randtable[.]1$")
if(NOT pages)
  message(FATAL_ERROR "no manual page in ${CPACK_TEMPORARY_DIRECTORY}")
endif()
foreach(page IN LISTS pages)
  execute_process(COMMAND gzip -9 -n -f "${page}" RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "gzip failed on ${page}")
  endif()
endforeach()

# Each package's documentation folder holds Debian's changelog.gz (written at configure time)
# in place of the plain NEWS that an install puts there.
file(GLOB_RECURSE copyrights "${CPACK_TEMPORARY_DIRECTORY}/*/copyright")
list(FILTER copyrights INCLUDE REGEX "/doc/randtable[^/]*/copyright$")
if(NOT copyrights)
  message(FATAL_ERROR "no copyright file in ${CPACK_TEMPORARY_DIRECTORY}")
endif()
foreach(copyright IN LISTS copyrights)
  get_filename_component(folder "${copyright}" DIRECTORY)
  file(REMOVE "${folder}/NEWS")
  file(COPY "${CPACK_RANDTABLE_CHANGELOG}" DESTINATION "${folder}"
    FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
endforeach()

# The packages' folders take the mode of the staging folders, which the umask set: they are
# rwxr-xr-x, as Debian's policy says, on every machine.
file(GLOB_RECURSE folders LIST_DIRECTORIES true "${CPACK_TEMPORARY_DIRECTORY}/*")
foreach(folder IN LISTS folders)
  if(IS_DIRECTORY "${folder}")
    file(CHMOD "${folder}" PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ
      GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
  endif()
endforeach()
