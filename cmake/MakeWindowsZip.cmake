# Makes randtable-VERSION-win32.zip of a Windows build: installs it, stripped, into a scratch
# folder, puts the program's debug information beside it (randtable.exe.debug, taken from the
# unstripped PROGRAM) and zips that folder. Run by the package_zip target:
#   cmake -DBUILD_DIR=... -DSOURCE_DIR=... -DVERSION=... -DPROGRAM=... -DOBJCOPY=...
#         -P cmake/MakeWindowsZip.cmake
# The same commit gives the same bytes: every file is dated SOURCE_DATE_EPOCH (the commit's
# time unless it is set), the files are named in a fixed order, and zip -X leaves out the
# owner and the extra time fields.
set(name randtable-${VERSION}-win32)
set(stage ${BUILD_DIR}/zip-stage)
set(zip ${BUILD_DIR}/${name}.zip)

include(${CMAKE_CURRENT_LIST_DIR}/SourceDateEpoch.cmake)
randtable_require_date(${SOURCE_DIR})

file(REMOVE_RECURSE ${stage})
file(REMOVE ${zip})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${stage}/${name} --strip
  OUTPUT_QUIET RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "cmake --install ${BUILD_DIR} failed")
endif()
# PE has no compressed form of debug sections. The mode is set, as the install sets the others'.
execute_process(COMMAND ${OBJCOPY} --only-keep-debug ${PROGRAM} ${stage}/${name}/randtable.exe.debug
  RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "objcopy could not take the debug information out of ${PROGRAM}")
endif()
file(CHMOD ${stage}/${name}/randtable.exe.debug PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ
  WORLD_READ)

set(files LICENSE.txt README.txt randtable.exe randtable.exe.debug)
set(entries)
foreach(file IN LISTS files)
  if(NOT EXISTS ${stage}/${name}/${file})
    message(FATAL_ERROR "no ${file} in ${stage}/${name}")
  endif()
  list(APPEND entries ${name}/${file})
endforeach()
file(GLOB installed RELATIVE ${stage}/${name} ${stage}/${name}/*)
list(SORT installed)
if(NOT installed STREQUAL files)
  message(FATAL_ERROR "the install put ${installed} in the zip's folder, not ${files}")
endif()

execute_process(COMMAND touch -d @$ENV{SOURCE_DATE_EPOCH} ${stage}/${name} ${entries}
  WORKING_DIRECTORY ${stage} RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "touch failed")
endif()
# zip records local time: in UTC it is the same everywhere.
execute_process(COMMAND ${CMAKE_COMMAND} -E env TZ=UTC zip -X -D -9 -q ${zip} ${entries}
  WORKING_DIRECTORY ${stage} RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "zip failed (is zip installed?)")
endif()
message(STATUS "${zip}")
