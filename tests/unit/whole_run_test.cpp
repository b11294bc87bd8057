// The whole program over the in-memory handles with a set tick count: the table must be the
// generator's for exactly that tick count, which a run of the real binary can only bracket.
#include "tests/support/whole_run.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "tests/support/byte_difference.h"
#include "tests/support/fake_platform.h"
#include "tests/support/report_format.h"
#include "tests/support/table_model.h"

namespace randtable {
namespace {

TEST(WholeRunTest, TableIsTheGeneratorsForExactlyTheTickCount) {
  // Over the whole 16-bit range, on a line of 7 and with reversed limits, from tick counts at
  // both ends of the 32-bit range and between.
  const e2e::Answers answerSets[] = {{300, 10, -32768, 32767}, {50, 7, 10, 5}};
  e2e::FirstDifferingCase differences;
  for (const std::uint32_t ticks : {0U, 1U, 86400000U, 0x7FFFFFFFU, 0xFFFFFFFFU}) {
    for (const e2e::Answers& answers : answerSets) {
      const std::string name = "tick count " + std::to_string(ticks) + ", answers " +
                               e2e::Printable(e2e::AnswerLines(answers));
      fake::WholeRun run;
      run.input = e2e::AnswerLines(answers);
      run.ticks = ticks;
      EXPECT_EQ(fake::RunWholeProgram(run), 0U) << name;
      differences.Compare(name, e2e::Prompts + e2e::ModelTable(ticks, answers),
                          fake::At(1).Written());
    }
  }
  differences.Report();
}

struct Result {
  std::uint32_t exitCode;
  std::string written;
};

Result RunOnce(const fake::WholeRun& run) {
  const std::uint32_t exitCode = fake::RunWholeProgram(run);
  return {exitCode, fake::At(1).Written()};
}

// The in-process tests and the fuzzers run the program many times in one process, trusting the
// reset to make each run a fresh process's. A run that ends in a run-time error leaves the most
// behind: the error raised, and a generator seeded and part used. What a fresh process gives is
// known apart from the runs before: the model's table and report, and the first run's bytes.
TEST(WholeRunTest, RunAfterARunTimeErrorGivesWhatAFreshProcessGives) {
  const e2e::Answers table = {300, 10, -32768, 32767};
  const e2e::Answers noLineEnd = {5, 0, 1, 6};
  struct ErrorRun {
    const char* name;
    std::string input;
    std::int32_t failingWrite;
    std::uint32_t exitCode;
    // What comes before the report for a seed; none where a failed write leaves no report.
    std::function<std::optional<std::string>(std::uint32_t)> beforeReport;
  };
  const ErrorRun errorRuns[] = {
      {"a malformed second answer", "3\nx\n", 0, 106,
       [](std::uint32_t) { return e2e::Questions[0] + e2e::Questions[1]; }},
      // The first number is drawn: the generator is seeded and one word into its block.
      {"a count per line of 0", e2e::AnswerLines(noLineEnd), 0, 200,
       [&](std::uint32_t seed) { return e2e::Prompts + e2e::ModelTable(seed, noLineEnd); }},
      {"a failed write in the table", e2e::AnswerLines(table), 1, 101,
       [](std::uint32_t) { return std::nullopt; }},
  };
  for (const std::uint32_t base : {0U, 0x12345678U}) {
    std::uint32_t ticks = base;
    for (const ErrorRun& error : errorRuns) {
      ++ticks;  // a tick count of its own for each run, so that no two seeds meet by chance
      SCOPED_TRACE(std::string(error.name) + ", tick count " + std::to_string(ticks));
      fake::WholeRun failing;
      failing.input = error.input;
      failing.ticks = ticks;
      failing.failingWrite = error.failingWrite;
      const Result first = RunOnce(failing);
      ASSERT_EQ(first.exitCode, error.exitCode);
      if (const std::optional<std::string> before = error.beforeReport(ticks)) {
        const std::optional<e2e::Report> report = e2e::ReportAtEnd(first.written);
        ASSERT_TRUE(report) << first.written;
        EXPECT_EQ(report->before, *before);
      }

      // A whole table next, from ~ticks: a generator seeded from a tick count marks its seed
      // with that count's complement, so only the reset tells this seed from the last one.
      fake::WholeRun next;
      next.input = e2e::AnswerLines(table);
      next.ticks = ~ticks;
      const Result second = RunOnce(next);
      EXPECT_EQ(second.exitCode, 0U);
      EXPECT_EQ(second.written, e2e::Prompts + e2e::ModelTable(~ticks, table));

      // The failing run again, after that table and then after itself: its first bytes each time.
      for (int repeat = 0; repeat < 2; ++repeat) {
        const Result again = RunOnce(failing);
        EXPECT_EQ(again.exitCode, first.exitCode) << "repeat " << repeat;
        EXPECT_EQ(again.written, first.written) << "repeat " << repeat;
      }
    }
  }
}

}  // namespace
}  // namespace randtable
