// Every example of README.md, run against the real program, so that the README cannot go stale.
// The examples are found by markers, HTML comments that a reader of the page does not see:
//
//   <!-- check: output -->      a fenced block of "$ command" lines, each followed by what the
//                               command writes to standard output; run by sh with the program
//                               on PATH (a command that pipes into strace is left out, and
//                               the test then skips, where strace is not on PATH)
//   <!-- check: terminal -->    a fenced block with a dialogue on a terminal: "$ randtable", one
//                               line per prompt with the answer typed after it, the table, and
//                               the shell's "$" where the output ends
//   <!-- check: answers -->     a table of answers (code spans) and what each is kept as, or
//                               "error 106"
//   <!-- check: exit-codes -->  a table of exit codes, each with a command (a code span in its
//                               last cell) that ends with it
//
// Output is compared without the blanks at the ends of lines (od pads its last column), and
// run-time error reports with each address named by the order it first appears in: the digits
// depend on the build, but an address shown twice must be written twice.
// Random tables are compared by their layout, and each number must lie within the limits.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/child_process.h"
#include "tests/support/report_format.h"
#include "tests/support/table_model.h"
#include "tests/support/tool_path.h"

#ifndef RANDTABLE_README
#error "RANDTABLE_README must name README.md"
#endif

namespace randtable::e2e {
namespace {

struct Example {
  int line = 0;                    // where it starts in README.md, for the messages
  std::vector<std::string> lines;  // the fenced block's lines, or the table's rows
};

// The examples that follow each "<!-- check: kind -->" marker.
std::vector<Example> ExamplesOf(const std::string& kind) {
  std::ifstream readme(RANDTABLE_README);
  std::vector<std::string> lines;
  for (std::string text; std::getline(readme, text);) lines.push_back(text);

  std::vector<Example> examples;
  const std::string marker = "<!-- check: " + kind + " -->";
  for (std::size_t at = 0; at < lines.size(); ++at) {
    if (lines[at] != marker) continue;
    std::size_t next = at + 1;
    while (next < lines.size() && lines[next].empty()) ++next;
    Example example;
    example.line = static_cast<int>(next) + 1;
    if (next < lines.size() && lines[next].starts_with("```")) {
      for (++next; next < lines.size() && !lines[next].starts_with("```"); ++next)
        example.lines.push_back(lines[next]);
    } else {
      for (; next < lines.size() && lines[next].starts_with("|"); ++next)
        example.lines.push_back(lines[next]);
    }
    if (example.lines.empty())
      ADD_FAILURE() << "README.md:" << at + 1 << ": " << marker << " alone";
    examples.push_back(example);
  }
  return examples;
}

// The folder to put first on PATH: the program's own or, where the build's programs run behind
// an emulator, a scratch folder whose `randtable` runs the program so.
std::string ProgramFolder() {
  const std::string path = BinaryPath();
  if (Emulator().empty()) return path.substr(0, path.rfind('/'));
  static const std::string folder = [&path] {
    std::string bin = ScratchPath("bin");
    std::filesystem::create_directory(bin);
    std::ofstream script(bin + "/randtable");
    script << "#!/bin/sh\nexec";
    for (const std::string& word : Emulator()) script << " '" << word << "'";
    script << " '" << path << "' \"$@\"\n";
    script.close();
    std::filesystem::permissions(bin + "/randtable", std::filesystem::perms::owner_all);
    return bin;
  }();
  return folder;
}

// A shell script that runs `command` with the program on PATH and no standard input.
std::string Script(const std::string& command) {
  return "PATH='" + ProgramFolder() + "':\"$PATH\"; export PATH; exec </dev/null; " + command;
}

Outcome Shell(const std::string& command) {
  Launch launch;
  launch.binary = "/bin/sh";
  launch.arguments = {"-c", Script(command)};
  launch.emulated = false;
  launch.source = Source::File;
  return RunProgram(launch);
}

std::string WithoutCR(std::string text) {
  std::erase(text, '\r');
  return text;
}

// The text with the blanks at the end of each line dropped.
std::string WithoutTrailingBlanks(const std::string& text) {
  std::string result;
  std::size_t blanks = 0;
  for (const char c : text) {
    if (c == ' ') {
      ++blanks;
      continue;
    }
    if (c != '\n') result.append(blanks, ' ');
    blanks = 0;
    result += c;
  }
  return result;
}

bool IsUpperHexDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'); }

// The report's addresses depend on the build: "$" and 8 hexadecimal digits become "$<1>" for
// the first address in the text, "$<2>" for the second that differs from it, and so on; the
// same digits again become the same name.
std::string WithAddressesNamed(std::string text) {
  std::vector<std::string> seen;
  for (std::size_t at = text.find('$'); at != std::string::npos; at = text.find('$', at + 1)) {
    const std::string digits = text.substr(at + 1, 8);
    if (digits.size() != 8 || !std::all_of(digits.begin(), digits.end(), IsUpperHexDigit)) continue;
    const auto known = std::find(seen.begin(), seen.end(), digits);
    const std::size_t number = static_cast<std::size_t>(known - seen.begin()) + 1;
    if (known == seen.end()) seen.push_back(digits);
    text.replace(at + 1, 8, "<" + std::to_string(number) + ">");
  }
  return text;
}

// The code spans of a table cell, with "\|" read as "|".
std::vector<std::string> CodeSpans(const std::string& cell) {
  std::vector<std::string> spans;
  for (std::size_t open = cell.find('`'); open != std::string::npos;) {
    const std::size_t close = cell.find('`', open + 1);
    if (close == std::string::npos) break;
    std::string span = cell.substr(open + 1, close - open - 1);
    for (std::size_t bar = span.find("\\|"); bar != std::string::npos; bar = span.find("\\|"))
      span.erase(bar, 1);
    spans.push_back(span);
    open = cell.find('`', close + 1);
  }
  return spans;
}

// The cells of a table row "| a | b |", trimmed. An escaped "\|" does not split.
std::vector<std::string> Cells(const std::string& row) {
  std::vector<std::string> cells;
  std::string cell;
  for (std::size_t at = 1; at < row.size(); ++at) {
    if (row[at] == '\\' && at + 1 < row.size() && row[at + 1] == '|') {
      cell += "\\|";
      ++at;
    } else if (row[at] == '|') {
      const std::size_t first = cell.find_first_not_of(' ');
      const std::size_t last = cell.find_last_not_of(' ');
      cells.push_back(first == std::string::npos ? "" : cell.substr(first, last - first + 1));
      cell.clear();
    } else {
      cell += row[at];
    }
  }
  return cells;
}

// A number as the table writes it: right-aligned in 4 columns.
std::string Field(int value) {
  std::string text = std::to_string(value);
  return std::string(text.size() < 4 ? 4 - text.size() : 0, ' ') + text;
}

// The examples that fail a write run the program under strace; without it they are left out.
const std::string Strace = ToolPath("strace");

TEST(ReadmeTest, CommandsWriteWhatTheReadmeShows) {
  const std::vector<Example> examples = ExamplesOf("output");
  ASSERT_FALSE(examples.empty()) << "no <!-- check: output --> block in README.md";
  std::string notRun;
  for (const Example& example : examples) {
    std::vector<std::pair<std::string, std::string>> commands;  // command, expected output
    for (const std::string& line : example.lines) {
      if (line.starts_with("$ ")) {
        commands.emplace_back(line.substr(2), "");
      } else {
        ASSERT_FALSE(commands.empty()) << "README.md:" << example.line << ": no command first";
        commands.back().second += line + "\n";
      }
    }
    for (const auto& [command, expected] : commands) {
      SCOPED_TRACE("README.md:" + std::to_string(example.line) + ": " + command);
      if (command.find("| strace ") != std::string::npos && Strace.empty()) {
        notRun += "\n  README.md:" + std::to_string(example.line) + ": " + command;
        continue;
      }
      const Outcome run = Shell(command);
      EXPECT_EQ(WithoutTrailingBlanks(WithAddressesNamed(WithoutCR(run.output))),
                WithoutTrailingBlanks(WithAddressesNamed(expected)));
    }
  }
  if (!notRun.empty()) GTEST_SKIP() << "strace is not on PATH; not run:" << notRun;
}

// The lines of a terminal's screen with the table's digits as "#": a random table is compared
// by its layout. Prompt lines (with a "?") stay as they are.
std::string Layout(const std::string& screen) {
  std::istringstream lines(screen);
  std::string layout;
  for (std::string line; std::getline(lines, line);) {
    if (line.find('?') == std::string::npos) {
      std::replace_if(
          line.begin(), line.end(), [](char c) { return c >= '0' && c <= '9'; }, '#');
    }
    layout += line + "\n";
  }
  return layout;
}

TEST(ReadmeTest, TerminalDialogueLooksAsShown) {
  const std::vector<Example> examples = ExamplesOf("terminal");
  ASSERT_FALSE(examples.empty()) << "no <!-- check: terminal --> block in README.md";
  for (const Example& example : examples) {
    SCOPED_TRACE("README.md:" + std::to_string(example.line));
    const std::vector<std::string>& lines = example.lines;
    ASSERT_GE(lines.size(), 2U);
    ASSERT_EQ(lines.front(), "$ randtable");
    ASSERT_TRUE(lines.back().ends_with("$")) << "the shell's prompt shows where the output ends";

    // Prompt lines hold a "?" and the answer typed after it; the rest is the table.
    std::string shown;
    std::vector<std::pair<std::string, std::string>> dialogue;  // prompt, answer
    for (std::size_t at = 1; at < lines.size(); ++at) {
      const std::string& line = lines[at];
      shown += at + 1 < lines.size() ? line + "\n" : line.substr(0, line.size() - 1);
      const std::size_t mark = line.rfind('?');
      if (mark != std::string::npos) {
        dialogue.emplace_back(line.substr(0, mark + 1), line.substr(mark + 1));
      }
    }
    ASSERT_EQ(dialogue.size(), 4U);

    const Outcome run = RunOnTerminal([&dialogue](Terminal& terminal) {
      for (const auto& [prompt, answer] : dialogue) {
        ASSERT_TRUE(terminal.WaitFor(prompt));
        terminal.Type(answer + "\r");  // the Enter key
      }
    });
    EXPECT_EQ(run.exitCode, 0);
    // The terminal turns each line end into CR CR LF or CR LF; the reader sees lines.
    const std::string screen = WithoutCR(run.output);
    EXPECT_EQ(Layout(screen), Layout(shown));

    // Each number lies within the limits that were typed.
    const int lower = std::atoi(dialogue[2].second.c_str());
    const int upper = std::atoi(dialogue[3].second.c_str());
    std::istringstream numbers(screen.substr(screen.rfind('?') + 1 + dialogue[3].second.size()));
    int count = 0;
    for (int number = 0; numbers >> number; ++count) {
      EXPECT_GE(number, lower);
      EXPECT_LE(number, upper);
    }
    EXPECT_EQ(count, std::atoi(dialogue[0].second.c_str()));
  }
}

TEST(ReadmeTest, AnswersAreKeptAsShown) {
  const std::vector<Example> examples = ExamplesOf("answers");
  ASSERT_FALSE(examples.empty()) << "no <!-- check: answers --> table in README.md";
  // Changed prompts would fail every row alike: they are checked once, before the rows.
  ASSERT_EQ(RunPiped("0\n").output, Prompts) << "the prompts are not those the tests expect";
  int checked = 0;
  for (const Example& example : examples) {
    for (const std::string& row : example.lines) {
      const std::vector<std::string> cells = Cells(row);
      if (cells.size() < 2) continue;
      for (const std::string& answer : CodeSpans(cells[0])) {
        SCOPED_TRACE("README.md:" + std::to_string(example.line) + ": answer " + answer);
        // As both limits, with one number on one line: the table is the kept value.
        std::string input = "1\n1\n";
        input.append(answer).append("\n").append(answer).append("\n");
        const Outcome run = RunPiped(input);
        if (cells[1] == "error 106") {
          EXPECT_EQ(run.exitCode, 106);
          const std::optional<Report> report = ReportAtEnd(run.output);
          ASSERT_TRUE(report) << run.output;
          EXPECT_EQ(report->before, Prompts.substr(0, Prompts.rfind("Upper")));
          EXPECT_EQ(report->errorNumber, "106");
        } else {
          EXPECT_EQ(run.exitCode, 0);
          EXPECT_EQ(run.output, Prompts + Field(std::atoi(cells[1].c_str())) + "\r\n");
        }
        ++checked;
      }
    }
  }
  EXPECT_GT(checked, 0) << "no answer in code spans";
}

TEST(ReadmeTest, ExitCodesComeAsShown) {
  const std::vector<Example> examples = ExamplesOf("exit-codes");
  ASSERT_FALSE(examples.empty()) << "no <!-- check: exit-codes --> table in README.md";
  int checked = 0;
  for (const Example& example : examples) {
    for (const std::string& row : example.lines) {
      const std::vector<std::string> cells = Cells(row);
      if (cells.size() < 2 || cells[0].find_first_not_of("0123456789") != std::string::npos)
        continue;  // the heading and the separator
      for (const std::string& command : CodeSpans(cells.back())) {
        SCOPED_TRACE("README.md:" + std::to_string(example.line) + ": " + command);
        EXPECT_EQ(Shell("exec >/dev/null 2>&1; " + command).exitCode, std::atoi(cells[0].c_str()));
        ++checked;
      }
    }
  }
  EXPECT_GT(checked, 0) << "no command in code spans";
}

}  // namespace
}  // namespace randtable::e2e
