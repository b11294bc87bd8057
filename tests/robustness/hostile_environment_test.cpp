// The built program in hostile surroundings: a reader that goes away, a directory as input, a
// non-blocking input that has no data yet, huge blank runs and lines, and the largest table on a
// pipe, a file and the null device.
#include <gtest/gtest.h>

#include <iostream>
#include <string>

#include "tests/support/child_process.h"
#include "tests/support/report_format.h"
#include "tests/support/seed_recovery.h"
#include "tests/support/table_model.h"

namespace randtable::robustness {
namespace {

using e2e::Launch;
using e2e::Outcome;
using e2e::RunProgram;
using e2e::Sink;
using e2e::Source;

constexpr long MiB = 1024;  // in kilobytes, as /proc gives the peak memory

const e2e::Answers Largest{32767, -7, -32768, 32767};

void ExpectNormalEnd(const Outcome& end) {
  EXPECT_FALSE(end.killed);
  EXPECT_EQ(end.signal, 0);
  EXPECT_EQ(end.exitCode, 0);
  EXPECT_EQ(end.errors, "");
}

TEST(HostileEnvironmentTest, ReaderThatGoesAwayIsAWriteFailureNotABrokenPipeSignal) {
  Launch run;
  run.input = e2e::AnswerLines(Largest);
  run.readOutputUpTo = 10;
  const Outcome end = RunProgram(run);
  EXPECT_FALSE(end.killed);
  EXPECT_EQ(end.signal, 0) << "the program died of a signal";
  EXPECT_EQ(end.exitCode, 101);
  EXPECT_EQ(end.output, e2e::Prompts.substr(0, 10));
  EXPECT_EQ(end.errors, "");
}

TEST(HostileEnvironmentTest, DirectoryAsInputIsRunTimeError5AfterTheFirstPrompt) {
  Launch run;
  run.source = Source::Directory;
  const Outcome end = RunProgram(run);
  EXPECT_EQ(end.signal, 0);
  EXPECT_EQ(end.exitCode, 5);
  const auto report = e2e::ReportAtEnd(end.output);
  ASSERT_TRUE(report.has_value()) << end.output;
  EXPECT_EQ(report->before, e2e::Questions[0]);
  EXPECT_EQ(report->errorNumber, "5");
}

TEST(HostileEnvironmentTest, NonBlockingInputWithoutDataYetWaitsForTheAnswers) {
  Launch run;
  run.input = "5\n2\n7\n7\n";
  run.source = Source::NonBlockingPipe;
  run.holdBack = run.input.size();  // nothing until the program waits for it
  const Outcome end = RunProgram(run);
  ExpectNormalEnd(end);
  EXPECT_EQ(end.output, e2e::Prompts + "   7   7\r\n   7   7\r\n   7");
}

// Peak memory of the program must not grow with its input. It is sampled once the program has
// taken the bulk of the input, before the last answers are given; the bound is what the program
// takes at its first read plus a margin far below the input sizes (a sanitizer build starts
// larger).
class LargeInputTest : public ::testing::Test {
 protected:
  static constexpr const char* Answers = "3\n2\n7\n7\n";

  static long Baseline() {
    static const long baseline = [] {
      Launch run;
      run.input = Answers;
      run.holdBack = run.input.size();
      return RunProgram(run).peakKilobytes;
    }();
    return baseline;
  }

  static void Report(const char* what, const Outcome& end) {
    std::cout << "[ measured ] " << what << ": wall " << end.seconds << " s, cpu " << end.cpuSeconds
              << " s, peak " << end.peakKilobytes << " kB (at the first read: " << Baseline()
              << " kB)\n";
  }

  static void ExpectBoundedMemory(const Outcome& end) {
    EXPECT_GT(end.peakKilobytes, 0) << "no sample of the peak memory";
    EXPECT_LT(end.peakKilobytes, Baseline() + 16 * MiB);
  }
};

TEST_F(LargeInputTest, FiftyMegabytesOfBlanksBeforeTheFirstAnswer) {
  std::string blanks;
  const std::string stretch = std::string(60, ' ') + "\t\t\r\n";
  blanks.reserve((50U << 20U) + stretch.size());
  while (blanks.size() < (50U << 20U)) blanks += stretch;
  Launch run;
  run.input = blanks + Answers;
  run.holdBack = std::string(Answers).size();
  const Outcome end = RunProgram(run);
  Report("50 MB of blanks", end);
  ExpectNormalEnd(end);
  EXPECT_EQ(end.output, e2e::Prompts + "   7   7\r\n   7");
  ExpectBoundedMemory(end);
}

TEST_F(LargeInputTest, TenMegabyteAnswerLineIsDroppedAfterItsNumber) {
  std::string tail;
  const std::string stretch = "rest of the line, dropped: \x01\x7f\xff 123 -$5 \t";
  tail.reserve((10U << 20U) + stretch.size());
  while (tail.size() < (10U << 20U)) tail += stretch;
  const std::string rest = "\r\n2\n5\n5\n";
  Launch run;
  run.input = "7 " + tail + rest;
  run.holdBack = rest.size();
  const Outcome end = RunProgram(run);
  Report("10 MB line", end);
  ExpectNormalEnd(end);
  EXPECT_EQ(end.output, e2e::Prompts + "   5   5\r\n   5   5\r\n   5   5\r\n   5");
  ExpectBoundedMemory(end);
}

TEST(HostileEnvironmentTest, LargestTableOnAPipeAFileAndTheNullDevice) {
  for (const Sink sink : {Sink::Pipe, Sink::File}) {
    Launch run;
    run.input = e2e::AnswerLines(Largest);
    run.sink = sink;
    const Outcome end = RunProgram(run);
    ExpectNormalEnd(end);
    EXPECT_EQ(e2e::ProblemWithTheTable(end, Largest), "");
  }
  Launch run;
  run.input = e2e::AnswerLines(Largest);
  run.sink = Sink::DevNull;
  ExpectNormalEnd(RunProgram(run));
}

}  // namespace
}  // namespace randtable::robustness
