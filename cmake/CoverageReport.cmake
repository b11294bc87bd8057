# Writes the coverage report of a test run of the coverage build, with gcovr: HTML, one page a
# source file, in BUILD_DIR/coverage/index.html, and one line of totals on the terminal and in
# BUILD_DIR/coverage/summary.txt, with the lines of each folder. Only the program's own code
# counts (`folders` below), not the tests, the fuzzers or the benchmarks. Fails when less than 95%
# of its lines ran.
#   cmake -DSOURCE_DIR=... -DBUILD_DIR=... -P cmake/CoverageReport.cmake

# The folders of the program's own code, whose lines must be covered to 95% at least.
set(folders program/ console/ random/ platform/linux/)
list(JOIN folders "|" any_folder)

find_program(GCOVR gcovr)
if(NOT GCOVR)
  message(FATAL_ERROR "randtable: gcovr is missing: apt-get install gcovr")
endif()
set(out ${BUILD_DIR}/coverage)
file(REMOVE_RECURSE ${out})
file(MAKE_DIRECTORY ${out})
execute_process(
  COMMAND ${GCOVR} --root ${SOURCE_DIR} --object-directory ${BUILD_DIR}
    --filter "${SOURCE_DIR}/(${any_folder})"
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

# "NAME P% (COVERED of TOTAL)", P in tenths of a percent from the counts (the report's own figure
# is a float); the tenths in OUT_TENTHS.
function(coverage_figure name covered total out_text out_tenths)
  if(total EQUAL 0)
    set(total 1)
  endif()
  math(EXPR tenths "(${covered} * 1000 + ${total} / 2) / ${total}")
  math(EXPR whole "${tenths} / 10")
  math(EXPR tenth "${tenths} % 10")
  set(${out_text} "${name} ${whole}.${tenth}% (${covered} of ${total})" PARENT_SCOPE)
  set(${out_tenths} ${tenths} PARENT_SCOPE)
endfunction()

list(JOIN folders " " names)
set(summary "coverage of ${names}:")
foreach(kind line function branch)
  string(JSON covered GET "${json}" ${kind}_covered)
  string(JSON total GET "${json}" ${kind}_total)
  if(kind STREQUAL "branch")
    set(kinds branches)
  else()
    set(kinds ${kind}s)
  endif()
  coverage_figure(${kinds} ${covered} ${total} text tenths)
  string(APPEND summary " ${text}")
  if(kind STREQUAL "line")
    set(line_tenths ${tenths})
  endif()
endforeach()

# The lines of each folder, from the files' counts.
string(JSON files LENGTH "${json}" files)
math(EXPR last "${files} - 1")
foreach(folder IN LISTS folders)
  set(covered 0)
  set(total 0)
  foreach(i RANGE ${last})
    string(JSON name GET "${json}" files ${i} filename)
    string(FIND "${name}" "${folder}" at)
    if(at EQUAL 0)
      string(JSON file_covered GET "${json}" files ${i} line_covered)
      string(JSON file_total GET "${json}" files ${i} line_total)
      math(EXPR covered "${covered} + ${file_covered}")
      math(EXPR total "${total} + ${file_total}")
    endif()
  endforeach()
  coverage_figure(${folder} ${covered} ${total} text tenths)
  string(APPEND summary "\n  lines of ${text}")
endforeach()

file(WRITE ${out}/summary.txt "${summary}\n")
message("${summary}")
message("report: ${out}/index.html")
if(line_tenths LESS 950)
  message(FATAL_ERROR "randtable: line coverage below 95%")
endif()
