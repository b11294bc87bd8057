# Writes the coverage report of a test run of the coverage build, with gcovr: HTML, one page a
# source file, in BUILD_DIR/coverage/index.html, and one line of totals on the terminal and in
# BUILD_DIR/coverage/summary.txt, with the lines of each folder. Only the program's own code
# counts (`folders` below), not the tests, the fuzzers or the benchmarks. Fails when the share of
# its lines that ran is below `line_floor`.
#   cmake -DSOURCE_DIR=... -DBUILD_DIR=... -P cmake/CoverageReport.cmake
cmake_minimum_required(VERSION 3.25)

# The floor of the program's line coverage, in percent: the one place that states it (the
# scripts and the docs refer here).
set(line_floor 95)

# The folders of the program's own code, whose lines the floor holds for.
set(folders program/ console/ random/ platform/linux/)
list(JOIN folders "|" any_folder)

find_program(GCOVR gcovr)
if(NOT GCOVR)
  message(FATAL_ERROR "randtable: gcovr is missing: apt-get install gcovr")
endif()
set(out ${BUILD_DIR}/coverage)
file(REMOVE_RECURSE ${out})
file(MAKE_DIRECTORY ${out})

# gcovr reads only the folders of the build tree that hold the counts' notes (*.gcno), each
# without its subfolders: no walk of gcovr's leaves them, whatever else lies in the source or the
# build tree (a Wine prefix links to /, for one). This glob follows no symbolic link (CMP0009).
file(GLOB_RECURSE notes LIST_DIRECTORIES false ${BUILD_DIR}/*.gcno)
set(note_folders)
foreach(note IN LISTS notes)
  get_filename_component(folder ${note} DIRECTORY)
  list(APPEND note_folders ${folder})
endforeach()
list(REMOVE_DUPLICATES note_folders)
if(NOT note_folders)
  message(FATAL_ERROR "randtable: no gcov notes in ${BUILD_DIR}: build the coverage preset first")
endif()
execute_process(
  COMMAND ${GCOVR} --root ${SOURCE_DIR} --object-directory ${BUILD_DIR}
    --exclude-directories ".*"
    --filter "${SOURCE_DIR}/(${any_folder})"
    --exclude-unreachable-branches --exclude-throw-branches
    --html-details ${out}/index.html --html-title "randtable coverage"
    --json-summary ${out}/summary.json
    --txt ${out}/lines.txt
    ${note_folders}
  WORKING_DIRECTORY ${BUILD_DIR}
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
set(summary "coverage of ${names} (floor: ${line_floor}% of the lines):")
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
math(EXPR floor_tenths "${line_floor} * 10")
if(line_tenths LESS floor_tenths)
  message(FATAL_ERROR "randtable: line coverage below its floor of ${line_floor}%")
endif()
