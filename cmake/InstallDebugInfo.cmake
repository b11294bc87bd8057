# Installs the debug information of the program: only its debug sections, in a file of its own.
# Included by the install step with
#   RANDTABLE_BINARY      the unstripped program in the build folder
#   RANDTABLE_OBJCOPY     the toolchain's objcopy
#   RANDTABLE_DEBUG_FILE  the file to write, or
#   RANDTABLE_DEBUG_DIR   the .build-id folder, with RANDTABLE_READELF: the file is then
#                         DIR/NN/REST.debug after the binary's build id NNREST, where the
#                         debugger and addr2line look for it.
if(RANDTABLE_DEBUG_DIR)
  execute_process(COMMAND ${CMAKE_COMMAND} -E env LC_ALL=C "${RANDTABLE_READELF}" -n
      "${RANDTABLE_BINARY}"
    OUTPUT_VARIABLE notes RESULT_VARIABLE result)
  if(NOT result EQUAL 0 OR NOT notes MATCHES "Build ID: ([0-9a-f][0-9a-f])([0-9a-f]+)")
    message(FATAL_ERROR "${RANDTABLE_BINARY} has no build id: link it with --build-id")
  endif()
  set(RANDTABLE_DEBUG_FILE "${RANDTABLE_DEBUG_DIR}/${CMAKE_MATCH_1}/${CMAKE_MATCH_2}.debug")
endif()

# Taken out beside the binary, then installed, so that the folders made on the way get the
# install's own permissions whatever the umask.
get_filename_component(name "${RANDTABLE_DEBUG_FILE}" NAME)
get_filename_component(folder "${RANDTABLE_DEBUG_FILE}" DIRECTORY)
set(taken "${RANDTABLE_BINARY}.debug-info/${name}")
file(MAKE_DIRECTORY "${RANDTABLE_BINARY}.debug-info")
# ELF debug sections are compressed; PE has no compressed form.
set(compress --compress-debug-sections=zlib)
if(name MATCHES "[.]exe[.]debug$")
  set(compress)
endif()
execute_process(COMMAND "${RANDTABLE_OBJCOPY}" --only-keep-debug ${compress}
    "${RANDTABLE_BINARY}" "${taken}"
  RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "objcopy could not take the debug information out of ${RANDTABLE_BINARY}")
endif()
file(INSTALL "${taken}" DESTINATION "${folder}"
  FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
