// What /proc tells of a process or thread of this machine: a file's text, and what the task waits
// in (a read or a poll, and the call's first two arguments).
#pragma once

#include <string>
#include <vector>

namespace randtable {

// A file of /proc as it reads now, or "" once its task is gone.
std::string ProcText(const std::string& path);

struct Wait {
  bool inRead = false;  // blocked in a read (under an emulator: in a read of a pipe)
  bool inPoll = false;  // blocked in poll or ppoll
  unsigned long first = 0;
  unsigned long second = 0;
};

// The wait of the task whose /proc folder is given ("/proc/PID", "/proc/self/task/TID"); neither
// kind while it runs or once it is gone. The build's emulator (qemu-user) runs this binary as
// well as the program, and /proc shows the system calls that it makes for them, numbered as this
// machine numbers them, not as this binary does: there the kernel's name of the wait (wchan) tells
// a pipe's read from a poll. The arguments are the program's own either way.
Wait WaitOf(const std::string& task);

// The process and all its descendants, found by their parents in /proc; empty once it is gone.
std::vector<int> ProcessTree(int pid);

// The state letter of /proc/PID/stat (or of "/proc/PID/task/TID"): 'R', 'S', 'Z', ...; '\0' once
// gone.
char StateOf(const std::string& task);

// Every thread of every process of the tree sleeps (or has ended): none runs or is stopped.
bool TreeAsleep(int pid);

}  // namespace randtable
