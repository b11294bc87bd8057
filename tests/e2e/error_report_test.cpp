// The run-time error report of the real program: its four lines, where it stands in the output,
// its stable addresses, and what addr2line makes of them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/child_process.h"
#include "tests/support/report_format.h"
#include "tests/support/table_model.h"
#include "tests/support/text_files.h"
#include "tests/support/tool_path.h"

namespace randtable::e2e {
namespace {

// The report that ends an output; fails the test if there is none or it is not well formed.
Report SplitReport(const std::string& output) {
  const std::optional<Report> report = ReportAtEnd(output);
  if (!report) {
    ADD_FAILURE() << "not a report at the end: " << ::testing::PrintToString(output);
    return {};
  }
  return *report;
}

TEST(ErrorReportTest, MalformedFirstAnswerFromAFile) {
  Launch launch;
  launch.input = "abc\n";
  launch.source = Source::File;
  const Outcome run = RunProgram(launch);
  const Report report = SplitReport(run.output);
  EXPECT_EQ(report.before, Questions[0]);
  EXPECT_EQ(report.errorNumber, "106");
  EXPECT_EQ(run.exitCode, 106);
  EXPECT_LE(run.output.size() - report.before.size(), 62U);
}

TEST(ErrorReportTest, FollowsEverythingWrittenBeforeItInAFile) {
  Launch launch;
  launch.input = "3\nx\n";
  launch.sink = Sink::File;
  const Outcome run = RunProgram(launch);
  EXPECT_EQ(SplitReport(run.output).before, Questions[0] + Questions[1]);
  EXPECT_EQ(run.exitCode, 106);
}

TEST(ErrorReportTest, AddressesAreTheSameOnEveryRunAndDifferPerCheck) {
  const Report first = SplitReport(RunPiped("abc\n").output);
  const Report again = SplitReport(RunPiped("abc\n").output);
  const Report second = SplitReport(RunPiped("1\nabc\n").output);
  EXPECT_EQ(first.errorAddress, again.errorAddress);
  EXPECT_EQ(first.stackAddress, again.stackAddress);
  EXPECT_NE(first.errorAddress, second.errorAddress);
  EXPECT_EQ(first.stackAddress, second.stackAddress);
}

TEST(ErrorReportTest, OnATerminalTheReportFollowsTheEchoedAnswer) {
  const Outcome run = RunOnTerminal([](Terminal& terminal) {
    ASSERT_TRUE(terminal.WaitFor(Questions[0]));
    terminal.Type("1x\r");
  });
  if (HasFatalFailure()) return;  // the prompt did not come: said above
  EXPECT_EQ(run.exitCode, 106);
  // The terminal echoes "1x" and the Enter key as CR LF, and turns each LF written into CR LF.
  std::string screen = run.output;
  for (std::size_t at = screen.find("\r\r\n"); at != std::string::npos; at = screen.find("\r\r\n"))
    screen.erase(at, 1);
  const Report report = SplitReport(screen);
  EXPECT_EQ(report.before, Questions[0] + "1x\r\n") << "the echo, then the report";
  EXPECT_EQ(report.errorNumber, "106");
}

TEST(ErrorReportTest, NormalEndWritesNoReport) {
  const Outcome run = RunPiped("10\n4\n9\n9\n");
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.output, Prompts + "   9   9   9   9\r\n   9   9   9   9\r\n   9   9");
  EXPECT_EQ(run.errors, "");
}

const std::string Addr2line = ToolPath("addr2line");

// "file:line" for an address, from addr2line.
std::string SourceLine(const std::string& address) {
  std::string line = ToolOutput({Addr2line, "-e", BinaryPath(), "0x" + address});
  line = line.substr(0, line.find('\n'));
  while (!line.empty() && line.back() == ' ') line.pop_back();
  return line;
}

TEST(ErrorReportTest, Addr2lineNamesTheFailingCheck) {
  if (Addr2line.empty()) GTEST_SKIP() << "addr2line is not on PATH";
  // A malformed answer: the check right after the ReadInteger of the dialogue.
  const Report malformed = SplitReport(RunPiped("abc\n").output);
  const std::vector<std::string> dialogue = LinesUpTo(SourceLine(malformed.errorAddress));
  ASSERT_GE(dialogue.size(), 2U) << SourceLine(malformed.errorAddress);
  EXPECT_NE(dialogue.back().find("IO_CHECK()"), std::string::npos) << dialogue.back();
  EXPECT_NE(dialogue[dialogue.size() - 2].find("ReadInteger"), std::string::npos);

  // A per-line count of 0: the remainder of the table.
  const Report division = SplitReport(RunPiped(AnswerLines({3, 0, 7, 7})).output);
  const std::vector<std::string> table = LinesUpTo(SourceLine(division.errorAddress));
  ASSERT_FALSE(table.empty()) << SourceLine(division.errorAddress);
  EXPECT_NE(table.back().find("CHECKED_REMAINDER("), std::string::npos) << table.back();

  // The stack line: the return address into the entry code.
  EXPECT_NE(SourceLine(malformed.stackAddress).find("program/main.cpp"), std::string::npos)
      << SourceLine(malformed.stackAddress);
}

// With the inlined frames (-i), addr2line's last line is the question's own line in the dialogue,
// as the README and the manual page tell: a bad answer to each question in turn.
TEST(ErrorReportTest, Addr2lineWithInlinedFramesNamesTheQuestion) {
  if (Addr2line.empty()) GTEST_SKIP() << "addr2line is not on PATH";
  std::string answersBefore;
  for (const std::string& question : Questions) {
    const Report report = SplitReport(RunPiped(answersBefore + "x\n").output);
    const std::string frames =
        ToolOutput({Addr2line, "-i", "-e", BinaryPath(), "0x" + report.errorAddress});
    // The last of the lines "file:line", one a frame from the innermost out.
    const std::size_t last = frames.rfind('\n', frames.size() - 2);
    const std::vector<std::string> lines =
        LinesUpTo(frames.substr(last == std::string::npos ? 0 : last + 1));
    ASSERT_FALSE(lines.empty()) << frames;
    EXPECT_NE(lines.back().find('"' + question + '"'), std::string::npos)
        << question << ": " << frames << lines.back();
    answersBefore += "1\n";
  }
}

}  // namespace
}  // namespace randtable::e2e
