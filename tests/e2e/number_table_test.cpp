// The table of the real program: its layout, and its numbers checked one by one against an
// independent generator by recovering the seed from the boot-time clock around the run.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/case_names.h"
#include "tests/support/child_process.h"
#include "tests/support/report_format.h"
#include "tests/support/seed_recovery.h"
#include "tests/support/table_model.h"

namespace randtable::e2e {
namespace {

struct Layout {
  Answers answers;
  std::string table;
};

void PrintTo(const Layout& l, std::ostream* out) { *out << AnswerLines(l.answers); }

class TableLayoutTest : public ::testing::TestWithParam<Layout> {};

TEST_P(TableLayoutTest, FieldsOf4ColumnsAndALineEndAfterEveryLineth) {
  const Layout& layout = GetParam();
  const Outcome run = RunPiped(AnswerLines(layout.answers));
  EXPECT_EQ(run.output, Prompts + layout.table);
  EXPECT_EQ(run.exitCode, 0);
}

const std::string Seven = "   7";

INSTANTIATE_TEST_SUITE_P(
    Layouts, TableLayoutTest,
    ::testing::Values(
        Layout{{5, 2, 7, 7}, Seven + Seven + "\r\n" + Seven + Seven + "\r\n" + Seven},
        Layout{{6, 3, 7, 7}, Seven + Seven + Seven + "\r\n" + Seven + Seven + Seven + "\r\n"},
        Layout{{3, 3, 10000, 10000}, "100001000010000\r\n"},
        Layout{{4, 1, -5, -5}, "  -5\r\n  -5\r\n  -5\r\n  -5\r\n"},
        Layout{{2, -1, -32768, -32768}, "-32768\r\n-32768\r\n"},
        Layout{{7, -3, 7, 7},
               Seven + Seven + Seven + "\r\n" + Seven + Seven + Seven + "\r\n" + Seven},
        Layout{{5, -32768, 7, 7}, Seven + Seven + Seven + Seven + Seven},
        Layout{{3, 9, 7, 7}, Seven + Seven + Seven},
        Layout{{0, 0, 1, 9}, ""},  // nothing to write: a per-line count of 0 does no harm
        Layout{{-5, 2, 1, 9}, ""},
        Layout{{3, 1, 10, 9}, "  10\r\n  10\r\n  10\r\n"},  // upper = lower - 1 always gives lower
        Layout{{3, 1, 10, 8}, "  10\r\n  10\r\n  10\r\n"}),
    [](const ::testing::TestParamInfo<Layout>& info) {
      const Answers& a = info.param.answers;
      return "Count" + NumberName(a.total) + "PerLine" + NumberName(a.line) + "From" +
             NumberName(a.lower) + "To" + NumberName(a.upper);
    });

TEST(NumberTableTest, PerLineCountOf0StopsAfterTheFirstField) {
  const Outcome run = RunPiped(AnswerLines({3, 0, 7, 7}));
  const std::optional<Report> report = ReportAtEnd(run.output);
  ASSERT_TRUE(report) << run.output;
  EXPECT_EQ(report->before, Prompts + Seven);
  EXPECT_EQ(report->errorNumber, "200");
  EXPECT_EQ(run.exitCode, 200);
}

// Runs with the given answers and checks the table against the model for a tick count taken
// during the run. The exact tick count is checked by WholeRunTest, over the in-memory stand-in.
void ExpectTableOfASeedInTheRun(const Answers& answers, Sink sink = Sink::Pipe) {
  Launch launch;
  launch.input = AnswerLines(answers);
  launch.sink = sink;
  const Outcome run = RunProgram(launch);
  ASSERT_EQ(run.exitCode, 0);
  EXPECT_EQ(ProblemWithTheTable(run, answers), "");
}

TEST(NumberTableTest, RandomTableIsTheGeneratorsForTheTickCount) {
  ExpectTableOfASeedInTheRun({1000, 10, 1, 6});
  ExpectTableOfASeedInTheRun({300, 7, 10, 5});  // reversed limits: 7 to 9, 10 for a word of 0
  ExpectTableOfASeedInTheRun({200, 13, -3, 3}, Sink::File);
}

TEST(NumberTableTest, FullTableOverTheWhole16BitRange) {
  const Answers answers{32767, 16, -32768, 32767};
  ExpectTableOfASeedInTheRun(answers, Sink::File);
}

TEST(NumberTableTest, ReversedLimitsStayBetweenThem) {
  const Outcome run = RunPiped(AnswerLines({2000, 1, 10, 5}));
  ASSERT_EQ(run.exitCode, 0);
  ASSERT_EQ(run.output.substr(0, Prompts.size()), Prompts);
  const std::string table = run.output.substr(Prompts.size());
  // 2000 fields of 4 columns, each on a line of its own.
  ASSERT_EQ(table.size(), 2000U * 6);
  for (std::size_t at = 0; at < table.size(); at += 6) {
    const std::string field = table.substr(at, 6);
    EXPECT_TRUE(field == "   7\r\n" || field == "   8\r\n" || field == "   9\r\n") << field;
  }
}

}  // namespace
}  // namespace randtable::e2e
