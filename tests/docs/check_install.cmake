# Installs the build into a scratch prefix and checks what lands there: the program, which runs,
# the manual page, unchanged, and the licence and the changelog (LICENSE, NEWS).
#   cmake -DBUILD_DIR=... -DCONFIG=... -DPREFIX=... -DBINDIR=bin -DMANDIR=share/man
#         -DDOCDIR=share/doc/randtable -DMAN_PAGE=.../man/randtable.1
#         -DPROMPTS_FILE=.../tests/support/prompts.txt [-DEMULATOR="qemu-... -L ..."]
#         -P check_install.cmake
# EMULATOR, blank-separated words, runs the installed program of a cross build.
file(REMOVE_RECURSE "${PREFIX}")
set(config_args)
if(CONFIG)
  set(config_args --config "${CONFIG}")
endif()
# Installed with DESTDIR, so that absolute folders (as a distribution's build may give them) land
# in the scratch folder too; relative ones go below the prefix /usr.
execute_process(
  COMMAND "${CMAKE_COMMAND}" -E env "DESTDIR=${PREFIX}"
    "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix /usr ${config_args}
  RESULT_VARIABLE result OUTPUT_VARIABLE log ERROR_VARIABLE log)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "cmake --install failed:\n${log}")
endif()

if(NOT DOCDIR)
  message(FATAL_ERROR "DOCDIR must name the folder of the licence and the changelog")
endif()
foreach(dir IN ITEMS BINDIR MANDIR DOCDIR)
  if(NOT IS_ABSOLUTE "${${dir}}")
    set(${dir} "/usr/${${dir}}")
  endif()
endforeach()
set(program "${PREFIX}${BINDIR}/randtable")
set(page "${PREFIX}${MANDIR}/man1/randtable.1")
foreach(file IN ITEMS "${program}" "${page}" "${PREFIX}${DOCDIR}/LICENSE"
    "${PREFIX}${DOCDIR}/NEWS")
  if(NOT EXISTS "${file}")
    message(FATAL_ERROR "not installed: ${file}\n${log}")
  endif()
endforeach()
execute_process(COMMAND "${CMAKE_COMMAND}" -E compare_files "${MAN_PAGE}" "${page}"
  RESULT_VARIABLE differ)
if(NOT differ EQUAL 0)
  message(FATAL_ERROR "the installed manual page differs from ${MAN_PAGE}")
endif()

# The installed program on a piped dialogue: five 7s, two per line. The output is compared as
# bytes, through a file: execute_process would drop the CR of each line end. The prompts are the
# tests' own statement of them, one a line.
file(WRITE "${PREFIX}/answers" "5\n2\n7\n7\n")
separate_arguments(emulator UNIX_COMMAND "${EMULATOR}")
execute_process(COMMAND ${emulator} "${program}" INPUT_FILE "${PREFIX}/answers"
  OUTPUT_FILE "${PREFIX}/output" RESULT_VARIABLE result)
file(READ "${PREFIX}/output" output HEX)
file(STRINGS "${PROMPTS_FILE}" prompts)
string(JOIN "" prompts ${prompts})
string(HEX "${prompts}   7   7\r\n   7   7\r\n   7" expected)
if(NOT result EQUAL 0 OR NOT output STREQUAL expected)
  message(FATAL_ERROR "the installed program ended with ${result} and wrote (in hexadecimal)\n"
    "${output}\ninstead of\n${expected}")
endif()
message(STATUS "installed: ${program} and ${page}")
