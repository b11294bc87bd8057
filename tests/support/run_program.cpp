/*
 * Starts the binary in a forked child whose standard descriptors have been redirected, feeds it
 * input, gathers its output and records its exit status with the clock before and after.
 * RunProgram sets up pipes or scratch files before the fork, the Redirect functions and Exec act
 * in the child, and the parent then reads, waits and cleans up in that order. RunOnTerminal does
 * the same over a pseudo-terminal, where the caller's function holds the conversation. Closing
 * unused pipe ends on both sides is what lets each reader see the end of its data.
 */
#include "tests/support/run_program.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <thread>

#ifndef RANDTABLE_BINARY
#error "RANDTABLE_BINARY must name the binary under test"
#endif
// Words put before the binary, blank-separated: the emulator of a cross build (such as
// qemu-aarch64), since a process under qemu-user cannot start another foreign binary itself.
#ifndef RANDTABLE_EMULATOR
#define RANDTABLE_EMULATOR ""
#endif

namespace randtable::e2e {
namespace {

std::string ReadAll(int fd) {
  std::string all;
  char chunk[65536];
  for (;;) {
    const ssize_t got = read(fd, chunk, sizeof chunk);
    if (got > 0) {
      all.append(chunk, static_cast<std::size_t>(got));
    } else if (got < 0 && errno == EINTR) {
      continue;
    } else {
      // End of file and a failed read both end the loop, with the bytes gathered so far.
      return all;
    }
  }
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

void Check(bool ok, const char* what) {
  // errno must still be that of the failed call, so the check goes directly after it.
  if (!ok) throw std::runtime_error(std::string(what) + ": " + std::strerror(errno));
}

// A write to a pipe whose reader has gone fails with EPIPE instead of ending the test process:
// the feeder may still be writing when the program has already ended.
void IgnoreBrokenPipes() {
  static const bool done = [] {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGPIPE, &ignore, nullptr);
    return true;
  }();
  (void)done;
}

// Descriptors 0 to 2 open (on /dev/null where they were closed), so that the pipes and files made
// for a run never take their numbers.
void EnsureStandardDescriptors() {
  IgnoreBrokenPipes();
  for (int fd = 0; fd <= 2; ++fd) {
    if (fcntl(fd, F_GETFD) >= 0) continue;
    // open takes the lowest free number, which is fd itself because the lower ones are open by
    // now.
    const int opened = open("/dev/null", O_RDWR);
    if (opened != fd && opened >= 0) {
      dup2(opened, fd);
      close(opened);
    }
  }
}

// In the child: the program starts with the default action for SIGPIPE, whatever the test does.
[[noreturn]] void Exec(const Launch& launch) {
  // An ignored signal stays ignored across execv, so the program would otherwise inherit the
  // test's setting.
  signal(SIGPIPE, SIG_DFL);
  std::vector<std::string> words = launch.prefix;
  std::istringstream emulator(RANDTABLE_EMULATOR);
  for (std::string word; emulator >> word;) words.push_back(word);
  words.push_back(launch.binary);
  std::vector<char*> argv;
  argv.reserve(words.size() + 1);
  // These pointers go into the strings of words, so words must not change from here on.
  for (auto& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  // execv searches no PATH: the first word, from the prefix, the emulator or the binary, must be a
  // path.
  execv(argv[0], argv.data());
  // Reached only when execv fails; _exit skips the exit handlers and stream buffers copied from
  // the test process.
  _exit(127);
}

// In the child: descriptor `fd` open on `path`.
void OpenAs(int fd, const char* path, int flags) {
  const int opened = open(path, flags);
  // The new number differs from fd, since the standard descriptors were filled before the fork;
  // the close below therefore leaves fd open.
  dup2(opened, fd);
  close(opened);
}

// In the child: standard input from the chosen source.
void RedirectInput(Source source, const int (&inPipe)[2], const std::string& inputPath) {
  switch (source) {
    case Source::Pipe:
    case Source::NonBlockingPipe:
      dup2(inPipe[0], 0);
      close(inPipe[0]);
      // A write end left open in the child would keep the program from ever seeing the end of its
      // input.
      close(inPipe[1]);
      // The flag belongs to the read end alone, so the feeder's writes still block.
      if (source == Source::NonBlockingPipe) fcntl(0, F_SETFL, O_NONBLOCK);
      break;
    case Source::File:
      OpenAs(0, inputPath.c_str(), O_RDONLY);
      break;
    case Source::Directory:
      OpenAs(0, "/", O_RDONLY | O_DIRECTORY);
      break;
    case Source::Closed:
      close(0);
      break;
  }
}

// In the child: standard output to the chosen sink.
void RedirectOutput(Sink sink, const int (&outPipe)[2], const std::string& outputPath) {
  switch (sink) {
    case Sink::Pipe:
      dup2(outPipe[1], 1);
      close(outPipe[0]);
      close(outPipe[1]);
      break;
    case Sink::File:
      // No O_CREAT is needed: RunProgram creates the empty file before the fork.
      OpenAs(1, outputPath.c_str(), O_WRONLY | O_TRUNC);
      break;
    case Sink::DevNull:
      OpenAs(1, "/dev/null", O_WRONLY);
      break;
    case Sink::DevFull:
      OpenAs(1, "/dev/full", O_WRONLY);
      break;
    case Sink::Closed:
      close(1);
      break;
  }
}

void Finish(pid_t child, Outcome& outcome) {
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  // Taken as soon as the wait returns, before joining the feeder or reading a file can add time.
  outcome.ticksAfter = BootTicks();
  if (WIFEXITED(status)) {
    outcome.exitCode = WEXITSTATUS(status);
  } else if (WIFSIGNALED(status)) {
    outcome.signal = WTERMSIG(status);
  }
}

}  // namespace

const char* BinaryPath() { return RANDTABLE_BINARY; }

std::uint32_t BootTicks() {
  timespec now{};
  clock_gettime(CLOCK_BOOTTIME, &now);
  // The cast keeps the low 32 bits, so the count wraps after about 49.7 days. 5 s and 250000000 ns
  // give 5250.
  return static_cast<std::uint32_t>(static_cast<std::uint64_t>(now.tv_sec) * 1000U +
                                    static_cast<std::uint64_t>(now.tv_nsec) / 1000000U);
}

std::string ScratchPath(const std::string& name) {
  // The folder is made on the first call and shared by later ones. mkdtemp writes the final name
  // into pattern, which must therefore be a writable array.
  static const std::string folder = [] {
    char pattern[] = "/tmp/randtable-test-XXXXXX";
    const char* made = mkdtemp(pattern);
    Check(made != nullptr, "mkdtemp");
    return std::string(made);
  }();
  return folder + "/" + name;
}

Outcome RunProgram(const Launch& launch) {
  EnsureStandardDescriptors();
  static int serial = 0;
  const std::string tag = std::to_string(getpid()) + "-" + std::to_string(++serial);
  const std::string inputPath = ScratchPath("input-" + tag);
  const std::string outputPath = ScratchPath("output-" + tag);

  int inPipe[2] = {-1, -1};
  int outPipe[2] = {-1, -1};
  if (launch.source == Source::Pipe || launch.source == Source::NonBlockingPipe) {
    Check(pipe(inPipe) == 0, "pipe");
  }
  if (launch.source == Source::File) WriteFile(inputPath, launch.input);
  if (launch.sink == Sink::Pipe) Check(pipe(outPipe) == 0, "pipe");
  if (launch.sink == Sink::File) WriteFile(outputPath, "");

  Outcome outcome;
  outcome.ticksBefore = BootTicks();
  const pid_t child = fork();
  Check(child >= 0, "fork");
  if (child == 0) {
    RedirectInput(launch.source, inPipe, inputPath);
    RedirectOutput(launch.sink, outPipe, outputPath);
    Exec(launch);
  }

  std::thread feeder;
  if (inPipe[0] >= 0) {
    // With this copy open, a write after the program's end could block for good instead of failing
    // with EPIPE.
    close(inPipe[0]);
    const int writeEnd = inPipe[1];
    // Feeding needs its own thread: with input larger than the pipe's buffer, the parent would
    // block here while the program blocks on output that nobody reads.
    feeder = std::thread([writeEnd, &launch] {
      std::size_t done = 0;
      while (done < launch.input.size()) {
        const ssize_t put = write(writeEnd, launch.input.data() + done, launch.input.size() - done);
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) break;  // EPIPE: the program has stopped reading
        done += static_cast<std::size_t>(put);
      }
      close(writeEnd);
    });
  }
  if (outPipe[0] >= 0) {
    // ReadAll meets the end of file only once every write end is closed, this one included.
    close(outPipe[1]);
    outcome.output = ReadAll(outPipe[0]);
    close(outPipe[0]);
  }
  // The wait comes after the reading, since a program stuck on a full output pipe would never end.
  Finish(child, outcome);
  if (feeder.joinable()) feeder.join();
  if (launch.sink == Sink::File) outcome.output = ReadFile(outputPath);
  unlink(inputPath.c_str());
  unlink(outputPath.c_str());
  return outcome;
}

Outcome RunPiped(const std::string& input) {
  Launch launch;
  launch.input = input;
  return RunProgram(launch);
}

bool Terminal::WaitFor(const std::string& text) {
  // One deadline covers the whole wait, so output that trickles in does not extend it.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  // Text seen earlier counts too: waiting for a prompt that has already appeared returns at once.
  while (seen.find(text) == std::string::npos) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    pollfd ready{master, POLLIN, 0};
    if (poll(&ready, 1, static_cast<int>(left.count())) <= 0) continue;
    char chunk[4096];
    const ssize_t got = read(master, chunk, sizeof chunk);
    if (got <= 0) return seen.find(text) != std::string::npos;
    seen.append(chunk, static_cast<std::size_t>(got));
  }
  return true;
}

void Terminal::Type(const std::string& bytes) const {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t put = write(master, bytes.data() + done, bytes.size() - done);
    if (put <= 0) return;
    done += static_cast<std::size_t>(put);
  }
}

Outcome RunOnTerminal(const std::function<void(Terminal&)>& converse, const Launch& launch) {
  EnsureStandardDescriptors();
  Terminal terminal;
  Outcome outcome;
  outcome.ticksBefore = BootTicks();
  const pid_t child = forkpty(&terminal.master, nullptr, nullptr, nullptr);
  Check(child >= 0, "forkpty");
  // forkpty has already put the terminal on descriptors 0 to 2, so only the prefix and binary of
  // launch matter here.
  if (child == 0) Exec(launch);
  converse(terminal);
  // Read what is left until the program closes its side.
  for (;;) {
    pollfd ready{terminal.master, POLLIN, 0};
    // Ten seconds without output also end the draining.
    if (poll(&ready, 1, 10000) <= 0) break;
    char chunk[4096];
    const ssize_t got = read(terminal.master, chunk, sizeof chunk);
    if (got <= 0) break;  // EIO once the slave side is closed
    terminal.seen.append(chunk, static_cast<std::size_t>(got));
  }
  Finish(child, outcome);
  // The master stays open until the program has ended, because closing it hangs up the terminal
  // and can end the program with SIGHUP.
  close(terminal.master);
  outcome.output = terminal.seen;
  return outcome;
}

}  // namespace randtable::e2e
