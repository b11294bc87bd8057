// Runs the program under test (or a tool) once with chosen standard handles: pipes, files,
// devices, closed descriptors, a directory or a pseudo-terminal. Safe from several threads at a
// time: posix_spawn, descriptors that no other child inherits, and one poll loop that feeds the
// input and collects standard output and standard error. Reports how the process ended, its wall
// and processor time, the boot-time clock around the run and, on request, its peak memory.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace randtable::e2e {

// The path of the binary under test.
const char* BinaryPath();

// The words that run a binary of the build on this machine (an emulator for a cross build);
// empty when it runs as it is.
const std::vector<std::string>& Emulator();

enum class Source { Pipe, NonBlockingPipe, File, Closed, Directory };
// NonBlockingPipe: a pipe of one page that is non-blocking on the program's side, as a parent
// that shares its pipe with other processes may leave it.
enum class Sink { Pipe, NonBlockingPipe, File, DevNull, DevFull, Closed };

struct Launch {
  std::string input;
  Source source = Source::Pipe;
  Sink sink = Sink::Pipe;
  // The command: `prefix`, then the emulator's words when `emulated`, then `binary` and its
  // `arguments`. A prefix is a host tool put before the program, such as a tracer.
  std::vector<std::string> prefix;
  std::string binary = BinaryPath();
  std::vector<std::string> arguments;
  bool emulated = true;  // false for a binary that is not of the build, such as a shell
  // Pipe input only: the last `holdBack` bytes are written only once the program has taken all
  // the bytes before them and waits for more (in a read, or in a poll where the input is
  // non-blocking); its peak memory is sampled just then.
  std::size_t holdBack = 0;
  // Pipe input with `holdBack` only: called with the program's process id once it waits for the
  // held-back bytes, just before they are written.
  std::function<void(int pid)> whenWaiting;
  // Pipe output only: when set, the pipe is read 1000 bytes at a time, a slow reader, and this is
  // called with the program's process id before each read that finds bytes waiting.
  std::function<void(int pid)> beforeEachRead;
  // Pipe output only: the reading end is closed once this many bytes have arrived.
  std::size_t readOutputUpTo = static_cast<std::size_t>(-1);
  // Pipe output only: nothing is read from the pipe until the program is seen waiting in a poll
  // with bytes in the pipe, that is, until a write has found the pipe full.
  bool readOutputOnceFull = false;
  // The process is killed after this long; `killed` then tells.
  int timeLimitMs = 120000;
};

struct Outcome {
  std::string output;  // standard output (pipe or file), or all that the terminal showed
  std::string errors;  // standard error (not on a terminal)
  int exitCode = -1;   // -1 when a signal ended the process
  int signal = 0;
  bool killed = false;
  // The peak resident set size (VmHWM) in kilobytes when the held-back input was due; 0 without.
  long peakKilobytes = 0;
  double seconds = 0;     // wall time from the start to the end
  double cpuSeconds = 0;  // user and system time of the process
  // The boot-time clock in milliseconds just before the start and just after the end.
  std::uint32_t ticksBefore = 0;
  std::uint32_t ticksAfter = 0;
};

Outcome RunProgram(const Launch& launch);

// Convenience: answers through a pipe, output through a pipe.
Outcome RunPiped(const std::string& input);

// What a host tool writes to standard output, run with the given words and no input.
std::string ToolOutput(const std::vector<std::string>& words);

// The boot-time clock in milliseconds, low 32 bits: the program's tick count.
std::uint32_t BootTicks();

// A run on a pseudo-terminal, the program's controlling terminal and all three of its standard
// handles. `converse` gets the terminal's master side: it may wait for output and type answers.
struct Terminal {
  int master = -1;
  int pid = -1;  // the process started (the prefix's, where the launch has one)
  std::string seen;
  // Reads until `text` has appeared in `seen`. Fails, showing `text` and what the program wrote
  // since the last text waited for, as soon as the program waits for input without having written
  // it, or has ended, or after 30 s. After a failure the run ends at once: the program is killed.
  testing::AssertionResult WaitFor(const std::string& text);
  void Type(const std::string& bytes);

  // When the program last wrote or was typed to; where the last text waited for ended in `seen`.
  std::chrono::steady_clock::time_point lastActivity = std::chrono::steady_clock::now();
  std::size_t waitedUpTo = 0;
  bool ended = false;   // the program's side of the terminal is closed
  bool gaveUp = false;  // a WaitFor failed
};
Outcome RunOnTerminal(const std::function<void(Terminal&)>& converse, const Launch& launch = {});

// A path in the test process's scratch folder, which is removed with all in it at exit.
std::string ScratchPath(const std::string& name);

}  // namespace randtable::e2e
