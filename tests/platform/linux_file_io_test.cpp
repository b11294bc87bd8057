// The Linux layer's reads and writes on real pipes: a write that the pipe takes in pieces still
// writes every byte, a write that cannot go on fails, and a read is one call's bytes, made again
// after a signal or while a non-blocking pipe is empty. A helper thread acts only once the
// thread under test is seen blocked where the case means it to be (tests/platform/thread_wait.h).
#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <string>
#include <thread>

#include "platform/platform.h"
#include "tests/platform/thread_wait.h"
#include "tests/support/case_names.h"

namespace randtable::platform {
namespace {

class Pipe {
 public:
  Pipe() { EXPECT_EQ(pipe(fds_), 0); }
  ~Pipe() {
    CloseRead();
    CloseWrite();
  }
  Pipe(const Pipe&) = delete;
  Pipe& operator=(const Pipe&) = delete;

  [[nodiscard]] int Read() const { return fds_[0]; }
  [[nodiscard]] int Write() const { return fds_[1]; }
  void CloseRead() { Close(fds_[0]); }
  void CloseWrite() { Close(fds_[1]); }

 private:
  static void Close(int& fd) {
    if (fd >= 0) close(fd);
    fd = -1;
  }
  int fds_[2]{-1, -1};
};

void SetNonBlocking(int fd) { ASSERT_EQ(fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK), 0); }

TEST(LinuxFileIo, AFillingNonBlockingPipeStillGetsEveryByte) {
  Pipe p;
  // The smallest pipe: each write call takes at most a page, then the pipe is full.
  ASSERT_GT(fcntl(p.Write(), F_SETPIPE_SZ, 4096), 0);
  SetNonBlocking(p.Write());
  std::string sent(200000, '\0');
  for (std::size_t k = 0; k < sent.size(); ++k) sent[k] = static_cast<char>('a' + k % 26);
  std::string received;
  // Each read only once the write waits in poll for room: every round meets the full pipe.
  const pid_t writing = ThisThread();
  std::atomic<bool> returned{false};
  std::thread reader([&] {
    char piece[1000];
    for (;;) {
      EXPECT_TRUE(WaitUntil([&] { return InPoll(writing) || returned; })) << "never waited";
      const ssize_t got = read(p.Read(), piece, sizeof piece);
      if (got <= 0) break;
      received.append(piece, static_cast<std::size_t>(got));
    }
  });
  const IoOutcome written =
      WriteTo(static_cast<Handle>(p.Write()), sent.data(), static_cast<std::int32_t>(sent.size()));
  returned = true;
  p.CloseWrite();
  reader.join();
  EXPECT_EQ(CountOf(written), static_cast<std::int32_t>(sent.size()));
  EXPECT_EQ(SystemErrorOf(written), 0U);
  EXPECT_EQ(received.size(), sent.size());
  EXPECT_TRUE(received == sent) << "the bytes read differ from those sent";
}

TEST(LinuxFileIo, AWriteWithNoReaderFails) {
  signal(SIGPIPE, SIG_IGN);
  Pipe p;
  p.CloseRead();
  const IoOutcome written = WriteTo(static_cast<Handle>(p.Write()), "abc", 3);
  EXPECT_EQ(CountOf(written), 0);
  EXPECT_EQ(SystemErrorOf(written), 31U);
}

IoOutcome WriteToAFullDevice() {
  const int fd = open("/dev/full", O_WRONLY);
  const IoOutcome outcome = WriteTo(static_cast<Handle>(fd), "abc", 3);
  if (fd >= 0) close(fd);
  return outcome;
}

IoOutcome WriteToAClosedDescriptor() {
  Pipe p;
  const auto closed = static_cast<Handle>(p.Write());
  p.CloseWrite();
  return WriteTo(closed, "abc", 3);
}

IoOutcome ReadOfADirectory() {
  const int fd = open("/", O_RDONLY | O_DIRECTORY);
  char buffer[16];
  const IoOutcome outcome = ReadFrom(static_cast<Handle>(fd), buffer, sizeof buffer);
  if (fd >= 0) close(fd);
  return outcome;
}

IoOutcome ReadOfAWritingEnd() {
  Pipe p;
  char buffer[16];
  return ReadFrom(static_cast<Handle>(p.Write()), buffer, sizeof buffer);
}

// The system takes the bytes up to the file size limit, then fails with EFBIG. Made in a child,
// since the limit holds for the whole process; the child sends its outcome back through a pipe.
IoOutcome WriteOfTenBytesPastALimitOfFour() {
  Pipe back;
  const pid_t child = fork();
  if (child == 0) {
    signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{4, 4};
    FILE* const file = tmpfile();
    IoOutcome outcome = MakeIoOutcome(-1, 0);
    if (file != nullptr && setrlimit(RLIMIT_FSIZE, &limit) == 0) {
      outcome = WriteTo(static_cast<Handle>(fileno(file)), "0123456789", 10);
    }
    _exit(write(back.Write(), &outcome, sizeof outcome) == sizeof outcome ? 0 : 1);
  }
  IoOutcome outcome = MakeIoOutcome(-2, 0);
  if (child < 0 || read(back.Read(), &outcome, sizeof outcome) != sizeof outcome) {
    outcome = MakeIoOutcome(-3, 0);
  }
  if (child > 0) waitpid(child, nullptr, 0);
  return outcome;
}

// Each failure as the system gives it: the count moved before the failure together with the code
// that the I/O result mapping expects.
struct Failure {
  const char* name;
  IoOutcome (*call)();
  std::int32_t count;
  std::uint32_t systemError;
};
void PrintTo(const Failure& f, std::ostream* out) { *out << f.name; }

class LinuxFailure : public ::testing::TestWithParam<Failure> {};

TEST_P(LinuxFailure, ComesBackWithItsCountAndCode) {
  const IoOutcome outcome = GetParam().call();
  EXPECT_EQ(CountOf(outcome), GetParam().count);
  EXPECT_EQ(SystemErrorOf(outcome), GetParam().systemError);
}

INSTANTIATE_TEST_SUITE_P(
    Calls, LinuxFailure,
    ::testing::Values(
        Failure{"write to a full device", WriteToAFullDevice, 0, system_error::DiskFull},
        Failure{"write to a closed descriptor", WriteToAClosedDescriptor, 0,
                system_error::InvalidHandle},
        Failure{"read of a directory", ReadOfADirectory, 0, system_error::AccessDenied},
        Failure{"read of a writing end", ReadOfAWritingEnd, 0, system_error::InvalidHandle},
        Failure{"write of ten bytes past a limit of four", WriteOfTenBytesPastALimitOfFour, 4,
                system_error::GeneralFailure}),
    ByName{});

TEST(LinuxFileIo, AReadIsWhatOneCallDelivers) {
  Pipe p;
  ASSERT_EQ(write(p.Write(), "12\r\n", 4), 4);
  char buffer[256];
  // The writing end stays open: a read that waited to fill the buffer would never return.
  const IoOutcome first = ReadFrom(static_cast<Handle>(p.Read()), buffer, sizeof buffer);
  EXPECT_EQ(SystemErrorOf(first), 0U);
  EXPECT_EQ(std::string(buffer, static_cast<std::size_t>(CountOf(first))), "12\r\n");
  p.CloseWrite();
  const IoOutcome last = ReadFrom(static_cast<Handle>(p.Read()), buffer, sizeof buffer);
  EXPECT_EQ(SystemErrorOf(last), 0U);
  EXPECT_EQ(CountOf(last), 0) << "end of input";
}

std::atomic<int> SignalsTaken{0};

extern "C" void CountReadSignal(int /*signal*/) { SignalsTaken.fetch_add(1); }

// Where the read is to be seen waiting: in the read itself, or in poll on a non-blocking pipe.
using Blocked = bool (*)(pid_t thread);

// One ReadFrom of the pipe on this thread. Another thread waits until it is seen `blocked`; when
// `interrupt`, signals it there and waits until it is blocked again; then writes `late`. The
// read's bytes, or "failed".
std::string ReadWhileLate(const Pipe& p, Blocked blocked, bool interrupt, const std::string& late) {
  const pid_t reading = ThisThread();
  const pthread_t readingThread = pthread_self();
  std::atomic<bool> returned{false};
  std::thread writer([&] {
    EXPECT_TRUE(WaitUntil([&] { return blocked(reading) || returned; })) << "never waited";
    if (interrupt && !returned) {
      pthread_kill(readingThread, SIGUSR1);
      // Waiting again, or already given up: either way the bytes come now.
      EXPECT_TRUE(WaitUntil([&] { return (SignalsTaken > 0 && blocked(reading)) || returned; }));
    }
    EXPECT_EQ(write(p.Write(), late.data(), late.size()), static_cast<ssize_t>(late.size()));
  });
  char buffer[256];
  const IoOutcome done = ReadFrom(static_cast<Handle>(p.Read()), buffer, sizeof buffer);
  returned = true;
  writer.join();
  if (SystemErrorOf(done) != 0) return "failed with " + std::to_string(SystemErrorOf(done));
  return {buffer, static_cast<std::size_t>(CountOf(done))};
}

TEST(LinuxFileIo, AReadInterruptedBeforeAnyByteIsMadeAgain) {
  struct sigaction action {};
  action.sa_handler = CountReadSignal;  // no SA_RESTART: the read returns EINTR
  sigemptyset(&action.sa_mask);
  struct sigaction previous {};
  ASSERT_EQ(sigaction(SIGUSR1, &action, &previous), 0);
  SignalsTaken = 0;
  Pipe p;
  EXPECT_EQ(ReadWhileLate(p, InRead, true, "late"), "late");
  EXPECT_EQ(SignalsTaken, 1) << "the signal must have reached the read";
  sigaction(SIGUSR1, &previous, nullptr);
}

TEST(LinuxFileIo, AReadOfAnEmptyNonBlockingPipeWaitsForItsBytes) {
  Pipe p;
  SetNonBlocking(p.Read());
  EXPECT_EQ(ReadWhileLate(p, InPoll, false, "5\n"), "5\n");
}

}  // namespace
}  // namespace randtable::platform
