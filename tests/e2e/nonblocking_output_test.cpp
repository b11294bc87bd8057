// Standard output on a pipe in non-blocking mode, as a parent that shares its pipe with other
// processes may leave it: when the pipe is full, a write must wait for room, not fail.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/child_process.h"
#include "tests/support/table_model.h"

namespace randtable::e2e {
namespace {

TEST(NonBlockingOutputTest, FullPipeIsWaitedForAndTheWholeTableArrives) {
  // 32767 numbers from 7 to 7, 16 a line: about 135 KB through a pipe of 4 KB that is not read
  // until the program has met it full and waits in a poll for room.
  const int numbers = 32767;
  Launch launch;
  launch.input = "32767\n16\n7\n7\n";
  launch.sink = Sink::NonBlockingPipe;
  launch.readOutputOnceFull = true;
  const Outcome run = RunProgram(launch);
  EXPECT_EQ(run.exitCode, 0);

  std::string expected = Prompts;
  for (int n = 1; n <= numbers; ++n) {
    expected += "   7";
    if (n % 16 == 0) expected += "\r\n";
  }
  EXPECT_EQ(run.output.size(), expected.size());
  EXPECT_TRUE(run.output == expected) << "the output differs from the table of sevens";
}

}  // namespace
}  // namespace randtable::e2e
