// Reads the system calls of a strace log: lines "NAME(FD, ...) = RESULT", with the process
// number before them under -f and the descriptor's path after it under -y.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace randtable::e2e {

struct TracedCall {
  std::string name;
  int fd = -1;                 // the first argument
  std::string target;          // what the descriptor is open on (strace -y), else ""
  std::string text;            // the start of the bytes of a read or write, as strace shows them
  unsigned long count = 0;     // the byte count asked for
  std::optional<long> result;  // none for a call that the log shows unfinished
};

// The calls on a descriptor in the log at `path`, in order: every line whose first argument is a
// descriptor. Empty when there is no log.
std::vector<TracedCall> ReadTraceLog(const std::string& path);

}  // namespace randtable::e2e
