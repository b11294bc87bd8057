// Where a thread of this process is blocked, as /proc shows it, and a wait for a state with a
// time limit that only a failure reaches: the platform tests signal or feed a thread once it is
// seen blocked in its read or poll, never after a guessed delay.
#pragma once

#include <sys/syscall.h>
#include <sys/types.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include "tests/support/proc_wait.h"

namespace randtable::platform {

// The kernel's id of the calling thread.
inline pid_t ThisThread() { return static_cast<pid_t>(syscall(SYS_gettid)); }

// True while the thread is blocked in a read.
inline bool InRead(pid_t thread) {
  return WaitOf("/proc/self/task/" + std::to_string(thread)).inRead;
}

// True while the thread is blocked in poll (or ppoll).
inline bool InPoll(pid_t thread) {
  return WaitOf("/proc/self/task/" + std::to_string(thread)).inPoll;
}

// Waits up to 20 s until `holds` is true; false on time-out.
inline bool WaitUntil(const std::function<bool()>& holds) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!holds()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

}  // namespace randtable::platform
