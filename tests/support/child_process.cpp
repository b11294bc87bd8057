#include "tests/support/child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <stdexcept>

#include <gtest/gtest.h>

#include "tests/support/byte_difference.h"
#include "tests/support/proc_wait.h"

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

using Clock = std::chrono::steady_clock;

void Check(bool ok, const char* what) {
  if (!ok) throw std::runtime_error(std::string(what) + ": " + std::strerror(errno));
}

// Once per test process: a write to a pipe whose reader has gone fails with EPIPE instead of
// ending the test, and descriptors 0 to 2 are open (on /dev/null when the test was started
// without them), so that no pipe made here takes one of their numbers and is overwritten by the
// spawn's dup2 of another.
void PrepareTestProcess() {
  static const bool done = [] {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGPIPE, &ignore, nullptr);
    for (int fd = 0; fd <= 2; ++fd) {
      if (fcntl(fd, F_GETFD) >= 0) continue;
      const int null = open("/dev/null", O_RDWR);
      if (null >= 0 && null != fd) {
        dup2(null, fd);
        close(null);
      }
    }
    return true;
  }();
  (void)done;
}

// An unnamed scratch file, open for reading and writing.
int ScratchFile() {
  char pattern[] = "/tmp/randtable-test-XXXXXX";
  const int fd = mkostemp(pattern, O_CLOEXEC);
  Check(fd >= 0, "mkostemp");
  unlink(pattern);
  return fd;
}

void WriteAllTo(int fd, const std::string& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t put = write(fd, bytes.data() + done, bytes.size() - done);
    if (put < 0 && errno == EINTR) continue;
    Check(put > 0, "write");
    done += static_cast<std::size_t>(put);
  }
}

std::string ReadWholeFile(int fd) {
  struct stat info {};
  Check(fstat(fd, &info) == 0, "fstat");
  std::string all(static_cast<std::size_t>(info.st_size), '\0');
  std::size_t done = 0;
  while (done < all.size()) {
    const ssize_t got = pread(fd, all.data() + done, all.size() - done, static_cast<off_t>(done));
    if (got < 0 && errno == EINTR) continue;
    Check(got > 0, "pread");
    done += static_cast<std::size_t>(got);
  }
  return all;
}

void SetNonBlocking(int fd) {
  const int flags = fcntl(fd, F_GETFL);
  Check(flags >= 0 && fcntl(fd, F_SETFL, flags | O_NONBLOCK) == 0, "fcntl");
}

// Appends what the descriptor has ready, up to `upTo` bytes in `into`; false at end of file (or,
// on a terminal, once its other side is closed).
bool Drain(int fd, std::string& into, std::size_t upTo = std::string::npos) {
  char chunk[65536];
  while (into.size() < upTo) {
    const ssize_t got = read(fd, chunk, std::min(sizeof chunk, upTo - into.size()));
    if (got > 0) {
      into.append(chunk, static_cast<std::size_t>(got));
      continue;
    }
    if (got < 0 && errno == EINTR) continue;
    return got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
  }
  return true;
}

// The peak resident set size of a running process, from /proc/PID/status, in kilobytes.
long PeakResidentKilobytes(pid_t pid) {
  const std::string status = ProcText("/proc/" + std::to_string(pid) + "/status");
  const std::size_t at = status.find("VmHWM:");
  return at == std::string::npos ? 0 : std::strtol(status.c_str() + at + 6, nullptr, 10);
}

// True while the process waits for its standard input: in a read of descriptor 0, or, where the
// input is non-blocking, in a poll of one descriptor.
bool WaitsForInput(pid_t pid) {
  const Wait wait = WaitOf("/proc/" + std::to_string(pid));
  return (wait.inRead && wait.first == 0) || (wait.inPoll && wait.second == 1);
}

// Bytes written to a pipe and not yet read from it.
int PipeBacklog(int fd) {
  int waiting = 0;
  Check(ioctl(fd, FIONREAD, &waiting) == 0, "ioctl FIONREAD");
  return waiting;
}

void CloseIf(int& fd) {
  if (fd >= 0) close(fd);
  fd = -1;
}

// A pipe whose two ends are close-on-exec.
void MakePipe(int& readEnd, int& writeEnd) {
  int ends[2];
  Check(pipe2(ends, O_CLOEXEC) == 0, "pipe2");
  readEnd = ends[0];
  writeEnd = ends[1];
}

int OpenOrThrow(const char* path, int flags) {
  const int fd = open(path, flags | O_CLOEXEC);
  Check(fd >= 0, path);
  return fd;
}

// The command words of a launch.
std::vector<std::string> Command(const Launch& launch) {
  std::vector<std::string> words = launch.prefix;
  if (launch.emulated) words.insert(words.end(), Emulator().begin(), Emulator().end());
  words.push_back(launch.binary);
  words.insert(words.end(), launch.arguments.begin(), launch.arguments.end());
  return words;
}

// posix_spawnp of the command with the given file actions, and the default action for SIGPIPE
// whatever this process does; returns the process.
pid_t Spawn(const Launch& launch, posix_spawn_file_actions_t& actions, short flags = 0) {
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t defaults;
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGPIPE);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  sigset_t none;
  sigemptyset(&none);
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setflags(
      &attributes, static_cast<short>(POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK | flags));

  std::vector<std::string> words = Command(launch);
  std::vector<char*> argv;
  argv.reserve(words.size() + 1);
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  pid_t child = -1;
  const int spawned = posix_spawnp(&child, argv[0], &actions, &attributes, argv.data(), environ);
  posix_spawnattr_destroy(&attributes);
  errno = spawned;
  Check(spawned == 0, ("posix_spawnp " + words[0]).c_str());
  return child;
}

// Waits for the process and records how it ended, its times and the clock.
void Finish(pid_t child, Clock::time_point start, Outcome& outcome) {
  int status = 0;
  rusage usage{};
  while (wait4(child, &status, 0, &usage) < 0) Check(errno == EINTR, "wait4");
  outcome.ticksAfter = BootTicks();
  outcome.seconds = std::chrono::duration<double>(Clock::now() - start).count();
  // (ru_maxrss is of no use for the peak memory: it counts the memory of this process, which the
  // child shared until it started the program.)
  outcome.cpuSeconds = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                       static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
  if (WIFEXITED(status)) outcome.exitCode = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) outcome.signal = WTERMSIG(status);
}

// One run: the descriptors of both sides, the start, the loop that feeds and collects, the end.
// Every descriptor is close-on-exec: the dup2 of the spawn gives the child its three, and no other
// child started meanwhile from another thread holds a pipe end of this one.
class ChildRunner {
 public:
  explicit ChildRunner(const Launch& launch) : launch_(launch) {}
  ChildRunner(const ChildRunner&) = delete;
  ChildRunner& operator=(const ChildRunner&) = delete;
  ~ChildRunner() {
    for (int* fd : {&childInput_, &inputWrite_, &outputRead_, &childOutput_, &outputFile_,
                    &errorRead_, &childErrors_}) {
      CloseIf(*fd);
    }
  }

  Outcome Run() {
    OpenInput();
    OpenOutput();
    MakePipe(errorRead_, childErrors_);
    SetNonBlocking(errorRead_);
    Start();
    feedUpTo_ = launch_.input.size() - std::min(launch_.holdBack, launch_.input.size());
    sampled_ = launch_.holdBack == 0;
    while (outputRead_ >= 0 || errorRead_ >= 0) Pump();
    CloseIf(inputWrite_);
    Finish(child_, start_, end_);
    if (outputFile_ >= 0) end_.output = ReadWholeFile(outputFile_);
    return end_;
  }

 private:
  [[nodiscard]] bool PipeInput() const {
    return launch_.source == Source::Pipe || launch_.source == Source::NonBlockingPipe;
  }

  void OpenInput() {
    switch (launch_.source) {
      case Source::Pipe:
      case Source::NonBlockingPipe:
        MakePipe(childInput_, inputWrite_);
        if (launch_.source == Source::NonBlockingPipe) SetNonBlocking(childInput_);
        SetNonBlocking(inputWrite_);
        break;
      case Source::File:
        childInput_ = ScratchFile();
        WriteAllTo(childInput_, launch_.input);
        Check(lseek(childInput_, 0, SEEK_SET) == 0, "lseek");
        break;
      case Source::Directory:
        childInput_ = OpenOrThrow("/", O_RDONLY | O_DIRECTORY);
        break;
      case Source::Closed:
        break;
    }
  }

  void OpenOutput() {
    switch (launch_.sink) {
      case Sink::Pipe:
      case Sink::NonBlockingPipe:
        MakePipe(outputRead_, childOutput_);
        SetNonBlocking(outputRead_);
        if (launch_.sink == Sink::NonBlockingPipe) {
          Check(fcntl(childOutput_, F_SETPIPE_SZ, 4096) > 0, "fcntl F_SETPIPE_SZ");
          SetNonBlocking(childOutput_);
        }
        break;
      case Sink::File:
        outputFile_ = ScratchFile();
        childOutput_ = dup(outputFile_);
        Check(childOutput_ >= 0 && fcntl(childOutput_, F_SETFD, FD_CLOEXEC) == 0, "dup");
        break;
      case Sink::DevNull:
        childOutput_ = OpenOrThrow("/dev/null", O_WRONLY);
        break;
      case Sink::DevFull:
        childOutput_ = OpenOrThrow("/dev/full", O_WRONLY);
        break;
      case Sink::Closed:
        break;
    }
  }

  void Start() {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (childInput_ >= 0) {
      posix_spawn_file_actions_adddup2(&actions, childInput_, 0);
    } else {
      posix_spawn_file_actions_addclose(&actions, 0);
    }
    if (childOutput_ >= 0) {
      posix_spawn_file_actions_adddup2(&actions, childOutput_, 1);
    } else {
      posix_spawn_file_actions_addclose(&actions, 1);
    }
    posix_spawn_file_actions_adddup2(&actions, childErrors_, 2);
    start_ = Clock::now();
    end_.ticksBefore = BootTicks();
    try {
      child_ = Spawn(launch_, actions);
    } catch (...) {
      posix_spawn_file_actions_destroy(&actions);
      throw;
    }
    posix_spawn_file_actions_destroy(&actions);
    CloseIf(childInput_);
    CloseIf(childOutput_);
    CloseIf(childErrors_);
  }

  // One round of the loop: wait until something can be done, then feed and collect.
  void Pump() {
    KillAtTheTimeLimit();
    if (inputWrite_ >= 0) Feed();
    const bool reading = OutputIsDue();
    std::vector<pollfd> watch;
    if (inputWrite_ >= 0 && fed_ < feedUpTo_) watch.push_back({inputWrite_, POLLOUT, 0});
    if (reading) watch.push_back({outputRead_, POLLIN, 0});
    if (errorRead_ >= 0) watch.push_back({errorRead_, POLLIN, 0});
    // Until the held-back input is due, or while the output waits to be found full, look again
    // soon whether the program waits.
    const bool watching =
        (inputWrite_ >= 0 && !sampled_ && fed_ == feedUpTo_) || (outputRead_ >= 0 && !reading);
    if (poll(watch.data(), watch.size(), watching ? 5 : 1000) < 0 && errno != EINTR)
      Check(false, "poll");
    if (inputWrite_ >= 0) Feed();
    if (reading) Collect();
    if (errorRead_ >= 0 && !Drain(errorRead_, end_.errors)) CloseIf(errorRead_);
  }

  void KillAtTheTimeLimit() {
    if (end_.killed || Clock::now() < start_ + std::chrono::milliseconds(launch_.timeLimitMs))
      return;
    kill(child_, SIGKILL);
    end_.killed = true;
  }

  // Whether the output pipe is to be read now. With readOutputOnceFull it is read once the
  // program waits for room in it, or once it has ended (its standard error has closed) without
  // ever waiting.
  bool OutputIsDue() {
    if (outputRead_ < 0) return false;
    if (!launch_.readOutputOnceFull || outputFull_) return true;
    outputFull_ = errorRead_ < 0 || (PipeBacklog(outputRead_) > 0 &&
                                     WaitOf("/proc/" + std::to_string(child_)).inPoll);
    return outputFull_;
  }

  // Reads the output pipe, and closes it at its end or once readOutputUpTo bytes have come.
  void Collect() {
    const bool open = ReadOutput();
    if (!open || end_.output.size() >= launch_.readOutputUpTo) {
      if (end_.output.size() > launch_.readOutputUpTo) end_.output.resize(launch_.readOutputUpTo);
      CloseIf(outputRead_);
    }
  }

  void Feed() {
    while (fed_ < feedUpTo_) {
      const ssize_t put = write(inputWrite_, launch_.input.data() + fed_, feedUpTo_ - fed_);
      if (put > 0) {
        fed_ += static_cast<std::size_t>(put);
      } else if (put < 0 && errno == EINTR) {
        continue;
      } else {
        if (put < 0 && errno != EAGAIN) {  // EPIPE: the program stopped reading
          fed_ = feedUpTo_ = launch_.input.size();
          sampled_ = true;
        }
        break;
      }
    }
    if (!sampled_ && fed_ == feedUpTo_ && PipeBacklog(inputWrite_) == 0 && WaitsForInput(child_)) {
      // The program has taken every byte so far and waits for more: it holds at most one buffer
      // of the input now.
      end_.peakKilobytes = PeakResidentKilobytes(child_);
      if (launch_.whenWaiting) launch_.whenWaiting(child_);
      sampled_ = true;
      feedUpTo_ = launch_.input.size();
    }
    if (sampled_ && fed_ == launch_.input.size()) CloseIf(inputWrite_);
  }

  // Appends what the output pipe has ready, or one slow reader's piece of it; false at end of file.
  bool ReadOutput() {
    return launch_.beforeEachRead ? ReadPiece()
                                  : Drain(outputRead_, end_.output, launch_.readOutputUpTo);
  }

  // One read of at most 1000 bytes of the output, after the launch's hook when bytes wait; false
  // at end of file.
  bool ReadPiece() {
    if (PipeBacklog(outputRead_) > 0) launch_.beforeEachRead(child_);
    char piece[1000];
    for (;;) {
      const ssize_t got = read(outputRead_, piece, sizeof piece);
      if (got > 0) {
        end_.output.append(piece, static_cast<std::size_t>(got));
        return true;
      }
      if (got < 0 && errno == EINTR) continue;
      return got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
    }
  }

  const Launch& launch_;
  Outcome end_;
  pid_t child_ = -1;
  Clock::time_point start_;
  bool outputFull_ = false;  // readOutputOnceFull: the program was seen waiting on a full pipe
  int childInput_ = -1;      // the program's standard input, until the start
  int inputWrite_ = -1;      // this side of an input pipe
  int childOutput_ = -1;     // the program's standard output, until the start
  int outputRead_ = -1;      // this side of an output pipe
  int outputFile_ = -1;      // an output file, read after the end
  int childErrors_ = -1;     // the program's standard error, until the start
  int errorRead_ = -1;
  std::size_t fed_ = 0;
  std::size_t feedUpTo_ = 0;  // the bytes to write before the peak memory is sampled
  bool sampled_ = true;
};

}  // namespace

const char* BinaryPath() { return RANDTABLE_BINARY; }

const std::vector<std::string>& Emulator() {
  static const std::vector<std::string> words = [] {
    std::vector<std::string> given;
    std::istringstream blankSeparated(RANDTABLE_EMULATOR);
    for (std::string word; blankSeparated >> word;) given.push_back(word);
    return given;
  }();
  return words;
}

std::uint32_t BootTicks() {
  timespec now{};
  clock_gettime(CLOCK_BOOTTIME, &now);
  return static_cast<std::uint32_t>(static_cast<std::uint64_t>(now.tv_sec) * 1000U +
                                    static_cast<std::uint64_t>(now.tv_nsec) / 1000000U);
}

namespace {

// This test process's scratch folder, made at the first use.
const std::string& ScratchFolder() {
  static const std::string folder = [] {
    char pattern[] = "/tmp/randtable-test-XXXXXX";
    Check(mkdtemp(pattern) != nullptr, "mkdtemp");
    return std::string(pattern);
  }();
  return folder;
}

}  // namespace

std::string ScratchPath(const std::string& name) {
  // Made before the handler that removes it is registered, the folder outlives the handler.
  static const bool removedAtExit = [] {
    ScratchFolder();
    std::atexit([] {
      std::error_code ignored;
      std::filesystem::remove_all(ScratchFolder(), ignored);
    });
    return true;
  }();
  (void)removedAtExit;
  return ScratchFolder() + "/" + name;
}

Outcome RunProgram(const Launch& launch) {
  PrepareTestProcess();
  return ChildRunner(launch).Run();
}

Outcome RunPiped(const std::string& input) {
  Launch launch;
  launch.input = input;
  return RunProgram(launch);
}

std::string ToolOutput(const std::vector<std::string>& words) {
  Launch launch;
  launch.binary = words.at(0);
  launch.arguments.assign(words.begin() + 1, words.end());
  launch.emulated = false;
  launch.source = Source::File;
  return RunProgram(launch).output;
}

namespace {

// How long the terminal must stay quiet (no output, nothing typed) before a program found
// waiting is taken to wait for input: long enough for the terminal to pass on what was typed.
// Where the program is seen in a read of its standard input, a short time; where only every
// process of its tree is seen asleep (Wine's console, an emulator), longer.
constexpr std::chrono::milliseconds SettleOfARead{500};
constexpr std::chrono::milliseconds SettleAsleep{2000};

enum class Progress { MayWrite, Ended, WaitsForInput };

// Whether a program on the terminal may still write without being typed to.
Progress ProgressOf(const Terminal& terminal) {
  if (terminal.ended) return Progress::Ended;
  const auto quiet = Clock::now() - terminal.lastActivity;
  if (quiet < SettleOfARead) return Progress::MayWrite;
  const char state = StateOf("/proc/" + std::to_string(terminal.pid));
  if (state == 'Z' || state == '\0') return Progress::Ended;
  for (const int process : ProcessTree(terminal.pid)) {
    const Wait wait = WaitOf("/proc/" + std::to_string(process));
    if (wait.inRead && wait.first == 0) return Progress::WaitsForInput;
  }
  if (quiet >= SettleAsleep && TreeAsleep(terminal.pid)) return Progress::WaitsForInput;
  return Progress::MayWrite;
}

// Reads what the terminal has for up to `wait`, noting the time of any output and the end.
void ReadTerminal(Terminal& terminal, std::chrono::milliseconds wait) {
  pollfd ready{terminal.master, POLLIN, 0};
  if (poll(&ready, 1, static_cast<int>(wait.count())) <= 0) return;
  const std::size_t before = terminal.seen.size();
  if (!Drain(terminal.master, terminal.seen)) terminal.ended = true;
  if (terminal.seen.size() != before) terminal.lastActivity = Clock::now();
}

}  // namespace

testing::AssertionResult Terminal::WaitFor(const std::string& text) {
  const auto deadline = Clock::now() + std::chrono::seconds(30);
  for (;;) {
    const std::size_t at = seen.find(text);
    if (at != std::string::npos) {
      waitedUpTo = std::max(waitedUpTo, at + text.size());
      return testing::AssertionSuccess();
    }
    const Progress progress = ProgressOf(*this);
    const char* why = progress == Progress::Ended           ? "the program has ended"
                      : progress == Progress::WaitsForInput ? "the program waits for input"
                      : Clock::now() >= deadline            ? "30 s have passed"
                                                            : nullptr;
    if (why != nullptr) {
      // What came just before the program stopped may not have been read yet.
      ReadTerminal(*this, std::chrono::milliseconds(0));
      if (seen.find(text) != std::string::npos) continue;
      gaveUp = true;
      return testing::AssertionFailure() << why << " and it has not written " << Printable(text)
                                         << ".\nWritten since the last text waited for: "
                                         << Printable(std::string_view(seen).substr(waitedUpTo));
    }
    ReadTerminal(*this, std::chrono::milliseconds(50));
  }
}

void Terminal::Type(const std::string& bytes) {
  lastActivity = Clock::now();
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t put = write(master, bytes.data() + done, bytes.size() - done);
    if (put < 0 && errno == EINTR) continue;
    if (put < 0 && errno == EAGAIN) {
      pollfd ready{master, POLLOUT, 0};
      poll(&ready, 1, 1000);
      continue;
    }
    if (put <= 0) return;
    done += static_cast<std::size_t>(put);
  }
}

Outcome RunOnTerminal(const std::function<void(Terminal&)>& converse, const Launch& launch) {
  PrepareTestProcess();
  Terminal terminal;
  terminal.master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (terminal.master < 0 && (errno == ENODEV || errno == ENOENT)) {
    // A build root without /dev/pts (a package build's chroot) has no pseudo-terminals: the test
    // is skipped, and the thrown assertion ends it without a failure of its own.
    const std::string reason = std::string("no pseudo-terminal here (posix_openpt: ") +
                               std::strerror(errno) + "; is /dev/pts mounted?)";
    [&reason] { GTEST_SKIP() << reason; }();
    throw testing::AssertionException(testing::TestPartResult(testing::TestPartResult::kSkip,
                                                              __FILE__, __LINE__, reason.c_str()));
  }
  Check(terminal.master >= 0, "posix_openpt");
  char slave[128];
  Check(grantpt(terminal.master) == 0 && unlockpt(terminal.master) == 0 &&
            ptsname_r(terminal.master, slave, sizeof slave) == 0,
        "pseudo-terminal");
  SetNonBlocking(terminal.master);

  // The child leaves the test's controlling terminal (setsid) and then opens the pseudo-terminal,
  // which so becomes its controlling terminal: the program runs as at an interactive shell.
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, slave, O_RDWR, 0);
  posix_spawn_file_actions_adddup2(&actions, 0, 1);
  posix_spawn_file_actions_adddup2(&actions, 0, 2);
  Outcome outcome;
  const Clock::time_point start = Clock::now();
  outcome.ticksBefore = BootTicks();
  pid_t child = -1;
  try {
    child = Spawn(launch, actions, POSIX_SPAWN_SETSID);
  } catch (...) {
    posix_spawn_file_actions_destroy(&actions);
    close(terminal.master);
    throw;
  }
  posix_spawn_file_actions_destroy(&actions);

  terminal.pid = child;
  terminal.lastActivity = Clock::now();
  converse(terminal);
  // Read what is left until the program closes its side (EIO). A program that waits for input
  // now waits for an answer that will not come, as does one after a failed wait, and one still
  // running after a minute without output has hung: it is killed.
  while (!terminal.ended) {
    const Progress progress = ProgressOf(terminal);
    if (progress == Progress::Ended) break;
    if (terminal.gaveUp || progress == Progress::WaitsForInput ||
        Clock::now() - terminal.lastActivity >= std::chrono::minutes(1)) {
      ReadTerminal(terminal, std::chrono::milliseconds(0));
      kill(child, SIGKILL);
      outcome.killed = true;
      break;
    }
    ReadTerminal(terminal, std::chrono::milliseconds(50));
  }
  Finish(child, start, outcome);
  Drain(terminal.master, terminal.seen);  // what an ended program wrote last
  close(terminal.master);
  outcome.output = terminal.seen;
  return outcome;
}

}  // namespace randtable::e2e
