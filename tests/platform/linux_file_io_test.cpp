// The Linux layer's reads and writes on real pipes: a write that the pipe takes in pieces still
// writes every byte, a write that cannot go on fails, and a read is one call's bytes, made again
// after a signal or while a non-blocking pipe is empty.
#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <thread>

#include "platform/platform.h"

namespace randtable::platform {
namespace {

using std::chrono::milliseconds;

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
  std::thread reader([&] {
    char piece[1000];
    for (ssize_t got; (got = read(p.Read(), piece, sizeof piece)) > 0;) {
      received.append(piece, static_cast<std::size_t>(got));
      std::this_thread::sleep_for(std::chrono::microseconds(20));
    }
  });
  const std::int32_t written =
      SysWrite(static_cast<Handle>(p.Write()), sent.data(), static_cast<std::int32_t>(sent.size()));
  p.CloseWrite();
  reader.join();
  EXPECT_EQ(written, static_cast<std::int32_t>(sent.size()));
  EXPECT_EQ(received, sent);
}

TEST(LinuxFileIo, AWriteWithNoReaderFails) {
  signal(SIGPIPE, SIG_IGN);
  Pipe p;
  p.CloseRead();
  EXPECT_EQ(SysWrite(static_cast<Handle>(p.Write()), "abc", 3), 0);
  EXPECT_EQ(SysLastError(), 31U);
}

TEST(LinuxFileIo, AReadIsWhatOneCallDelivers) {
  Pipe p;
  ASSERT_EQ(write(p.Write(), "12\r\n", 4), 4);
  char buffer[256];
  std::int32_t count = -1;
  // The writing end stays open: a read that waited to fill the buffer would never return.
  EXPECT_TRUE(SysRead(static_cast<Handle>(p.Read()), buffer, sizeof buffer, count));
  EXPECT_EQ(std::string(buffer, static_cast<std::size_t>(count)), "12\r\n");
  p.CloseWrite();
  EXPECT_TRUE(SysRead(static_cast<Handle>(p.Read()), buffer, sizeof buffer, count));
  EXPECT_EQ(count, 0) << "end of input";
}

extern "C" void IgnoreSignal(int /*signal*/) {}

// One SysRead of the pipe while another thread, after 50 ms, runs `meanwhile` and then writes
// `late`; the read's bytes, or "failed".
std::string ReadWhileLate(const Pipe& p, const std::function<void()>& meanwhile,
                          const std::string& late) {
  std::thread writer([&] {
    std::this_thread::sleep_for(milliseconds(50));
    meanwhile();
    std::this_thread::sleep_for(milliseconds(50));
    EXPECT_EQ(write(p.Write(), late.data(), late.size()), static_cast<ssize_t>(late.size()));
  });
  char buffer[256];
  std::int32_t count = -1;
  const bool done = SysRead(static_cast<Handle>(p.Read()), buffer, sizeof buffer, count);
  writer.join();
  return done ? std::string(buffer, static_cast<std::size_t>(count)) : "failed";
}

TEST(LinuxFileIo, AReadInterruptedBeforeAnyByteIsMadeAgain) {
  struct sigaction action {};
  action.sa_handler = IgnoreSignal;  // no SA_RESTART: the read returns EINTR
  struct sigaction previous {};
  ASSERT_EQ(sigaction(SIGUSR1, &action, &previous), 0);
  Pipe p;
  const pthread_t reading = pthread_self();
  EXPECT_EQ(ReadWhileLate(
                p, [reading] { pthread_kill(reading, SIGUSR1); }, "late"),
            "late");
  sigaction(SIGUSR1, &previous, nullptr);
}

TEST(LinuxFileIo, AReadOfAnEmptyNonBlockingPipeWaitsForItsBytes) {
  Pipe p;
  SetNonBlocking(p.Read());
  EXPECT_EQ(ReadWhileLate(
                p, [] {}, "5\n"),
            "5\n");
}

}  // namespace
}  // namespace randtable::platform
