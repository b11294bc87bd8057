# The stand-in for the process side of a whole run (a set tick count, an end of the process that
# returns to the caller) with the real fault routes and processor query: randtable_fake_process,
# which the tests and the fuzz targets link. fuzz/ adds its instrumentation to it.
include_guard(GLOBAL)
add_library(randtable_fake_process STATIC ${CMAKE_CURRENT_LIST_DIR}/fake_process.cpp
  ${PROJECT_SOURCE_DIR}/platform/linux/faults.cpp ${PROJECT_SOURCE_DIR}/platform/linux/processor.cpp)
target_include_directories(randtable_fake_process PUBLIC ${PROJECT_SOURCE_DIR})
