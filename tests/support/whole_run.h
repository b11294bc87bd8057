// Runs the whole program inside the calling process, from the start-up through the dialogue and
// the number table to the exit sequence, over the in-memory handles and the stand-in process
// side: a chosen input, tick count and output handle, and every system write recorded.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace randtable::fake {

struct WholeRun {
  std::string input;
  std::size_t chunkSize = 256;    // the input is handed out in chunks of this many bytes
  std::uint32_t ticks = 0;        // the tick count the program reads
  bool device = false;            // standard output is a device
  std::int32_t failingWrite = 0;  // the number of the one write that fails (0 for none)
};

// Runs the program once from the state of a fresh process and returns its exit code. The writes
// of standard output and standard error stay in At(1) and At(2) until the next Reset.
std::uint32_t RunWholeProgram(const WholeRun& run);

}  // namespace randtable::fake
