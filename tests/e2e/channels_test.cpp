// Where the output goes and when: devices, a full device, closed handles, and the system writes
// that reach a pipe and a terminal, seen with strace.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "tests/support/child_process.h"
#include "tests/support/report_format.h"
#include "tests/support/strace_log.h"
#include "tests/support/table_model.h"
#include "tests/support/tool_path.h"

namespace randtable::e2e {
namespace {

const std::string Answers5 = "5\n2\n1\n6\n";

const std::string Strace = ToolPath("strace");

Launch Traced(const std::string& log) {
  Launch launch;
  launch.prefix = {Strace, "-qq", "-e", "trace=read,write", "-e", "signal=none", "-o", log};
  return launch;
}

// The sizes and bytes (as strace shows them) of the system writes to standard output.
std::vector<std::string> WritesToOutput(const std::string& log) {
  std::vector<std::string> writes;
  for (const TracedCall& call : ReadTraceLog(log)) {
    if (call.name == "write" && call.fd == 1)
      writes.push_back(std::to_string(call.result.value_or(-1)) + " " + call.text);
  }
  return writes;
}

TEST(ChannelsTest, NullDeviceTakesEverything) {
  if (Strace.empty()) GTEST_SKIP() << "strace is not on PATH: the system writes cannot be seen";
  // The null device is a character device: each prompt, number and line end is one write, in
  // full.
  const std::string log = ScratchPath("null.trace");
  Launch launch = Traced(log);
  launch.input = "5\n2\n7\n7\n";
  launch.sink = Sink::DevNull;
  EXPECT_EQ(RunProgram(launch).exitCode, 0);
  std::vector<std::string> expected;
  expected.reserve(Questions.size());
  for (const std::string& prompt : Questions)
    expected.push_back(std::to_string(prompt.size()) + " " + prompt);
  for (const char* write :
       {"4    7", "4    7", "2 \\r\\n", "4    7", "4    7", "2 \\r\\n", "4    7"})
    expected.emplace_back(write);
  EXPECT_EQ(WritesToOutput(log), expected);
}

TEST(ChannelsTest, OutputThatCannotBeWrittenIsAFailure) {
  // A full device fails at the first prompt's write; a closed handle only at the exit flush,
  // which on an otherwise normal run ends with 101 too.
  for (const Sink sink : {Sink::DevFull, Sink::Closed}) {
    Launch launch;
    launch.input = Answers5;
    launch.sink = sink;
    const Outcome run = RunProgram(launch);
    EXPECT_EQ(run.exitCode, 101);
    EXPECT_EQ(run.signal, 0);
  }
  // A run-time error keeps its own exit code.
  Launch launch;
  launch.input = "abc\n";
  launch.sink = Sink::Closed;
  EXPECT_EQ(RunProgram(launch).exitCode, 106);
}

TEST(ChannelsTest, ClosedInputIsRunTimeError6) {
  Launch launch;
  launch.source = Source::Closed;
  const Outcome run = RunProgram(launch);
  EXPECT_EQ(run.exitCode, 6);
  const std::optional<Report> report = ReportAtEnd(run.output);
  ASSERT_TRUE(report) << run.output;
  EXPECT_EQ(report->before, Questions[0]);
  EXPECT_EQ(report->errorNumber, "6");
}

TEST(ChannelsTest, PipeGetsBlocksOf256AndTheRestAtExit) {
  if (Strace.empty()) GTEST_SKIP() << "strace is not on PATH";
  const std::string log = ScratchPath("pipe.trace");
  Launch launch = Traced(log);
  launch.input = "100\n10\n5\n5\n";
  const Outcome run = RunProgram(launch);
  ASSERT_EQ(run.exitCode, 0);
  const std::size_t whole = Prompts.size() + std::size_t{100} * 4 + std::size_t{10} * 2;
  ASSERT_EQ(run.output.size(), whole);
  std::vector<std::size_t> writes;
  std::size_t lastRead = 0;
  const std::vector<TracedCall> calls = ReadTraceLog(log);
  for (std::size_t k = 0; k < calls.size(); ++k) {
    if (calls[k].name == "write" && calls[k].fd == 1)
      writes.push_back(static_cast<std::size_t>(calls[k].result.value_or(-1)));
    if (calls[k].name == "read" && calls[k].fd == 0) lastRead = k;
  }
  EXPECT_EQ(writes, BlockWrites(whole));
  // Reading the answers never wrote the prompts out first.
  for (std::size_t k = 0; k < lastRead; ++k) EXPECT_NE(calls[k].name, "write");
}

TEST(ChannelsTest, TerminalGetsEachStatementAsItEnds) {
  if (Strace.empty()) GTEST_SKIP() << "strace is not on PATH";
  const std::string log = ScratchPath("terminal.trace");
  const Outcome run = RunOnTerminal(
      [](Terminal& terminal) {
        for (const std::string& prompt : Questions) {
          ASSERT_TRUE(terminal.WaitFor(prompt));
          terminal.Type("3\r");
        }
      },
      Traced(log));
  if (HasFatalFailure()) return;  // a prompt that did not come: said above
  ASSERT_EQ(run.exitCode, 0);
  // Each prompt is one write before the read that waits for its answer; then a 4-byte write per
  // number and a 2-byte write per line end.
  std::vector<std::string> sequence;
  for (const TracedCall& call : ReadTraceLog(log)) {
    if (call.fd == 1 && call.name == "write") {
      sequence.push_back("w" + std::to_string(call.result.value_or(-1)));
    }
    if (call.fd == 0 && call.name == "read") sequence.emplace_back("r");
  }
  std::ostringstream seen;
  for (const auto& step : sequence) seen << step << ' ';
  std::string expected;
  for (const std::string& prompt : Questions)
    expected += "w" + std::to_string(prompt.size()) + " r ";
  EXPECT_EQ(seen.str(), expected + "w4 w4 w4 w2 ") << seen.str();
}

}  // namespace
}  // namespace randtable::e2e
