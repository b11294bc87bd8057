// One failed write in the middle of a run on a device, injected with strace: only the N-th write
// fails, the others go through. The run ends with error 101, and its report, which still reaches
// the device, names the check right after the statement whose write failed: for a prompt, a
// number and a line end. A failed exit flush, which no check follows, ends with 101 and no report.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/child_process.h"
#include "tests/support/code_sites.h"
#include "tests/support/strace_log.h"
#include "tests/support/table_model.h"
#include "tests/support/tool_path.h"

namespace randtable::e2e {
namespace {

const std::string Strace = ToolPath("strace");

struct FailedWrite {
  Outcome run;
  std::string failed;   // the bytes of the write that failed, as strace shows them
  std::string written;  // the bytes of the writes that went through, as strace shows them
};

// Whether a write is the coverage build's, of its counts into a .gcda file as the process ends:
// those come after every write of the program's own and are not its output.
bool WritesCoverageCounts(const TracedCall& call) { return call.target.ends_with(".gcda"); }

// A run whose `when`-th write fails with EIO; strace names each write's file (-y).
FailedWrite RunFailingWrite(Sink sink, const std::string& input, int when) {
  const std::string log = ScratchPath("failed-write-" + std::to_string(when) + ".trace");
  Launch launch;
  const std::string inject = "inject=write:error=EIO:when=" + std::to_string(when);
  launch.prefix = {Strace, "-qq",         "-y", "-s",          "256", "-e", inject,
                   "-e",   "trace=write", "-e", "signal=none", "-o",  log};
  launch.input = input;
  launch.sink = sink;
  FailedWrite result{RunProgram(launch), "", ""};
  int count = 0;
  for (const TracedCall& call : ReadTraceLog(log)) {
    if (call.name != "write" || WritesCoverageCounts(call)) continue;
    ++count;
    if (count == when) {
      EXPECT_EQ(call.result, -1) << "the injected failure";
      result.failed = call.text;
    } else {
      result.written += call.text;
    }
  }
  EXPECT_GE(count, when) << "the run made fewer writes";
  return result;
}

// The first address of the report of error 101 in what was written, as 8 hexadecimal digits.
std::string ReportedAddress(const std::string& written) {
  const std::string head = "Runtime error 101 at $";
  const std::size_t at = written.find(head);
  std::string digits = at == std::string::npos ? "" : written.substr(at + head.size(), 8);
  if (digits.size() != 8 || digits.find_first_not_of("0123456789ABCDEF") != std::string::npos) {
    ADD_FAILURE() << "no report of error 101 in " << written;
    return "";
  }
  return digits;
}

struct Statement {
  const char* name;
  int when;            // the write that fails
  const char* failed;  // its bytes
  const char* file;    // the file of the check
  // Which of the file's checks, in source order, follows the statement: a question checks after
  // its prompt, the prompt's write-out, ReadInteger and ReadLineEnd; a table number after the
  // number, its write-out and (every n-th) the line end.
  std::size_t check;
};

void PrintTo(const Statement& s, std::ostream* out) { *out << s.name; }

class OneFailedWriteTest : public ::testing::TestWithParam<Statement> {
 protected:
  void SetUp() override {
    if (Strace.empty()) GTEST_SKIP() << "strace is not on PATH";
  }
};

// Writes on the device: the four prompts, "   7", "   7", the line end, "   7".
TEST_P(OneFailedWriteTest, ReportNamesTheCheckAfterTheFailedStatement) {
  if (const std::string missing = MissingSiteTools(); !missing.empty()) GTEST_SKIP() << missing;
  const Statement& s = GetParam();
  const FailedWrite result = RunFailingWrite(Sink::DevNull, AnswerLines({3, 2, 7, 7}), s.when);
  EXPECT_EQ(result.run.exitCode, 101);
  EXPECT_EQ(result.failed, s.failed);
  // The address follows a call of the check, on the line of the check after the statement.
  const CodeSites& sites = ProgramSites();
  const std::string digits = ReportedAddress(result.written);
  if (digits.empty()) return;  // said above
  const std::uint64_t offset = OffsetOf(digits);
  EXPECT_TRUE(sites.FollowsCallOf(offset, "randtable::IOCheck()"))
      << "0x" << digits << " after " << sites.InstructionBefore(offset);
  const std::vector<int> checks = sites.CallLinesIn("randtable::IOCheck()", s.file);
  ASSERT_GT(checks.size(), s.check) << ::testing::PrintToString(checks);
  const std::vector<SourceFrame> frames = sites.FramesAt(offset);
  ASSERT_FALSE(frames.empty());
  EXPECT_TRUE(InFile(frames.front(), s.file)) << frames.front().file;
  EXPECT_EQ(frames.front().line, checks[s.check])
      << "checks at " << ::testing::PrintToString(checks);
}

INSTANTIATE_TEST_SUITE_P(
    Statements, OneFailedWriteTest,
    ::testing::Values(Statement{"Prompt", 2, Questions[1].c_str(), "program/dialogue.cpp", 1},
                      Statement{"Number", 6, "   7", "program/number_table.cpp", 1},
                      Statement{"LineEnd", 7, "\\r\\n", "program/number_table.cpp", 2}),
    [](const ::testing::TestParamInfo<Statement>& info) { return info.param.name; });

TEST_F(OneFailedWriteTest, FailedExitFlushEndsWith101AndNoReport) {
  // On a file the whole output is the exit flush: one write, which fails.
  const FailedWrite result = RunFailingWrite(Sink::File, AnswerLines({3, 2, 7, 7}), 1);
  EXPECT_EQ(result.run.exitCode, 101);
  EXPECT_EQ(result.failed.substr(0, Questions[0].size()), Questions[0]);
  EXPECT_EQ(result.written, "") << "nothing after the failed flush";
  EXPECT_EQ(result.run.output, "");
}

}  // namespace
}  // namespace randtable::e2e
