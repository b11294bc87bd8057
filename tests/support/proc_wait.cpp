#include "tests/support/proc_wait.h"

#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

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
    wait.inPoll = wait.inPoll || number == SYS_poll;
#endif
  }
  return wait;
}

}  // namespace randtable
