// A wait of the Linux layer on a non-blocking pipe that a signal interrupts: the handler is
// installed without SA_RESTART, and the signal is sent only once the waiting thread is seen
// blocked in poll, so that it lands in the wait itself. The read still returns the bytes that
// come later, and the write still gets every byte through once the pipe drains.
#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <thread>

#include "platform/platform.h"
#include "tests/platform/thread_wait.h"

namespace randtable::platform {
namespace {

std::atomic<int> SignalsTaken{0};

extern "C" void CountSignal(int /*signal*/) { SignalsTaken.fetch_add(1); }

class InterruptedWait : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(pipe(fds), 0);
    struct sigaction action {};
    action.sa_handler = CountSignal;  // no SA_RESTART
    sigemptyset(&action.sa_mask);
    ASSERT_EQ(sigaction(SIGUSR1, &action, &previous), 0);
    SignalsTaken = 0;
  }
  void TearDown() override {
    sigaction(SIGUSR1, &previous, nullptr);
    for (const int fd : fds) {
      if (fd >= 0) close(fd);
    }
  }

  // Runs `wait` (a ReadFrom or WriteTo that blocks in poll) on this thread while another one
  // signals it in its poll, waits until it polls again (or `wait` has returned), then runs
  // `release`, which makes the handle ready.
  static void InterruptThenRelease(const std::function<void()>& wait,
                                   const std::function<void()>& release) {
    const pid_t waiter = ThisThread();
    const pthread_t waiterThread = pthread_self();
    std::atomic<bool> returned{false};
    std::thread helper([&] {
      EXPECT_TRUE(WaitUntil([&] { return InPoll(waiter) || returned; })) << "never waited";
      if (returned) return;
      pthread_kill(waiterThread, SIGUSR1);
      EXPECT_TRUE(WaitUntil([&] { return SignalsTaken > 0; }));
      // Waiting again, or already given up: either way the bytes come now.
      EXPECT_TRUE(WaitUntil([&] { return (SignalsTaken > 0 && InPoll(waiter)) || returned; }));
      release();
    });
    wait();
    returned = true;
    helper.join();
    EXPECT_EQ(SignalsTaken, 1) << "the signal must have reached the wait";
  }

  int fds[2]{-1, -1};
  struct sigaction previous {};
};

TEST_F(InterruptedWait, ReadOfAnEmptyNonBlockingPipeGoesOnAfterTheSignal) {
  ASSERT_EQ(fcntl(fds[0], F_SETFL, fcntl(fds[0], F_GETFL) | O_NONBLOCK), 0);
  char buffer[256];
  IoOutcome done = MakeIoOutcome(-1, 0);
  InterruptThenRelease([&] { done = ReadFrom(static_cast<Handle>(fds[0]), buffer, sizeof buffer); },
                       [&] { EXPECT_EQ(write(fds[1], "7\r\n", 3), 3); });
  ASSERT_EQ(SystemErrorOf(done), 0U);
  EXPECT_EQ(std::string(buffer, static_cast<std::size_t>(CountOf(done))), "7\r\n");
}

TEST_F(InterruptedWait, WriteToAFullNonBlockingPipeGoesOnAfterTheSignal) {
  ASSERT_GT(fcntl(fds[1], F_SETPIPE_SZ, 4096), 0);
  ASSERT_EQ(fcntl(fds[1], F_SETFL, fcntl(fds[1], F_GETFL) | O_NONBLOCK), 0);
  std::string filled;
  for (char byte = 'a'; write(fds[1], &byte, 1) == 1;
       byte = byte == 'z' ? 'a' : static_cast<char>(byte + 1))
    filled += byte;
  const std::string tail = "   4   6\r\n";
  std::string drained;
  IoOutcome written = MakeIoOutcome(-1, 0);
  InterruptThenRelease(
      [&] {
        written = WriteTo(static_cast<Handle>(fds[1]), tail.data(),
                          static_cast<std::int32_t>(tail.size()));
      },
      [&] {
        char piece[512];
        while (drained.size() < filled.size()) {
          const ssize_t got = read(fds[0], piece, sizeof piece);
          if (got <= 0) break;
          drained.append(piece, static_cast<std::size_t>(got));
        }
      });
  ASSERT_EQ(CountOf(written), static_cast<std::int32_t>(tail.size()))
      << "error " << SystemErrorOf(written);
  close(fds[1]);
  fds[1] = -1;
  char piece[512];
  for (ssize_t got; (got = read(fds[0], piece, sizeof piece)) > 0;)
    drained.append(piece, static_cast<std::size_t>(got));
  EXPECT_EQ(drained, filled + tail);
}

}  // namespace
}  // namespace randtable::platform
