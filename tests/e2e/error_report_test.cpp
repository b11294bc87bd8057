// The run-time error report of the real program: its four lines, where it stands in the output,
// its stable addresses, and what addr2line makes of them.
#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

#include "tests/support/child_process.h"
#include "tests/support/code_sites.h"
#include "tests/support/question_sites.h"
#include "tests/support/report_format.h"
#include "tests/support/table_model.h"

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

// Where a report's addresses point, as the binary itself says: the call just before the error
// address is that of the check, its source line is the right one among the lines of that check's
// call sites, and the stack address follows the entry code's call. Nothing reads the sources, so
// this holds for relative debug paths (-ffile-prefix-map) and build folders outside the tree.
class ReportAddressTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (const std::string missing = MissingSiteTools(); !missing.empty()) GTEST_SKIP() << missing;
  }
  const CodeSites& sites = ProgramSites();
};

// The innermost source frame of a report's error address, after a check that the address is the
// return address of a call of `callee` in `file`.
SourceFrame CheckedFrame(const CodeSites& sites, const std::string& digits,
                         const std::string& callee, const std::string& file) {
  const std::uint64_t offset = OffsetOf(digits);
  EXPECT_TRUE(sites.FollowsCallOf(offset, callee)) << callee << ": " << sites.Described(offset);
  const std::vector<SourceFrame> frames = sites.FramesAt(offset);
  if (frames.empty() || !InFile(frames.front(), file)) {
    ADD_FAILURE() << file << ": " << sites.Described(offset);
    return {};
  }
  return frames.front();
}

TEST_F(ReportAddressTest, NamesTheFailingCheck) {
  // Each question checks after its prompt, the prompt's write-out, ReadInteger and ReadLineEnd,
  // in that order: a malformed answer is caught by the third of the four.
  const Report malformed = SplitReport(RunPiped("abc\n").output);
  const std::vector<int> checks = sites.CallLinesIn("randtable::IOCheck()", "program/dialogue.cpp");
  ASSERT_EQ(checks.size(), 4U) << ::testing::PrintToString(checks);
  const SourceFrame check =
      CheckedFrame(sites, malformed.errorAddress, "randtable::IOCheck()", "program/dialogue.cpp");
  EXPECT_EQ(check.line, checks[2]) << "checks at " << ::testing::PrintToString(checks);

  // A per-line count of 0: the remainder of the table, between the check after a number's
  // write-out and the check after the line end.
  const Report division = SplitReport(RunPiped(AnswerLines({3, 0, 7, 7})).output);
  const std::vector<int> table =
      sites.CallLinesIn("randtable::IOCheck()", "program/number_table.cpp");
  ASSERT_EQ(table.size(), 3U) << ::testing::PrintToString(table);
  const SourceFrame remainder = CheckedFrame(
      sites, division.errorAddress, "randtable::DivisionByZero()", "program/number_table.cpp");
  EXPECT_GT(remainder.line, table[1]) << ::testing::PrintToString(table);
  EXPECT_LT(remainder.line, table[2]) << ::testing::PrintToString(table);

  // The stack line: the return address of the entry code's call of the program's run.
  CheckedFrame(sites, malformed.stackAddress, "randtable::ProgramRun()", "program/main.cpp");
}

// With the inlined frames, the outermost in the dialogue is the question's own line, as the
// README and the manual page tell: a bad answer to each question in turn gives four different
// addresses, the same check line inside four different question lines, in the order asked.
TEST_F(ReportAddressTest, InlinedFramesNameTheQuestion) {
  std::vector<std::string> errorAddresses;
  for (std::size_t question = 0; question < Questions.size(); ++question)
    errorAddresses.push_back(SplitReport(RunPiped(WrongAnswerTo(question)).output).errorAddress);
  ExpectEachQuestionItsOwnSite(sites, errorAddresses);
}

}  // namespace
}  // namespace randtable::e2e
