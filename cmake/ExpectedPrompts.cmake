# The prompts that the tests expect from the program, stated once in tests/support/prompts.txt
# (one a line, in the order they are asked): CMake and the shell read that file; C++ reads the
# header written here from it, through the interface target randtable_expected_prompts.
# Included by tests/ and fuzz/.
include_guard(GLOBAL)

set(RANDTABLE_PROMPTS_FILE ${PROJECT_SOURCE_DIR}/tests/support/prompts.txt)
set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
  ${RANDTABLE_PROMPTS_FILE})
file(STRINGS ${RANDTABLE_PROMPTS_FILE} prompts)
list(LENGTH prompts count)
if(NOT count EQUAL 4)
  message(FATAL_ERROR "${RANDTABLE_PROMPTS_FILE} must hold the four prompts, one a line")
endif()
set(literals)
foreach(prompt IN LISTS prompts)
  string(REPLACE "\\" "\\\\" prompt "${prompt}")
  string(REPLACE "\"" "\\\"" prompt "${prompt}")
  string(APPEND literals "    \"${prompt}\",\n")
endforeach()
set(folder ${PROJECT_BINARY_DIR}/expected_prompts)
file(CONFIGURE OUTPUT ${folder}/expected_prompts.h CONTENT [[
// Written by cmake/ExpectedPrompts.cmake from tests/support/prompts.txt: edit that file instead.
#pragma once

namespace randtable::e2e {

// The four questions, in the order they are asked.
inline constexpr const char* ExpectedPrompts[] = {
@literals@};

}  // namespace randtable::e2e
]] @ONLY)
add_library(randtable_expected_prompts INTERFACE)
target_include_directories(randtable_expected_prompts INTERFACE ${folder})
