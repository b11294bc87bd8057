/*
 * Reads the text files under /proc to tell what a task is blocked in and whether a whole process
 * tree is at rest. ProcText fetches a file, StateOf and WaitOf parse the text of one task, and
 * TreeAsleep takes the tree from ProcessTree and asks StateOf about its threads. Tasks can end
 * between two reads, so a file that cannot be opened is taken as an ended task and not as an
 * error.
 */
#include "tests/support/proc_wait.h"

#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <map>

// Words put before the build's programs, blank-separated: none for a native build.
#ifndef RANDTABLE_EMULATOR
#define RANDTABLE_EMULATOR ""
#endif

namespace randtable {

std::string ProcText(const std::string& path) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return "";
  std::string text;
  char chunk[512];
  for (;;) {
    const ssize_t got = read(fd, chunk, sizeof chunk);
    if (got > 0) {
      text.append(chunk, static_cast<std::size_t>(got));
    } else if (got < 0 && errno == EINTR) {
      continue;
    } else {
      break;
    }
  }
  close(fd);
  return text;
}

Wait WaitOf(const std::string& task) {
  // "NUMBER ARG1 ARG2 ...", or "running".
  const std::string call = ProcText(task + "/syscall");
  char* end = nullptr;
  const long number = std::strtol(call.c_str(), &end, 10);
  // No number was parsed: the text is "running" or empty, so neither kind of wait is set.
  if (end == call.c_str()) return {};
  Wait wait;
  wait.first = std::strtoul(end, &end, 16);
  wait.second = std::strtoul(end, &end, 16);
  if (*RANDTABLE_EMULATOR != '\0') {
    const std::string name = ProcText(task + "/wchan");
    wait.inRead = name.find("pipe_read") != std::string::npos;
    wait.inPoll = name.find("poll") != std::string::npos;
  } else {
    wait.inRead = number == SYS_read;
    wait.inPoll = number == SYS_ppoll;
#ifdef SYS_poll
    // Some architectures, such as arm64, have only ppoll.
    wait.inPoll = wait.inPoll || number == SYS_poll;
#endif
  }
  return wait;
}

namespace {

// The parent's process id in a /proc/PID/stat text, which follows the state after the name.
int ParentIn(const std::string& stat) {
  // The name may itself hold blanks and parentheses, so the last ')' ends it. In "7 (sh) S 1" that
  // is index 5, with the state at 7 and the parent at 9.
  const std::size_t close = stat.rfind(')');
  if (close == std::string::npos || close + 4 >= stat.size()) return -1;
  return static_cast<int>(std::strtol(stat.c_str() + close + 4, nullptr, 10));
}

}  // namespace

char StateOf(const std::string& task) {
  const std::string stat = ProcText(task + "/stat");
  const std::size_t close = stat.rfind(')');
  return close == std::string::npos || close + 2 >= stat.size() ? '\0' : stat[close + 2];
}

std::vector<int> ProcessTree(int pid) {
  std::multimap<int, int> children;  // parent, child
  std::error_code ignored;
  for (const auto& entry : std::filesystem::directory_iterator("/proc", ignored)) {
    const std::string name = entry.path().filename().string();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    const int parent = ParentIn(ProcText(entry.path().string() + "/stat"));
    // A parent of 0, or the -1 of a process that has just vanished, links to nothing.
    if (parent > 0) children.emplace(parent, std::stoi(name));
  }
  std::vector<int> tree;
  if (StateOf("/proc/" + std::to_string(pid)) == '\0') return tree;
  tree.push_back(pid);
  // The list grows while it is walked, breadth first: with 11 and 12 under 10, and 13 under 11, it
  // becomes 10, 11, 12, 13.
  for (std::size_t k = 0; k < tree.size(); ++k) {
    const auto [from, to] = children.equal_range(tree[k]);
    for (auto it = from; it != to; ++it) tree.push_back(it->second);
  }
  return tree;
}

bool TreeAsleep(int pid) {
  const std::vector<int> tree = ProcessTree(pid);
  // A process that is gone is not reported as asleep.
  if (tree.empty()) return false;
  for (const int process : tree) {
    const std::string folder = "/proc/" + std::to_string(process) + "/task";
    std::error_code ignored;
    for (const auto& task : std::filesystem::directory_iterator(folder, ignored)) {
      const char state = StateOf(task.path().string());
      if (state != 'S' && state != 'Z' && state != '\0') return false;
    }
  }
  return true;
}

}  // namespace randtable
