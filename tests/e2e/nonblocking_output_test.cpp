// Standard output on a pipe in non-blocking mode, as a parent that shares its pipe with other
// processes may leave it: when the pipe is full, a write must wait for room, not fail.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "tests/support/child_process.h"

namespace randtable::e2e {
namespace {

// Runs the program with `answers` on a blocking input pipe and its output on a non-blocking
// pipe of one page, which the test starts to read only after `delayMs`: the program meets a
// full pipe long before the table is out. Returns the output; `exitCode` gets the status.
std::string RunOnFullNonBlockingPipe(const std::string& answers, int delayMs, int& exitCode) {
  int in[2];
  int out[2];
  EXPECT_EQ(pipe2(in, O_CLOEXEC), 0);
  EXPECT_EQ(pipe2(out, O_CLOEXEC), 0);
  EXPECT_GT(fcntl(out[1], F_SETPIPE_SZ, 4096), 0);
  EXPECT_EQ(fcntl(out[1], F_SETFL, O_NONBLOCK), 0);
  // The binary, behind the emulator of a cross build.
  std::vector<std::string> words = Emulator();
  words.emplace_back(BinaryPath());
  std::vector<char*> argv;
  argv.reserve(words.size() + 1);
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  const pid_t child = fork();
  if (child == 0) {
    dup2(in[0], 0);
    dup2(out[1], 1);
    execvp(argv[0], argv.data());
    _exit(127);
  }
  close(in[0]);
  close(out[1]);
  EXPECT_EQ(write(in[1], answers.data(), answers.size()), static_cast<ssize_t>(answers.size()));
  close(in[1]);

  poll(nullptr, 0, delayMs);
  std::string output;
  char block[65536];
  for (ssize_t got; (got = read(out[0], block, sizeof block)) != 0;) {
    if (got < 0) {
      ADD_FAILURE() << "read failed";
      break;
    }
    output.append(block, static_cast<std::size_t>(got));
  }
  close(out[0]);
  int status = 0;
  waitpid(child, &status, 0);
  exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return output;
}

TEST(NonBlockingOutputTest, FullPipeIsWaitedForAndTheWholeTableArrives) {
  // 32767 numbers from 7 to 7, 16 a line: about 135 KB through a pipe of 4 KB.
  const int numbers = 32767;
  int exitCode = -1;
  const std::string output = RunOnFullNonBlockingPipe("32767\n16\n7\n7\n", 100, exitCode);
  EXPECT_EQ(exitCode, 0);

  std::string expected = "How many integers?How many integers per line?Lower limit?Upper limit?";
  for (int n = 1; n <= numbers; ++n) {
    expected += "   7";
    if (n % 16 == 0) expected += "\r\n";
  }
  EXPECT_EQ(output.size(), expected.size());
  EXPECT_TRUE(output == expected) << "the output differs from the table of sevens";
}

}  // namespace
}  // namespace randtable::e2e
