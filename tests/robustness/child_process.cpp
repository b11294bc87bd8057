#include "tests/robustness/child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <thread>
#include <vector>

#include "tests/support/run_program.h"

namespace randtable::robustness {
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
  char pattern[] = "/tmp/randtable-robust-XXXXXX";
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

// Appends what the descriptor has ready; false at end of file.
bool Drain(int fd, std::string& into) {
  char chunk[65536];
  for (;;) {
    const ssize_t got = read(fd, chunk, sizeof chunk);
    if (got > 0) {
      into.append(chunk, static_cast<std::size_t>(got));
      continue;
    }
    if (got < 0 && errno == EINTR) continue;
    return got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
  }
}

// The peak resident set size of a running process, from /proc/PID/status, in kilobytes.
long PeakResidentKilobytes(pid_t pid) {
  const std::string path = "/proc/" + std::to_string(pid) + "/status";
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return 0;
  std::string status;
  Drain(fd, status);
  close(fd);
  const std::size_t at = status.find("VmHWM:");
  return at == std::string::npos ? 0 : std::strtol(status.c_str() + at + 6, nullptr, 10);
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

// One run: the descriptors of both sides, the start, the loop that feeds and collects, the end.
// Every descriptor is close-on-exec: the dup2 of the spawn gives the child its three, and no other
// child started meanwhile from another thread holds a pipe end of this one.
class ChildRunner {
 public:
  explicit ChildRunner(const ChildRun& run) : run_(run) {}
  ChildRunner(const ChildRunner&) = delete;
  ChildRunner& operator=(const ChildRunner&) = delete;
  ~ChildRunner() {
    for (int* fd : {&childInput_, &inputWrite_, &outputRead_, &childOutput_, &outputFile_,
                    &errorRead_, &childErrors_}) {
      CloseIf(*fd);
    }
  }

  ChildEnd Run() {
    OpenInput();
    OpenOutput();
    MakePipe(errorRead_, childErrors_);
    SetNonBlocking(errorRead_);
    Spawn();
    feedUpTo_ = run_.input.size() - std::min(run_.holdBack, run_.input.size());
    sampled_ = run_.holdBack == 0;
    while (outputRead_ >= 0 || errorRead_ >= 0) Pump();
    CloseIf(inputWrite_);
    Finish();
    return end_;
  }

 private:
  void OpenInput() {
    switch (run_.from) {
      case InputFrom::Pipe:
        MakePipe(childInput_, inputWrite_);
        if (run_.nonBlockingInput) SetNonBlocking(childInput_);
        SetNonBlocking(inputWrite_);
        break;
      case InputFrom::File:
        childInput_ = ScratchFile();
        WriteAllTo(childInput_, run_.input);
        Check(lseek(childInput_, 0, SEEK_SET) == 0, "lseek");
        break;
      case InputFrom::Directory:
        childInput_ = open("/", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        Check(childInput_ >= 0, "open /");
        break;
    }
  }

  void OpenOutput() {
    switch (run_.to) {
      case OutputTo::Pipe:
        MakePipe(outputRead_, childOutput_);
        SetNonBlocking(outputRead_);
        break;
      case OutputTo::File:
        outputFile_ = ScratchFile();
        childOutput_ = dup(outputFile_);
        Check(childOutput_ >= 0 && fcntl(childOutput_, F_SETFD, FD_CLOEXEC) == 0, "dup");
        break;
      case OutputTo::DevNull:
        childOutput_ = open("/dev/null", O_WRONLY | O_CLOEXEC);
        Check(childOutput_ >= 0, "open /dev/null");
        break;
    }
  }

  void Spawn() {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, childInput_, 0);
    posix_spawn_file_actions_adddup2(&actions, childOutput_, 1);
    posix_spawn_file_actions_adddup2(&actions, childErrors_, 2);

    // The program starts with the default action for SIGPIPE, whatever this process does.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);

    std::string binary = e2e::BinaryPath();
    char* argv[] = {binary.data(), nullptr};
    start_ = Clock::now();
    end_.ticksBefore = e2e::BootTicks();
    const int spawned = posix_spawn(&child_, binary.c_str(), &actions, &attributes, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    CloseIf(childInput_);
    CloseIf(childOutput_);
    CloseIf(childErrors_);
    errno = spawned;
    Check(spawned == 0, "posix_spawn");
  }

  // One round of the loop: wait until something can be done, then feed and collect.
  void Pump() {
    const Clock::time_point now = Clock::now();
    if (now >= start_ + std::chrono::milliseconds(run_.timeLimitMs) && !end_.killed) {
      kill(child_, SIGKILL);
      end_.killed = true;
    }
    const Clock::time_point feedFrom = start_ + std::chrono::milliseconds(run_.inputDelayMs);
    if (inputWrite_ >= 0 && now >= feedFrom) Feed();
    std::vector<pollfd> watch;
    if (inputWrite_ >= 0 && now >= feedFrom && fed_ < feedUpTo_) {
      watch.push_back({inputWrite_, POLLOUT, 0});
    }
    if (outputRead_ >= 0) watch.push_back({outputRead_, POLLIN, 0});
    if (errorRead_ >= 0) watch.push_back({errorRead_, POLLIN, 0});
    long long wait = 1000;
    if (inputWrite_ >= 0 && now < feedFrom) {
      wait = std::chrono::duration_cast<std::chrono::milliseconds>(feedFrom - now).count() + 1;
    } else if (inputWrite_ >= 0 && !sampled_ && fed_ == feedUpTo_) {
      wait = 5;  // look again soon whether the program has taken the input
    }
    if (poll(watch.data(), watch.size(), static_cast<int>(wait)) < 0 && errno != EINTR) {
      Check(false, "poll");
    }
    if (inputWrite_ >= 0 && Clock::now() >= feedFrom) Feed();
    if (outputRead_ >= 0) {
      const bool open = Drain(outputRead_, end_.output);
      if (!open || end_.output.size() >= run_.readOutputUpTo) {
        if (end_.output.size() > run_.readOutputUpTo) end_.output.resize(run_.readOutputUpTo);
        CloseIf(outputRead_);
      }
    }
    if (errorRead_ >= 0 && !Drain(errorRead_, end_.errors)) CloseIf(errorRead_);
  }

  void Feed() {
    while (fed_ < feedUpTo_) {
      const ssize_t put = write(inputWrite_, run_.input.data() + fed_, feedUpTo_ - fed_);
      if (put > 0) {
        fed_ += static_cast<std::size_t>(put);
      } else if (put < 0 && errno == EINTR) {
        continue;
      } else {
        if (put < 0 && errno != EAGAIN) {  // the program stopped reading
          fed_ = feedUpTo_ = run_.input.size();
          sampled_ = true;
        }
        break;
      }
    }
    if (!sampled_ && fed_ == feedUpTo_ && PipeBacklog(inputWrite_) == 0) {
      // The program holds at most one buffer of the input now; let it go back to waiting.
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      end_.peakKilobytes = PeakResidentKilobytes(child_);
      sampled_ = true;
      feedUpTo_ = run_.input.size();
    }
    if (sampled_ && fed_ == run_.input.size()) CloseIf(inputWrite_);
  }

  void Finish() {
    int status = 0;
    rusage usage{};
    while (wait4(child_, &status, 0, &usage) < 0) Check(errno == EINTR, "wait4");
    end_.ticksAfter = e2e::BootTicks();
    end_.seconds = std::chrono::duration<double>(Clock::now() - start_).count();
    // (ru_maxrss is of no use for the peak: it counts the memory of this process, which the
    // child shared until it started the program.)
    end_.cpuSeconds = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                      static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    if (WIFEXITED(status)) end_.exitCode = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) end_.signal = WTERMSIG(status);
    if (outputFile_ >= 0) end_.output = ReadWholeFile(outputFile_);
  }

  const ChildRun& run_;
  ChildEnd end_;
  pid_t child_ = -1;
  Clock::time_point start_;
  int childInput_ = -1;   // the program's standard input, until the start
  int inputWrite_ = -1;   // this side of an input pipe
  int childOutput_ = -1;  // the program's standard output, until the start
  int outputRead_ = -1;   // this side of an output pipe
  int outputFile_ = -1;   // an output file, read after the end
  int childErrors_ = -1;  // the program's standard error, until the start
  int errorRead_ = -1;
  std::size_t fed_ = 0;
  std::size_t feedUpTo_ = 0;  // the bytes to write before the peak memory is sampled
  bool sampled_ = true;
};

}  // namespace

ChildEnd RunChild(const ChildRun& run) {
  PrepareTestProcess();
  return ChildRunner(run).Run();
}

}  // namespace randtable::robustness
