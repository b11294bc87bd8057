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

# The packages' folders take the mode of the staging folders, which the umask set: they are
# rwxr-xr-x, as Debian's policy says, on every machine.
file(GLOB_RECURSE folders LIST_DIRECTORIES true "${CPACK_TEMPORARY_DIRECTORY}/*")
foreach(folder IN LISTS folders)
  if(IS_DIRECTORY "${folder}")
    file(CHMOD "${folder}" PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ
      GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
  endif()
endforeach()
