// Handles for the benchmarks: writes are counted and dropped, reads see end of input. Nothing is
// allocated, so a benchmark that writes through it measures the program's own code alone.
#pragma once

#include <cstdint>

namespace randtable::bench {

struct SinkCounts {
  std::int64_t writes = 0;
  std::int64_t bytes = 0;
  std::int32_t largestWrite = 0;
};

// Counts of all writes since the last ResetSink.
const SinkCounts& Sink();

// Clears the counts; `device` decides whether the handles test as character devices.
void ResetSink(bool device);

}  // namespace randtable::bench
