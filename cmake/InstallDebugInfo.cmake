# Installs the debug information of the Windows program, randtable.exe.debug beside it: only its
# debug sections, in a file of its own. Included by the install step with
#   RANDTABLE_BINARY      the unstripped program in the build folder
#   RANDTABLE_OBJCOPY     the toolchain's objcopy
#   RANDTABLE_DEBUG_FILE  the file to write
# Taken out beside the binary, then installed, so that the folders made on the way get the
# install's own permissions whatever the umask.
get_filename_component(name "${RANDTABLE_DEBUG_FILE}" NAME)
get_filename_component(folder "${RANDTABLE_DEBUG_FILE}" DIRECTORY)
set(taken "${RANDTABLE_BINARY}.debug-info/${name}")
file(MAKE_DIRECTORY "${RANDTABLE_BINARY}.debug-info")
# PE has no compressed form of debug sections.
execute_process(COMMAND "${RANDTABLE_OBJCOPY}" --only-keep-debug
    "${RANDTABLE_BINARY}" "${taken}"
  RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "objcopy could not take the debug information out of ${RANDTABLE_BINARY}")
endif()
file(INSTALL "${taken}" DESTINATION "${folder}"
  FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
