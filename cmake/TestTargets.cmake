# Declares the tests: a GoogleTest executable, whose cases become tests of their own, or a test
# that runs a script. Each test gets a label, so that a label filter reaches it, and a time limit,
# so that a hang fails in minutes, not at ctest's default of 25. Included by tests/ and fuzz/.
include_guard(GLOBAL)
include(GoogleTest)

# The label and time limit of a test as test properties. The limit is given in seconds for a
# native run; under a cross build's emulator every program runs several times slower, and the
# limit grows with it.
function(randtable_test_limits out label timeout)
  if(CMAKE_CROSSCOMPILING_EMULATOR)
    math(EXPR timeout "${timeout} * 5")
  endif()
  set(${out} LABELS ${label} TIMEOUT ${timeout} PARENT_SCOPE)
endfunction()

# Tests that start programs run them without the leak check, which they inherit from the
# environment.
function(randtable_no_leak_check out)
  set(${out} "ASAN_OPTIONS=detect_leaks=0" PARENT_SCOPE)
endfunction()

#   randtable_test_executable(NAME LABEL label TIMEOUT seconds SOURCES file...
#     [LIBRARIES lib...] [PREFIX prefix] [PROPERTIES name value...] [STARTS_PROGRAMS] [BUILD_ONLY])
# A GoogleTest executable linked with GTest::gtest_main. Its cases are named by GoogleTest's name
# generators alone: a parameter's printed value is never part of a test's name. PREFIX goes
# before each name, PROPERTIES are further test properties, STARTS_PROGRAMS turns the leak check
# off, BUILD_ONLY builds the executable without registering its tests.
function(randtable_test_executable name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "STARTS_PROGRAMS;BUILD_ONLY" "LABEL;TIMEOUT;PREFIX"
    "SOURCES;LIBRARIES;PROPERTIES")
  if(NOT arg_LABEL OR NOT arg_TIMEOUT OR NOT arg_SOURCES)
    message(FATAL_ERROR "randtable_test_executable(${name}): LABEL, TIMEOUT and SOURCES are needed")
  endif()
  add_executable(${name} ${arg_SOURCES})
  target_link_libraries(${name} PRIVATE ${arg_LIBRARIES} GTest::gtest_main)
  if(arg_BUILD_ONLY)
    return()
  endif()
  randtable_test_limits(properties ${arg_LABEL} ${arg_TIMEOUT})
  if(arg_STARTS_PROGRAMS)
    randtable_no_leak_check(environment)
    list(APPEND properties ENVIRONMENT ${environment})
  endif()
  # TEST_PREFIX only with a value: later CMake warns of a keyword given an empty one.
  set(prefix)
  if(arg_PREFIX)
    set(prefix TEST_PREFIX "${arg_PREFIX}")
  endif()
  gtest_discover_tests(${name} ${prefix} NO_PRETTY_VALUES
    PROPERTIES ${properties} ${arg_PROPERTIES})
endfunction()

#   randtable_script_test(NAME LABEL label TIMEOUT seconds COMMAND word...
#     [ENVIRONMENT name=value...] [PROPERTIES name value...] [STARTS_PROGRAMS])
# A test that runs a command, with the same label, time limit and leak check rule.
function(randtable_script_test name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "STARTS_PROGRAMS" "LABEL;TIMEOUT"
    "COMMAND;ENVIRONMENT;PROPERTIES")
  if(NOT arg_LABEL OR NOT arg_TIMEOUT OR NOT arg_COMMAND)
    message(FATAL_ERROR "randtable_script_test(${name}): LABEL, TIMEOUT and COMMAND are needed")
  endif()
  add_test(NAME ${name} COMMAND ${arg_COMMAND})
  randtable_test_limits(properties ${arg_LABEL} ${arg_TIMEOUT})
  set_tests_properties(${name} PROPERTIES ${properties} ${arg_PROPERTIES})
  if(arg_STARTS_PROGRAMS)
    randtable_no_leak_check(environment)
    list(APPEND arg_ENVIRONMENT ${environment})
  endif()
  if(arg_ENVIRONMENT)
    set_property(TEST ${name} APPEND PROPERTY ENVIRONMENT ${arg_ENVIRONMENT})
  endif()
endfunction()
