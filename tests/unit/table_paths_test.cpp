// The number table's block path against its statement path: the same answers and the same seed
// through each path must give the same writes (every byte and every write's size), the same
// exit code and the same program variables, over every layout of the table, and with one
// failed write at every position of a run.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "console/io_result.h"
#include "console/text_channel.h"
#include "program/blocks/number_blocks.h"
#include "program/exit_sequence.h"
#include "program/number_table.h"
#include "program/program_run.h"
#include "program/program_state.h"
#include "program/run_time_error.h"
#include "random/mt19937.h"
#include "tests/support/byte_difference.h"
#include "tests/support/fake_platform.h"
#include "tests/support/fake_process.h"

namespace randtable {
namespace {

using Layout = ::randtable::Answers;

// Answers as the dialogue keeps them: each in 16 bits.
Layout AnswersOf(std::int32_t count, std::int32_t perLine, std::int32_t lower, std::int32_t upper) {
  return {static_cast<std::int16_t>(count), static_cast<std::int16_t>(perLine),
          static_cast<std::int16_t>(lower), static_cast<std::int16_t>(upper)};
}

struct Setting {
  Layout layout;
  bool device = false;
  std::int32_t failingWrite = 0;  // 0: none
  std::uint32_t ticks = 0x2A5F17;
};

struct Outcome {
  std::vector<std::string> writes;
  std::uint32_t exitCode = 0;
};

// The run's path and answers, for the body that the stand-in process end jumps back from.
TablePath RunPath = TablePath::Statements;
Layout RunLayout{};

// The table as the main routine runs it, with the answers given: binding, table, exit sequence.
void TableRun() {
  const MainRoutineFrame frame(nullptr, 0x1234);
  InitializeConsole();
  NumberTableThrough(RunPath, RunLayout);
  RunExitSequence();
}

Outcome RunTable(const Setting& setting, TablePath path) {
  fake::Reset();
  fake::At(1).device = setting.device;
  fake::At(1).failingWrite = setting.failingWrite;
  fake::SetTickCount(setting.ticks);
  ResetProgramState();
  RunPath = path;
  RunLayout = setting.layout;
  Outcome outcome;
  outcome.exitCode = fake::RunUntilExit(TableRun);
  outcome.writes = fake::At(1).writes;
  return outcome;
}

// The block paths that this build has and this processor runs; the first call names those left
// out in the test's output.
std::vector<TablePath> BlockPaths() {
  static const std::vector<TablePath> paths = [] {
    std::vector<TablePath> runs;
    for (const TablePath path : {TablePath::Scalar, TablePath::Vector16, TablePath::Vector32}) {
      if (ProcessorRuns(path)) {
        runs.push_back(path);
      } else {
        std::printf("[   NOTE   ] block path %s: %s\n", TablePathName(path),
                    TablePathBuilt(path) ? "this processor lacks its vector unit, not tested here"
                                         : "not built for this processor");
      }
    }
    return runs;
  }();
  return paths;
}

// The differences of the running test: the first is reported with its case, the rest counted.
e2e::FirstDifferingCase Differences;

class TablePathsTest : public testing::Test {
 protected:
  void TearDown() override { Differences.Report(); }
};

// Every write of the block paths equals the statement path's, and so does the exit code.
void ExpectSameRun(const Setting& setting) {
  const Outcome statements = RunTable(setting, TablePath::Statements);
  for (const TablePath path : BlockPaths()) {
    const Outcome blocks = RunTable(setting, path);
    const Layout& l = setting.layout;
    const std::string where = std::string(TablePathName(path)) + ", count " +
                              std::to_string(l.count) + ", per line " + std::to_string(l.perLine) +
                              ", limits " + std::to_string(l.lower) + " " +
                              std::to_string(l.upper) + (setting.device ? ", device" : "") +
                              ", failing write " + std::to_string(setting.failingWrite);
    std::string difference = e2e::FirstDifferentWrite(statements.writes, blocks.writes);
    if (blocks.exitCode != statements.exitCode) {
      difference += std::string(difference.empty() ? "" : "\n") + "exit code " +
                    std::to_string(blocks.exitCode) + " instead of " +
                    std::to_string(statements.exitCode);
    }
    Differences.Note(where + " (expected: the statement path's)", difference);
  }
}

// Limits of every field width from 1 to 6 characters (as constant ranges), the whole 16-bit
// range, small and mixed ranges, and reversed limits.
const std::vector<std::pair<std::int16_t, std::int16_t>> Ranges = {
    {0, 0},           {-5, -5},         {123, 123},      {-99, -99},     {9999, 9999},
    {-999, -999},     {-1234, -1234},   {10000, 10000},  {-1000, -1000}, {32767, 32767},
    {-32768, -32768}, {-10000, -10000}, {-32768, 32767}, {1, 6},         {-9999, 9999},
    {-1100, -900},    {10, 5},          {32767, -32768}, {-1, -32768},   {5, 4},
    {0, -1}};

TEST_F(TablePathsTest, BlocksWriteWhatStatementsWriteForEveryLayout) {
  // Counts about a block of 8 and of 16, and every count per line from past the count's negative
  // to past it.
  for (const std::int32_t count : {8, 9, 15, 16, 17, 31, 33, 40}) {
    for (std::int32_t perLine = -count - 1; perLine <= count + 1; ++perLine) {
      if (perLine == 0) continue;
      for (const auto& [lower, upper] : Ranges) {
        ExpectSameRun({AnswersOf(count, perLine, lower, upper)});
      }
    }
  }
}

TEST_F(TablePathsTest, BlocksWriteWhatStatementsWriteForLongRuns) {
  // Runs across the generator's blocks of 624 words and many write-outs, the largest table too.
  for (const std::int32_t count : {1, 7, 623, 625, 1249, 4000}) {
    for (const std::int32_t perLine : {1, 3, 7, 16, 17, -5, 32767, -32768}) {
      for (const auto& [lower, upper] : Ranges) {
        ExpectSameRun({AnswersOf(count, perLine, lower, upper)});
      }
    }
  }
  for (const std::int32_t perLine : {1, 16, -32768}) {
    ExpectSameRun({AnswersOf(32767, perLine, -32768, 32767)});
    ExpectSameRun({AnswersOf(32767, perLine, -32768, -32768)});
  }
}

TEST_F(TablePathsTest, EveryBlockPathWritesTheFieldOfEverySixteenBitValue) {
  // A table of one value: sixteen fields, a block of every path, with a line end after every
  // third, against the field as printf makes it.
  constexpr std::int32_t Count = 16;
  for (const TablePath path : BlockPaths()) {
    for (std::int32_t value = -32768; value <= 32767; ++value) {
      char field[8];
      std::snprintf(field, sizeof field, "%4d", static_cast<int>(value));
      std::string expected;
      for (std::int32_t position = 1; position <= Count; ++position) {
        expected += field;
        if (position % 3 == 0) expected += "\r\n";
      }
      const Outcome run = RunTable({AnswersOf(Count, 3, value, value)}, path);
      std::string written;
      for (const std::string& write : run.writes) written += write;
      Differences.Note(std::string(TablePathName(path)) + ", value " + std::to_string(value) +
                           " (expected: the model's fields)",
                       e2e::FirstDifferentWrite({expected}, {written}));
    }
  }
}

TEST_F(TablePathsTest, WhereBlocksMayNotWriteStatementsRun) {
  // A device, a count per line of 0 (error 200 after the first number), no number at all.
  for (const auto& [lower, upper] : Ranges) {
    ExpectSameRun({{100, 16, lower, upper}, true});
    ExpectSameRun({{100, 0, lower, upper}});
    ExpectSameRun({{0, 16, lower, upper}});
    ExpectSameRun({{-5, 16, lower, upper}});
  }
}

TEST_F(TablePathsTest, AFailedWriteAtEveryPositionEndsAsTheStatementPathEnds) {
  // Layouts whose write-outs fall in numbers and in line ends, of fields of 4 to 6 bytes, with
  // limits in order and reversed.
  const Layout layouts[] = {{2000, 16, -32768, 32767}, {2000, 1, -32768, -32768},
                            {2000, 3, 1, 6},           {2000, 1, -32768, 32767},
                            {700, 2, 10000, 10000},    {700, 5, -1000, -1000},
                            {1500, 7, 32767, -32768},  {1500, -9, 10, 5}};
  for (const Layout& layout : layouts) {
    const Outcome whole = RunTable({layout}, TablePath::Statements);
    ASSERT_GT(whole.writes.size(), 2U);
    // Each write of the table, the exit flush too, and one past the last.
    for (std::int32_t failing = 1; failing <= static_cast<std::int32_t>(whole.writes.size()) + 1;
         ++failing) {
      ExpectSameRun({layout, false, failing});
    }
  }
}

TEST_F(TablePathsTest, RunsThatFailWriteTheReportOfTheNumberAndTheLineEndCheck) {
  // The failed statement's check names itself: write-outs that fail in a number and in a line
  // end give reports of two different addresses, each the same through every path.
  const Layout layout{2000, 1, -32768, 32767};
  std::vector<std::string> reports;
  for (std::int32_t failing = 1; failing <= 40; ++failing) {
    const Outcome run = RunTable({layout, false, failing}, TablePath::Statements);
    ASSERT_EQ(run.exitCode, 101U);
    const std::string& last = run.writes.back();
    const std::size_t at = last.find("Runtime error 101 at $");
    ASSERT_NE(at, std::string::npos) << last;
    const std::string address = last.substr(at, 30);
    if (std::find(reports.begin(), reports.end(), address) == reports.end())
      reports.push_back(address);
  }
  EXPECT_EQ(reports.size(), 2U) << "the number's check and the line end's check";
}

}  // namespace
}  // namespace randtable
