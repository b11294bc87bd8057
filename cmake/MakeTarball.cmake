# Makes randtable-VERSION-TRIPLET.tar.gz of a Linux build's statically linked program: a folder
# randtable-VERSION-TRIPLET/ with the stripped program, its manual page, README.md and LICENSE;
# and beside the tarball the program's debug information, randtable-VERSION-TRIPLET.debug, which
# the stripped program names in its .gnu_debuglink section. Run by the package_tarball target and
# the package tests:
#   cmake -DSOURCE_DIR=... -DVERSION=... -DTRIPLET=... -DPROGRAM=... -DOBJCOPY=...
#         -DOUTPUT_DIR=... -P cmake/MakeTarball.cmake
# The two files land in OUTPUT_DIR.
# The same commit gives the same bytes: every entry is dated SOURCE_DATE_EPOCH (the commit's time
# unless it is set), owned by root, with a fixed mode, in the order of its name, and gzip -n
# leaves out the archive's own name and time.
include(${CMAKE_CURRENT_LIST_DIR}/SourceDateEpoch.cmake)
randtable_require_date(${SOURCE_DIR})

set(name randtable-${VERSION}-${TRIPLET})
set(stage ${OUTPUT_DIR}/tarball-stage)
set(folder ${stage}/${name})
set(tarball ${OUTPUT_DIR}/${name}.tar.gz)
set(debug ${OUTPUT_DIR}/${name}.debug)
file(REMOVE_RECURSE ${stage})
file(REMOVE ${tarball} ${debug})
file(MAKE_DIRECTORY ${folder})

# run COMMAND...: one step, which must succeed.
function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    list(JOIN ARGN " " command)
    message(FATAL_ERROR "failed: ${command}")
  endif()
endfunction()

run(${OBJCOPY} --only-keep-debug --compress-debug-sections=zlib ${PROGRAM} ${debug})
run(${OBJCOPY} --strip-all --remove-section=.comment --add-gnu-debuglink=${debug} ${PROGRAM}
  ${folder}/randtable)
file(COPY ${SOURCE_DIR}/man/randtable.1 ${SOURCE_DIR}/README.md ${SOURCE_DIR}/LICENSE
  DESTINATION ${folder})
file(CHMOD ${folder} ${folder}/randtable PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE
  GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
file(CHMOD ${folder}/randtable.1 ${folder}/README.md ${folder}/LICENSE ${debug}
  PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)

run(tar --create --file=${stage}/${name}.tar --directory=${stage} --format=ustar --sort=name
  --owner=0 --group=0 --numeric-owner --mtime=@$ENV{SOURCE_DATE_EPOCH} ${name})
run(gzip -9 -n ${stage}/${name}.tar)
file(RENAME ${stage}/${name}.tar.gz ${tarball})
message(STATUS "${tarball}")
message(STATUS "${debug}")
