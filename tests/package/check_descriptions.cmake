# The packaging paths against their one source each: the version of project(), the summary and
# description of packaging/description.txt, the licence of LICENSE and packaging/copyright, and
# the changelog of NEWS, as CPack's Debian packages and the release's rpm packages read them
# (cmake/Packaging.cmake, cmake/MakeRpm.cmake), in debian/ and in the rpm spec. debian/changelog
# and the spec's %changelog are written from NEWS (packaging/changelog.cmake): a stale one fails
# here, with the command that rewrites it.
#   cmake -DSOURCE_DIR=... -P check_descriptions.cmake
# Where debian/ is absent (a source tarball leaves it out) it checks the rest and says so; the
# test counts that as skipped.
include(${SOURCE_DIR}/packaging/changelog.cmake)
set(faults "")
macro(expect what actual expected)
  if(NOT "${actual}" STREQUAL "${expected}")
    string(APPEND faults "${what}:\n  is        \"${actual}\"\n  should be \"${expected}\"\n")
  endif()
endmacro()

file(STRINGS ${SOURCE_DIR}/CMakeLists.txt project_line REGEX "^project\\(randtable VERSION ")
string(REGEX REPLACE "^project\\(randtable VERSION ([0-9.]+) .*" "\\1" version "${project_line}")
file(STRINGS ${SOURCE_DIR}/packaging/description.txt summary LIMIT_COUNT 1)
file(READ ${SOURCE_DIR}/packaging/description.txt description)
string(FIND "${description}" "\n" summary_end)
math(EXPR summary_end "${summary_end} + 1")
string(SUBSTRING "${description}" ${summary_end} -1 description)
string(STRIP "${description}" description)
string(SUBSTRING "${summary}" 0 1 first)
string(TOUPPER "${first}" first)
string(SUBSTRING "${summary}" 1 -1 rest)
set(rpm_summary "${first}${rest}")
string(REPLACE "randtable-dbgsym" "randtable-debuginfo" rpm_description "${description}")

# The rpm spec.
set(spec_file ${SOURCE_DIR}/packaging/randtable.spec)
file(READ ${spec_file} spec)
foreach(tag IN ITEMS Name Version Summary License)
  string(REGEX MATCH "\n${tag}: *([^\n]*)" found "\n${spec}")
  set(spec_${tag} "${CMAKE_MATCH_1}")
endforeach()
expect("the spec's Name" "${spec_Name}" randtable)
expect("the spec's Version" "${spec_Version}" "${version}")
expect("the spec's Summary" "${spec_Summary}" "${rpm_summary}")
expect("the spec's License" "${spec_License}" MIT)
string(REGEX MATCH "\n%description\n(.*)\n\n%prep\n" found "${spec}")
expect("the spec's %description" "${CMAKE_MATCH_1}" "${rpm_description}")
string(FIND "${spec}" "\n%changelog\n" at)
math(EXPR at "${at} + 12")
string(SUBSTRING "${spec}" ${at} -1 spec_changelog)
string(REGEX MATCH "^\\* [A-Z][a-z][a-z] [A-Z][a-z][a-z] [0-9]+ [0-9]+ ([^\n]*) - " found
  "${spec_changelog}")
set(rpm_packager "${CMAKE_MATCH_1}")
randtable_changelog(${SOURCE_DIR} rpm 1 "${rpm_packager}" expected_changelog)
expect("the spec's %changelog (cmake -DSOURCE_DIR=. -DFORMAT=rpm -DREVISION=1 \"-DMAINTAINER=${rpm_packager}\" -DOUTPUT=FILE -P packaging/changelog.cmake)"
  "${spec_changelog}" "${expected_changelog}")

# LICENSE and the copyright file: the same terms.
file(READ ${SOURCE_DIR}/LICENSE license)
file(READ ${SOURCE_DIR}/packaging/copyright copyright)
string(REGEX MATCH "\nLicense: Expat\n( [^\n]*\n)+" found "${copyright}")
string(REGEX REPLACE "\nLicense: Expat\n" "" terms "${found}")
string(REGEX REPLACE "(^|\n) \\.?" "\\1" terms "${terms}")
string(REGEX REPLACE "^.*\n\n(Permission is hereby granted)" "\\1" license_terms "${license}")
string(REGEX REPLACE "[ \n]+" " " terms "${terms}")
string(REGEX REPLACE "[ \n]+" " " license_terms "${license_terms}")
string(STRIP "${terms}" terms)
string(STRIP "${license_terms}" license_terms)
expect("packaging/copyright's licence text (the MIT licence is Debian's Expat)" "${terms}"
  "${license_terms}")

if(NOT EXISTS ${SOURCE_DIR}/debian/control)
  if(faults)
    message(FATAL_ERROR "${faults}")
  endif()
  message("no debian/ here (a source tarball leaves it out): debian/ is not checked")
  return()
endif()

# debian/: the names, the description, the copyright file and the changelog.
file(READ ${SOURCE_DIR}/debian/control control)
string(REGEX MATCH "(^|\n)Source: ([^\n]*)" found "${control}")
expect("debian/control's Source" "${CMAKE_MATCH_2}" randtable)
string(REGEX MATCH "\nPackage: ([^\n]*)" found "${control}")
expect("debian/control's Package" "${CMAKE_MATCH_1}" randtable)
string(REGEX MATCH "\nMaintainer: ([^\n]*)" found "${control}")
set(maintainer "${CMAKE_MATCH_1}")
string(REGEX MATCH "\nDescription: ([^\n]*)\n((( [^\n]*)\n?)*)" found "${control}")
expect("debian/control's synopsis" "${CMAKE_MATCH_1}" "${summary}")
set(control_description "${CMAKE_MATCH_2}")
string(REGEX REPLACE "(^|\n) \\.(\n|$)" "\\1\\2" control_description "${control_description}")
string(REGEX REPLACE "(^|\n) " "\\1" control_description "${control_description}")
string(STRIP "${control_description}" control_description)
expect("debian/control's description" "${control_description}" "${description}")
file(READ ${SOURCE_DIR}/debian/copyright debian_copyright)
expect("debian/copyright (a copy of packaging/copyright)" "${debian_copyright}" "${copyright}")
file(READ ${SOURCE_DIR}/debian/changelog debian_changelog)
randtable_changelog(${SOURCE_DIR} debian 1 "${maintainer}" expected_changelog)
expect("debian/changelog (cmake -DSOURCE_DIR=. -DFORMAT=debian -DREVISION=1 \"-DMAINTAINER=${maintainer}\" -DOUTPUT=debian/changelog -P packaging/changelog.cmake)"
  "${debian_changelog}" "${expected_changelog}")

if(faults)
  message(FATAL_ERROR "${faults}")
endif()
message(STATUS "the spec and debian/ agree with NEWS, packaging/ and project()")
