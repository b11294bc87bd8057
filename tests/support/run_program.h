// Runs the built randtable binary on real pipes, files, devices, closed descriptors and a
// pseudo-terminal, and collects what it wrote and how it ended.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace randtable::e2e {

// The path of the binary under test.
const char* BinaryPath();

enum class Source { Pipe, File, Closed, Directory, NonBlockingPipe };
enum class Sink { Pipe, File, DevNull, DevFull, Closed };

struct Launch {
  std::string input;
  Source source = Source::Pipe;
  Sink sink = Sink::Pipe;
  std::string binary = BinaryPath();
  // Command words put before the binary (for example a tracer); empty for none.
  std::vector<std::string> prefix;
};

struct Outcome {
  std::string output;  // what reached standard output (pipe or file), else empty
  int exitCode = -1;   // -1 when a signal ended the process
  int signal = 0;
  // The boot-time clock in milliseconds just before the start and just after the end.
  std::uint32_t ticksBefore = 0;
  std::uint32_t ticksAfter = 0;
};

Outcome RunProgram(const Launch& launch);

// Convenience: answers through a pipe, output through a pipe.
Outcome RunPiped(const std::string& input);

// The boot-time clock in milliseconds, low 32 bits: the program's tick count.
std::uint32_t BootTicks();

// A run on a pseudo-terminal. `converse` gets the terminal's master side: it may wait for
// output and type answers. Returns everything read from the terminal and the exit status.
struct Terminal {
  int master = -1;
  std::string seen;
  // Reads until `text` has appeared in `seen` (or times out after 10 s); false on time-out.
  bool WaitFor(const std::string& text);
  void Type(const std::string& bytes) const;
};
Outcome RunOnTerminal(const std::function<void(Terminal&)>& converse, const Launch& launch = {});

// A scratch file path, removed at exit of the test process.
std::string ScratchPath(const std::string& name);

}  // namespace randtable::e2e
