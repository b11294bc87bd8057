// randtable.exe under Wine: when written bytes reach the handle (256-byte blocks on a pipe and a
// file, one write per statement on a character device), and the exit code when standard output
// cannot be written.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/wine/wine_run.h"

namespace randtable::wine {
namespace {

using e2e::Sink;
using e2e::Source;

class WineChannels : public testing::Test {
 protected:
  void SetUp() override { SKIP_WITHOUT_WINE_PROGRAM(); }
};

TEST_F(WineChannels, PipeAndFileGetBlocksOf256AndTheRestAtExit) {
  if (!CanTrace()) GTEST_SKIP() << "strace not found: the system writes cannot be seen";
  for (const Sink sink : {Sink::Pipe, Sink::File}) {
    SCOPED_TRACE(sink == Sink::Pipe ? "pipe" : "file");
    // The prompts, 100 numbers of 4 and 10 line ends: blocks of 256, the rest at exit.
    const TracedRun run = RunTraced("100\n10\n1\n6\n", sink);
    EXPECT_EQ(run.outcome.exitCode, 0);
    const std::size_t whole = e2e::Prompts.size() + std::size_t{100} * 4 + std::size_t{10} * 2;
    ASSERT_EQ(run.outcome.output.size(), whole);
    EXPECT_EQ(run.writes, e2e::BlockWrites(whole));
  }
}

TEST_F(WineChannels, NullDeviceGetsOneWritePerStatement) {
  if (!CanTrace()) GTEST_SKIP() << "strace not found: the system writes cannot be seen";
  // The null device is a character device: each prompt, number and line end is one write.
  const TracedRun run = RunTraced("3\n2\n1\n6\n", Sink::DevNull);
  EXPECT_EQ(run.outcome.exitCode, 0);
  std::vector<std::size_t> expected;
  expected.reserve(e2e::Questions.size());
  for (const std::string& prompt : e2e::Questions) expected.push_back(prompt.size());
  for (const std::size_t write : {4U, 4U, 2U, 4U}) expected.push_back(write);
  EXPECT_EQ(run.writes, expected);
}

TEST_F(WineChannels, UnwritableOutputEndsWith101OrTheErrorsCode) {
  struct Case {
    const char* name;
    Sink sink;
    std::string input;
    int exitCode;
  };
  const Case cases[] = {
      // Not a device: everything waits for the exit flush, which fails.
      {"closed output, normal run", Sink::Closed, "3\n2\n1\n6\n", 101},
      // A device: the first prompt's write fails.
      {"full device, normal run", Sink::DevFull, "3\n2\n1\n6\n", 101},
      // The report cannot be written either; the exit code stays the error's.
      {"closed output, malformed answer", Sink::Closed, "abc\n", 106},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(e2e::RunProgram(WineLaunch(c.input, Source::Pipe, c.sink)).exitCode, c.exitCode);
  }
}

}  // namespace
}  // namespace randtable::wine
