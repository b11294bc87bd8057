// The dialogue of the real program: prompts, answers from a pipe, a file and a terminal, the
// 16-bit storage of the answers, and the end of input.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/byte_difference.h"
#include "tests/support/child_process.h"
#include "tests/support/report_format.h"
#include "tests/support/table_model.h"

namespace randtable::e2e {
namespace {

TEST(DialogueTest, AnswersFromAPipeOrAFile) {
  for (const Source source : {Source::Pipe, Source::File}) {
    Launch launch;
    launch.input = "7\n3\n1\n1\n";
    launch.source = source;
    const Outcome run = RunProgram(launch);
    EXPECT_EQ(run.output, Prompts + "   1   1   1\r\n   1   1   1\r\n   1");
    EXPECT_EQ(run.exitCode, 0);
  }
}

TEST(DialogueTest, AnswersAreKeptIn16Bits) {
  struct Case {
    std::string input;
    std::string table;
  };
  FirstDifferingCase differences;
  for (const Case& c :
       {Case{"40000\n1\n1\n1\n", ""},                        // total -25536: no number
        Case{"65537\n1\n3\n3\n", "   3\r\n"},                // total 1
        Case{"2\n65538\n$10003\n-65533\n", "   3   3\r\n"},  // line 2, both limits 3
        Case{"2\n1\n-32769\n32767\n", "32767\r\n32767\r\n"},
        Case{"1\n1\n2147483647\n$FFFF\n", "  -1\r\n"}}) {
    const Outcome run = RunPiped(c.input);
    differences.Compare("answers " + Printable(c.input), Prompts + c.table, run.output);
    EXPECT_EQ(run.exitCode, 0) << c.input;
  }
  differences.Report();
}

TEST(DialogueTest, RestOfTheAnswerLineIsDropped) {
  const Outcome run = RunPiped("5 9\r\n2 x\n4\t4\n4\n");
  EXPECT_EQ(run.output, Prompts + "   4   4\r\n   4   4\r\n   4");
  EXPECT_EQ(run.exitCode, 0);
}

TEST(DialogueTest, EmptyInputAsksEveryQuestionAndEndsNormally) {
  const Outcome run = RunPiped("");
  EXPECT_EQ(run.output, Prompts);
  EXPECT_EQ(run.exitCode, 0);
}

TEST(DialogueTest, MissingAnswersAreZero) {
  // Only the first answer: the per-line count is 0, so the first number ends the program.
  const Outcome run = RunPiped("5");
  const std::optional<Report> report = ReportAtEnd(run.output);
  ASSERT_TRUE(report) << run.output;
  EXPECT_EQ(report->before, Prompts + "   0");
  EXPECT_EQ(report->errorNumber, "200");
  EXPECT_EQ(run.exitCode, 200);
}

TEST(DialogueTest, MalformedAnswerStopsTheDialogue) {
  for (const std::string answer : {"abc", "2147483648", "12,34", "-", "$-5"}) {
    const Outcome run = RunPiped(answer + "\n3\n1\n1\n");
    const std::optional<Report> report = ReportAtEnd(run.output);
    ASSERT_TRUE(report) << answer << ": " << run.output;
    EXPECT_EQ(report->before, Questions[0]);
    EXPECT_EQ(report->errorNumber, "106");
    EXPECT_EQ(run.exitCode, 106) << answer;
  }
}

TEST(DialogueTest, OnATerminalEachPromptIsShownBeforeTheAnswerIsRead) {
  const Outcome run = RunOnTerminal([](Terminal& terminal) {
    const char* const answers[] = {"5\r", "2\r", "8\r", "8\r"};
    for (std::size_t k = 0; k < Questions.size(); ++k) {
      ASSERT_TRUE(terminal.WaitFor(Questions[k])) << "prompt not shown: " << Questions[k];
      terminal.Type(answers[k]);
    }
  });
  if (HasFatalFailure()) return;  // a prompt that did not come: said above
  EXPECT_EQ(run.exitCode, 0);
  // The terminal echoes each answer and its line end; the table follows the last one.
  EXPECT_NE(run.output.find(Questions[3] + "8"), std::string::npos) << run.output;
  const std::size_t table = run.output.find("   8   8", run.output.find(Questions[3]));
  ASSERT_NE(table, std::string::npos) << run.output;
  EXPECT_EQ(run.output.substr(run.output.size() - 4), "   8");
}

}  // namespace
}  // namespace randtable::e2e
