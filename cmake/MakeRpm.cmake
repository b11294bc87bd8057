# Makes the rpm packages of a Linux build, randtable and randtable-debuginfo, with rpmbuild: the
# build is installed into a staging root, stripped, and rpmbuild packs it after the build recipe
# that packaging/rpm-build.in gives. Run by the package_rpm target and the package tests:
#   cmake -DBUILD_DIR=... -DSOURCE_DIR=... -DVERSION=... -DRPM_ARCH=... -DSTAGING_DIR=...
#         -DMAINTAINER=... -DOUTPUT_DIR=... -P cmake/MakeRpm.cmake
# The packages land in OUTPUT_DIR, rpmbuild's work in OUTPUT_DIR/rpm.
# RPM_ARCH is rpm's name of the processor (x86_64, aarch64, armv7hl, ...). The same commit gives the same bytes: rpm dates the build and clamps
# every file's time to SOURCE_DATE_EPOCH (the commit's time unless it is set), the build host is
# a fixed name and every file's owner and mode are the recipe's.
include(${CMAKE_CURRENT_LIST_DIR}/SourceDateEpoch.cmake)
randtable_require_date(${SOURCE_DIR})
find_program(RPMBUILD rpmbuild)
if(NOT RPMBUILD)
  message(FATAL_ERROR "rpmbuild is missing: apt-get install rpm")
endif()

set(work ${OUTPUT_DIR}/rpm)
set(root ${work}/root)
file(REMOVE_RECURSE ${work})
file(GLOB made ${OUTPUT_DIR}/randtable-*.rpm)
if(made)
  file(REMOVE ${made})
endif()

# The stripped program, its manual page and the debug information, as the Debian packages hold
# them; the licence where rpm-based systems keep it.
foreach(component IN ITEMS runtime dbgsym)
  execute_process(COMMAND ${CMAKE_COMMAND} -E env DESTDIR=${root}
      ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix /usr --strip --component ${component}
    OUTPUT_QUIET RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "cmake --install ${BUILD_DIR} --component ${component} failed")
  endif()
endforeach()
file(REMOVE_RECURSE ${root}/usr/share/doc)
execute_process(COMMAND gzip -9 -n -f ${root}/usr/share/man/man1/randtable.1
  RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "gzip failed on the manual page")
endif()
file(COPY ${SOURCE_DIR}/LICENSE DESTINATION ${root}/usr/share/licenses/randtable)
file(GLOB_RECURSE debug_files RELATIVE ${root}/usr/lib/debug/.build-id
  ${root}/usr/lib/debug/.build-id/*.debug)
list(LENGTH debug_files count)
if(NOT count EQUAL 1)
  message(FATAL_ERROR "the install put '${debug_files}' under usr/lib/debug/.build-id, not one file")
endif()
get_filename_component(BUILD_ID_FOLDER ${debug_files} DIRECTORY)
get_filename_component(BUILD_ID_FILE ${debug_files} NAME)

# The summary and description are the Debian packages' (packaging/description.txt: the summary,
# a blank line, the description), which names the Debian debug package.
# rpm's summary begins with a capital letter.
file(STRINGS ${SOURCE_DIR}/packaging/description.txt SUMMARY LIMIT_COUNT 1)
string(SUBSTRING "${SUMMARY}" 0 1 first)
string(TOUPPER "${first}" first)
string(SUBSTRING "${SUMMARY}" 1 -1 rest)
set(SUMMARY "${first}${rest}")
file(READ ${SOURCE_DIR}/packaging/description.txt DESCRIPTION)
string(FIND "${DESCRIPTION}" "\n" summary_end)
math(EXPR summary_end "${summary_end} + 1")
string(SUBSTRING "${DESCRIPTION}" ${summary_end} -1 DESCRIPTION)
string(STRIP "${DESCRIPTION}" DESCRIPTION)
string(REPLACE "randtable-dbgsym" "randtable-debuginfo" DESCRIPTION "${DESCRIPTION}")

# The changelog in rpm's form, from NEWS.
include(${SOURCE_DIR}/packaging/changelog.cmake)
randtable_changelog(${SOURCE_DIR} rpm 1 "${MAINTAINER}" CHANGELOG)
string(STRIP "${CHANGELOG}" CHANGELOG)

set(RPM_STAGE ${root})
configure_file(${SOURCE_DIR}/packaging/rpm-build.in ${work}/randtable.rpm-build @ONLY)

# Nothing of the host's rpm set-up takes part: no compression of its own choice, no stripping,
# no build-id links, no debug package of rpmbuild's making (this build makes its own).
execute_process(COMMAND ${CMAKE_COMMAND} -E env LC_ALL=C TZ=UTC
    ${RPMBUILD} -bb --target ${RPM_ARCH}-linux
    --define "_topdir ${work}/top"
    --define "_buildhost reproducible"
    --define "use_source_date_epoch_as_buildtime 1"
    --define "clamp_mtime_to_source_date_epoch 1"
    --define "_binary_payload w9.gzdio"
    --define "__os_install_post %{nil}"
    --define "debug_package %{nil}"
    --define "_build_id_links none"
    --define "_rpmfilename %%{NAME}-%%{VERSION}-%%{RELEASE}.%%{ARCH}.rpm"
    ${work}/randtable.rpm-build
  OUTPUT_FILE ${work}/rpmbuild.log ERROR_FILE ${work}/rpmbuild.log RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  file(READ ${work}/rpmbuild.log log)
  message(FATAL_ERROR "rpmbuild failed:\n${log}")
endif()
file(GLOB packages ${work}/top/RPMS/randtable-*.rpm)
list(LENGTH packages count)
if(NOT count EQUAL 2)
  message(FATAL_ERROR "rpmbuild made '${packages}', not randtable and randtable-debuginfo")
endif()
file(COPY ${packages} DESTINATION ${OUTPUT_DIR})
foreach(package IN LISTS packages)
  get_filename_component(name ${package} NAME)
  message(STATUS "${OUTPUT_DIR}/${name}")
endforeach()
