# Writes the coverage report of a test run of the coverage build, with gcovr: HTML, one page a
# source file, in BUILD_DIR/coverage/index.html, and one line of totals on the terminal and in
# BUILD_DIR/coverage/summary.txt. Only the program's own code counts: platform/, console/,
# random/ and program/, not the tests, the fuzzers or the benchmarks.
#   cmake -DSOURCE_DIR=... -DBUILD_DIR=... -P cmake/CoverageReport.cmake
find_program(GCOVR gcovr)
if(NOT GCOVR)
  message(FATAL_ERROR "randtable: gcovr is missing: apt-get install gcovr")
endif()
set(out ${BUILD_DIR}/coverage)
file(REMOVE_RECURSE ${out})
file(MAKE_DIRECTORY ${out})
execute_process(
  COMMAND ${GCOVR} --root ${SOURCE_DIR} --object-directory ${BUILD_DIR}
    --filter "${SOURCE_DIR}/(platform|console|random|program)/"
    --exclude-unreachable-branches --exclude-throw-branches
    --html-details ${out}/index.html --html-title "randtable coverage"
    --json-summary ${out}/summary.json
    --txt ${out}/lines.txt
  WORKING_DIRECTORY ${SOURCE_DIR}
  RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "gcovr failed")
endif()

file(READ ${out}/summary.json json)
set(line "coverage of platform/ console/ random/ program/:")
foreach(kind line function branch)
  string(JSON covered GET "${json}" ${kind}_covered)
  string(JSON total GET "${json}" ${kind}_total)
  string(JSON percent GET "${json}" ${kind}_percent)
  string(APPEND line " ${kind}s ${percent}% (${covered} of ${total})")
endforeach()
file(WRITE ${out}/summary.txt "${line}\n")
message("${line}")
message("report: ${out}/index.html")
