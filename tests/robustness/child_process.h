// Runs the built program once with chosen standard handles, safely from several threads at a
// time: posix_spawn, descriptors that no other child inherits, and one poll loop that feeds the
// input and collects standard output and standard error. Reports how the process ended, its wall
// time and its peak resident memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace randtable::robustness {

enum class InputFrom { Pipe, File, Directory };
enum class OutputTo { Pipe, File, DevNull };

struct ChildRun {
  std::string input;
  InputFrom from = InputFrom::Pipe;
  OutputTo to = OutputTo::Pipe;
  // Pipe input only: the program's end of the pipe is non-blocking, and nothing is written to it
  // before this many milliseconds have passed.
  bool nonBlockingInput = false;
  int inputDelayMs = 0;
  // Pipe input only: the last `holdBack` bytes are written only once the program has taken all
  // the bytes before them from the pipe; its peak resident memory is sampled just then.
  std::size_t holdBack = 0;
  // Pipe output only: the reading end is closed once this many bytes have arrived.
  std::size_t readOutputUpTo = static_cast<std::size_t>(-1);
  // The process is killed after this long; `killed` then tells.
  int timeLimitMs = 120000;
};

struct ChildEnd {
  std::string output;  // standard output (pipe or file)
  std::string errors;  // standard error
  int exitCode = -1;   // -1 when a signal ended the process
  int signal = 0;
  bool killed = false;
  // The program's peak resident set size (VmHWM) when the held-back input was due; 0 without.
  long peakKilobytes = 0;
  double seconds = 0;     // wall time from the start to the end
  double cpuSeconds = 0;  // user and system time of the process
  // The boot-time clock in milliseconds just before the start and just after the end.
  std::uint32_t ticksBefore = 0;
  std::uint32_t ticksAfter = 0;
};

// Runs the program under test.
ChildEnd RunChild(const ChildRun& run);

}  // namespace randtable::robustness
