// randtable.exe under Wine: the dialogue from a pipe and from a file, the number table, the
// run-time error report and the exit codes.
#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

#include "tests/support/byte_difference.h"
#include "tests/support/question_sites.h"
#include "tests/wine/wine_run.h"

namespace randtable::wine {
namespace {

using e2e::Answers;
using e2e::Prompts;
using e2e::Sink;
using e2e::Source;

class WineProgram : public testing::Test {
 protected:
  void SetUp() override { SKIP_WITHOUT_WINE_PROGRAM(); }
};

struct DialogueCase {
  const char* name;
  std::string input;
  std::string before;  // everything before the report, or all of the output where none follows
  int exitCode;
};

TEST_F(WineProgram, DialogueFromPipeAndFile) {
  const DialogueCase cases[] = {
      {"empty input: four prompts, nothing else", "", Prompts, 0},
      {"rest of the line skipped, CR LF lines", "5 9\r\n1\r\n4\r\n4\r\n",
       Prompts + "   4\r\n   4\r\n   4\r\n   4\r\n   4\r\n", 0},
      {"40000 kept in 16 bits: no table", "40000\n2\n1\n6\n", Prompts, 0},
      {"malformed first answer", "abc\n", e2e::Questions[0], 106},
      {"input ends after the first answer: per-line count 0", "5\n", Prompts + "   0", 200},
  };
  e2e::FirstDifferingCase differences;
  for (const Source source : {Source::Pipe, Source::File}) {
    for (const DialogueCase& c : cases) {
      const std::string name =
          std::string(c.name) + (source == Source::Pipe ? " (pipe)" : " (file)");
      SCOPED_TRACE(name);
      const e2e::Outcome run = e2e::RunProgram(WineLaunch(c.input, source));
      EXPECT_EQ(run.exitCode, c.exitCode);
      if (c.exitCode == 0) {
        differences.Compare(name, c.before, run.output);
        continue;
      }
      const auto report = e2e::ReportAtEnd(run.output);
      ASSERT_TRUE(report) << run.output;
      EXPECT_EQ(report->errorNumber, std::to_string(c.exitCode));
      differences.Compare(name + ", before the report", c.before, report->before);
    }
  }
  differences.Report();
}

TEST_F(WineProgram, FailedReadRaisesTheSystemsCodeUnchanged) {
  // Wine has its own code for a closed standard input (not 6, as Windows would give for an absent
  // handle); whatever it is, it is raised after the first prompt and is the exit code.
  const e2e::Outcome run = e2e::RunProgram(WineLaunch("", Source::Closed));
  const auto report = e2e::ReportAtEnd(run.output);
  ASSERT_TRUE(report) << run.output;
  EXPECT_EQ(report->before, e2e::Questions[0]);
  EXPECT_NE(report->errorNumber, "0");
  EXPECT_EQ(run.exitCode, std::stoi(report->errorNumber) % 256);
}

TEST_F(WineProgram, TableFollowsTheTickCountSeed) {
  struct Case {
    Answers answers;
    Source source;
    Sink sink;
  };
  const Case cases[] = {
      {{30, 7, -5, 200}, Source::Pipe, Sink::Pipe},
      // More than one buffer, numbers of 6 columns, written to a file.
      {{100, 8, -32768, 32767}, Source::File, Sink::File},
  };
  for (const Case& c : cases) {
    const std::string input = e2e::AnswerLines(c.answers);
    SCOPED_TRACE(input);
    const e2e::Outcome run = e2e::RunProgram(WineLaunch(input, c.source, c.sink));
    EXPECT_EQ(run.exitCode, 0);
    ASSERT_EQ(run.output.rfind(Prompts, 0), 0U) << run.output;
    const std::string table = run.output.substr(Prompts.size());
    EXPECT_TRUE(RecoverSeed(run, c.answers, table))
        << "no tick count of the run's window gives this table:\n"
        << table;
  }
}

TEST_F(WineProgram, ReportNamesImageOffsetsStableBetweenRuns) {
  const std::string image = ProgramPath();
  const auto layout = ReadImageLayout(image);
  ASSERT_TRUE(layout);
  struct Case {
    std::string input;
    const char* number;
    const char* callee;  // the call just before the error address
    const char* file;    // the file of its source line
  };
  const Case cases[] = {
      {"abc\n", "106", "randtable::IOCheck()", "program/dialogue.cpp"},
      {"1\nabc\n", "106", "randtable::IOCheck()", "program/dialogue.cpp"},
      {"1\n0\n1\n1\n", "200", "randtable::DivisionByZero()", "program/number_table.cpp"},
  };
  std::string missing = MissingAddr2line();
  if (missing.empty()) missing = MissingObjdump();
  const e2e::CodeSites sites = ImageSites(image, *layout);
  // Each question checks after its prompt, the prompt's write-out, ReadInteger and ReadLineEnd:
  // a malformed answer is caught by the third of the four.
  const std::vector<int> dialogueChecks =
      missing.empty() ? sites.CallLinesIn("randtable::IOCheck()", "program/dialogue.cpp")
                      : std::vector<int>{};
  if (missing.empty()) {
    ASSERT_EQ(dialogueChecks.size(), 4U);
  }
  std::string addresses[3];
  for (int k = 0; k < 3; ++k) {
    SCOPED_TRACE(cases[k].input);
    const auto first = e2e::ReportAtEnd(e2e::RunProgram(WineLaunch(cases[k].input)).output);
    const auto second = e2e::ReportAtEnd(e2e::RunProgram(WineLaunch(cases[k].input)).output);
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->errorNumber, cases[k].number);
    EXPECT_EQ(second->errorAddress, first->errorAddress);
    EXPECT_EQ(second->stackAddress, first->stackAddress);
    // Offsets in the image, whatever address Wine loaded it at.
    const std::uint32_t error = AddressValue(first->errorAddress);
    const std::uint32_t entry = AddressValue(first->stackAddress);
    EXPECT_LT(error, layout->size);
    EXPECT_LT(entry, layout->size);
    addresses[k] = first->errorAddress;
    if (!missing.empty()) continue;  // the test skips below, once all else is checked
    // What the image says of them: the call before each, and its source line.
    EXPECT_TRUE(sites.FollowsCallOf(error, cases[k].callee)) << sites.InstructionBefore(error);
    const std::vector<e2e::SourceFrame> frames = sites.FramesAt(error);
    ASSERT_FALSE(frames.empty());
    EXPECT_TRUE(e2e::InFile(frames.front(), cases[k].file)) << frames.front().file;
    if (k < 2) {
      EXPECT_EQ(frames.front().line, dialogueChecks[2]);
    }
    EXPECT_TRUE(sites.FollowsCallOf(entry, "randtable::ProgramRun()"))
        << sites.InstructionBefore(entry);
    const std::vector<e2e::SourceFrame> entryFrames = sites.FramesAt(entry);
    ASSERT_FALSE(entryFrames.empty());
    EXPECT_TRUE(e2e::InFile(entryFrames.front(), "program/main.cpp")) << entryFrames.front().file;
  }
  // Each check reports its own call site.
  EXPECT_NE(addresses[0], addresses[1]);
  if (!missing.empty()) GTEST_SKIP() << "source lines not checked: " << missing;
}

TEST_F(WineProgram, ReportNamesEachQuestionItsOwnSite) {
  // A wrong answer to each question in turn: four addresses, each after its own question's
  // check, which the image's debug information (addr2line -i at the image base, as the README
  // tells) puts on that question's line.
  std::vector<std::string> errorAddresses;
  for (std::size_t question = 0; question < e2e::Questions.size(); ++question) {
    SCOPED_TRACE(e2e::Questions[question]);
    const auto report =
        e2e::ReportAtEnd(e2e::RunProgram(WineLaunch(e2e::WrongAnswerTo(question))).output);
    ASSERT_TRUE(report);
    EXPECT_EQ(report->errorNumber, "106");
    errorAddresses.push_back(report->errorAddress);
  }
  std::string missing = MissingAddr2line();
  if (missing.empty()) missing = MissingObjdump();
  if (!missing.empty()) {
    e2e::ExpectOneAddressPerQuestion(errorAddresses);
    GTEST_SKIP() << "source lines not checked: " << missing;
  }
  const std::string image = ProgramPath();
  const auto layout = ReadImageLayout(image);
  ASSERT_TRUE(layout);
  e2e::ExpectEachQuestionItsOwnSite(ImageSites(image, *layout), errorAddresses);
}

TEST_F(WineProgram, ConsoleShowsEachPromptBeforeItsAnswer) {
  // On a terminal Wine gives the program a console: a character device, written at the end of
  // every statement, and read a typed line at a time.
  const Answers answers{10, 4, 1, 6};
  const std::string typed[] = {"10", "4", "1", "6"};
  const e2e::Outcome run = e2e::RunOnTerminal(
      [&](e2e::Terminal& terminal) {
        for (std::size_t k = 0; k < e2e::Questions.size(); ++k) {
          ASSERT_TRUE(terminal.WaitFor(e2e::Questions[k]));
          ASSERT_TRUE(WaitForRawTerminal(terminal.master));
          terminal.Type(typed[k] + "\r");
        }
      },
      WineLaunch(""));
  if (HasFatalFailure()) return;  // a prompt that did not come: said above
  EXPECT_EQ(run.exitCode, 0);
  // Wine's console wraps each write in cursor hiding and showing, and the terminal turns each LF
  // into CR LF; without them, the echoed answers and the table remain.
  std::string screen = run.output;
  for (const std::string noise : {"\x1b[?25l", "\x1b[?25h"}) {
    for (std::size_t at; (at = screen.find(noise)) != std::string::npos;)
      screen.erase(at, noise.size());
  }
  for (std::size_t at; (at = screen.find("\r\r\n")) != std::string::npos;) screen.erase(at, 1);
  std::string dialogue;
  for (std::size_t k = 0; k < e2e::Questions.size(); ++k)
    dialogue += e2e::Questions[k] + typed[k] + "\r\n";
  ASSERT_EQ(screen.substr(0, dialogue.size()), dialogue) << screen;
  const std::string table = screen.substr(dialogue.size());
  EXPECT_TRUE(RecoverSeed(run, answers, table)) << table;
}

}  // namespace
}  // namespace randtable::wine
