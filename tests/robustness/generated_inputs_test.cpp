// The built program on a few thousand generated inputs: random bytes, and answer lines in every
// radix and sign with blanks, NUL and control bytes, over-long tokens and lines, Ctrl-Z and early
// ends. Each run must end as the model of the dialogue says (exit code, the prompts written, the
// report) and write exactly the table that the model of the table gives for the tick count of
// the run.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/answer_model.h"
#include "tests/support/byte_difference.h"
#include "tests/support/child_process.h"
#include "tests/support/reference_value.h"
#include "tests/support/report_format.h"
#include "tests/support/table_model.h"

namespace randtable::robustness {
namespace {

using reference::ExpectedExitCode;
using reference::ModelAnswers;
using reference::ReadAnswersModel;

constexpr int Runs = 5000;
constexpr std::uint64_t GeneratorSeed = 0x52414E44U;

// Deterministic choices: the raw 64-bit words of the standard engine, whose sequence is fixed by
// the standard, reduced by hand (the standard distributions differ between libraries).
class Choices {
 public:
  explicit Choices(std::uint64_t seed) : engine_(seed) {}
  std::uint64_t Below(std::uint64_t bound) { return engine_() % bound; }
  std::int64_t Between(std::int64_t low, std::int64_t high) {
    return low + static_cast<std::int64_t>(Below(static_cast<std::uint64_t>(high - low + 1)));
  }
  bool Percent(int percent) { return Below(100) < static_cast<std::uint64_t>(percent); }
  template <typename T>
  const T& Pick(const std::vector<T>& from) {
    return from[Below(from.size())];
  }

 private:
  std::mt19937_64 engine_;
};

struct GeneratedInput {
  std::string bytes;
  // The answers that the generator meant the input to hold, when it built them.
  std::optional<ModelAnswers> meant;
};

// Blanks that may stand before a number: every byte up to 32 but Ctrl-Z.
char Blank(Choices& choices) {
  static const std::vector<char> blanks = {' ',    ' ',    ' ',    '\t',  '\0',
                                           '\x01', '\x0b', '\x0c', '\x1f'};
  return choices.Pick(blanks);
}

// Bytes for the rest of a line: anything but LF, CR and Ctrl-Z.
char TailByte(Choices& choices) {
  for (;;) {
    const auto byte = static_cast<char>(choices.Below(256));
    if (byte != '\n' && byte != '\r' && byte != '\x1a') return byte;
  }
}

std::string Digits(std::uint64_t magnitude, unsigned radix, Choices& choices) {
  static const char lower[] = "0123456789abcdef";
  static const char upper[] = "0123456789ABCDEF";
  std::string digits;
  do {
    const auto digit = static_cast<std::size_t>(magnitude % radix);
    digits.insert(digits.begin(), choices.Percent(50) ? lower[digit] : upper[digit]);
    magnitude /= radix;
  } while (magnitude != 0);
  if (choices.Percent(15)) digits.insert(0, static_cast<std::size_t>(choices.Between(1, 6)), '0');
  return digits;
}

// A token for the 32-bit value in a random radix, sign and prefix.
std::string Token(std::int32_t value, Choices& choices) {
  const std::uint64_t radixRoll = choices.Below(100);
  if (radixRoll < 50) {
    const std::int64_t wide = value;
    std::string sign = wide < 0 ? "-" : (choices.Percent(20) ? "+" : "");
    if (wide == 0 && choices.Percent(10)) sign = "-";
    return sign + Digits(static_cast<std::uint64_t>(wide < 0 ? -wide : wide), 10, choices);
  }
  const auto pattern = static_cast<std::uint32_t>(value);
  std::string sign;
  std::uint64_t magnitude = pattern;
  const std::uint64_t signRoll = choices.Below(10);
  if (signRoll < 3) {
    sign = "-";
    magnitude = (0x100000000ULL - pattern) & 0xFFFFFFFFULL;
  } else if (signRoll < 4) {
    sign = "+";
  }
  if (radixRoll < 70) {
    static const std::vector<std::string> prefixes = {"$", "x", "X", "0x", "0X"};
    return sign + choices.Pick(prefixes) + Digits(magnitude, 16, choices);
  }
  if (radixRoll < 85) return sign + "%" + Digits(magnitude, 2, choices);
  return sign + "&" + Digits(magnitude, 8, choices);
}

// A 32-bit answer whose low 16 bits are `kept`: mostly `kept` itself, else another of the
// values that differ from it by a multiple of 65536.
std::int32_t WithHighBits(std::int32_t kept, Choices& choices) {
  if (choices.Percent(70)) return kept;
  const std::int64_t lowest = (-2147483648LL - kept + 65535) / 65536;
  const std::int64_t highest = (2147483647LL - kept) / 65536;
  return static_cast<std::int32_t>(kept + 65536 * choices.Between(lowest, highest));
}

std::array<std::int32_t, 4> KeptAnswers(Choices& choices) {
  std::int32_t total = 0;
  const std::uint64_t totalRoll = choices.Below(100);
  if (totalRoll < 60) {
    total = static_cast<std::int32_t>(choices.Between(-3, 30));
  } else if (totalRoll < 85) {
    total = static_cast<std::int32_t>(choices.Between(31, 300));
  } else if (totalRoll < 93) {
    total = static_cast<std::int32_t>(choices.Between(301, 3000));
  } else if (totalRoll < 97) {
    total = 0;
  } else {
    total = static_cast<std::int32_t>(choices.Between(-32768, 32767));
  }
  std::int32_t line = 0;
  const std::uint64_t lineRoll = choices.Below(100);
  if (lineRoll < 50) {
    line = static_cast<std::int32_t>(choices.Between(1, 12));
  } else if (lineRoll < 65) {
    line = static_cast<std::int32_t>(choices.Between(-12, -1));
  } else if (lineRoll < 75) {
    line = 0;
  } else if (lineRoll < 85) {
    line = static_cast<std::int32_t>(choices.Between(13, 400));
  } else if (lineRoll < 90) {
    line = -32768;
  } else {
    line = static_cast<std::int32_t>(choices.Between(-32768, 32767));
  }
  const auto lower = static_cast<std::int32_t>(
      choices.Percent(50) ? choices.Between(-20, 20) : choices.Between(-32768, 32767));
  std::int64_t upper = 0;
  const std::uint64_t upperRoll = choices.Below(100);
  if (upperRoll < 40) {
    upper = lower + choices.Between(1, 10);
  } else if (upperRoll < 60) {
    upper = lower;
  } else if (upperRoll < 70) {
    upper = lower - choices.Between(1, 2);
  } else if (upperRoll < 80) {
    upper = lower - choices.Between(3, 40);
  } else {
    upper = choices.Between(-32768, 32767);
  }
  upper = std::clamp<std::int64_t>(upper, -32768, 32767);
  return {total, line, lower, static_cast<std::int32_t>(upper)};
}

// Blanks and empty lines before a number, now and then.
std::string LeadingBlanks(Choices& choices) {
  std::string blanks;
  if (choices.Percent(10)) {
    static const std::vector<std::string> emptyLines = {"\r\n", "\n", "  \r\n", "\t\n\r\n"};
    blanks += choices.Pick(emptyLines);
  }
  if (choices.Percent(25)) {
    for (auto k = choices.Between(1, 5); k > 0; --k) blanks += Blank(choices);
  }
  return blanks;
}

// A token of 240 to 270 bytes: leading zeros, then digits across the cut after 255 bytes.
std::string LongToken(Choices& choices) {
  std::string token(static_cast<std::size_t>(choices.Between(240, 256)), '0');
  token += static_cast<char>('1' + choices.Below(9));
  const auto length = static_cast<std::size_t>(choices.Between(255, 270));
  while (token.size() < length) token += static_cast<char>('0' + choices.Below(10));
  return token;
}

std::string MalformedToken(Choices& choices) {
  // The last two: bytes 127 and 181 (octal escapes), then a 5.
  static const std::vector<std::string> malformed = {
      "abc", "12abc", "1.5",        "1e3",         "12,34",      "-",     "+",    "$",    "%",
      "&",   "x",     "0x",         "-$",          "--5",        "+-5",   "$-5",  "00x1", "0x0x1",
      "&8",  "%2",    "2147483648", "-2147483649", "$100000000", "\1775", "\2655"};
  return choices.Pick(malformed);
}

// The rest of an answer line after a blank, now and then; a tenth of them longer than a refill.
std::string Tail(Choices& choices) {
  std::string tail;
  if (choices.Percent(25)) {
    tail += Blank(choices);
    const auto length = choices.Percent(10) ? choices.Between(256, 2000) : choices.Between(0, 20);
    for (auto k = length; k > 0; --k) tail += TailByte(choices);
  }
  return tail;
}

std::string Garbage(Choices& choices, int percentMore) {
  std::string garbage;
  while (choices.Percent(percentMore)) garbage += static_cast<char>(choices.Below(256));
  return garbage;
}

// Answer lines built from parts whose meaning is known: blanks and empty lines before each
// number, the number in any radix, over-long or malformed tokens now and then, junk after a blank,
// long lines, the three line ends, Ctrl-Z and an early end of input.
GeneratedInput AnswerLines(Choices& choices) {
  GeneratedInput generated;
  ModelAnswers meant;
  const std::array<std::int32_t, 4> kept = KeptAnswers(choices);
  const int present = choices.Percent(85) ? 4 : static_cast<int>(choices.Below(4));
  std::string& bytes = generated.bytes;
  for (int question = 0; question < present; ++question) {
    auto& value = meant.values[static_cast<std::size_t>(question)];
    bytes += LeadingBlanks(choices);
    const std::uint64_t kind = choices.Below(100);
    if (kind < 88) {
      value = WithHighBits(kept[static_cast<std::size_t>(question)], choices);
      bytes += Token(value, choices);
    } else {
      // Only the first 255 bytes of a longer token count; the rest goes with the line.
      const std::string token = kind < 94 ? LongToken(choices) : MalformedToken(choices);
      const reference::Conversion conversion =
          reference::Convert(std::string_view(token).substr(0, 255));
      value = conversion.value;
      bytes += token;
      if (conversion.code != 0) {
        // Nothing after a malformed answer is read.
        meant.malformed = question;
        bytes += Blank(choices) + Garbage(choices, 50);
        break;
      }
    }
    if (choices.Percent(3)) {
      // Ctrl-Z: end of input from here on; whatever follows is never read.
      bytes += '\x1a' + Garbage(choices, 70);
      break;
    }
    bytes += Tail(choices);
    const bool last = question == present - 1;
    if (last && choices.Percent(20)) break;
    const std::uint64_t endRoll = choices.Below(10);
    bytes += endRoll < 4 ? "\n" : endRoll < 9 ? "\r\n" : "\r";
  }
  generated.meant = meant;
  return generated;
}

// Random bytes, drawn mostly from the bytes that mean something to the reader.
GeneratedInput RandomBytes(Choices& choices) {
  static const std::string telling = "0123456789+-$%&xXabcdefABCDEF \t\r\n\r\n";
  GeneratedInput generated;
  const auto length = choices.Percent(25)   ? choices.Between(0, 8)
                      : choices.Percent(90) ? choices.Between(0, 600)
                                            : choices.Between(600, 3000);
  for (auto k = length; k > 0; --k) {
    const std::uint64_t roll = choices.Below(100);
    if (roll < 75) {
      generated.bytes += telling[choices.Below(telling.size())];
    } else if (roll < 82) {
      generated.bytes += '\0';
    } else if (roll < 85) {
      generated.bytes += '\x1a';
    } else {
      generated.bytes += static_cast<char>(choices.Below(256));
    }
  }
  return generated;
}

bool SameAnswers(const ModelAnswers& a, const ModelAnswers& b) {
  if (a.malformed != b.malformed) return false;
  const int compared = a.malformed >= 0 ? a.malformed : 4;
  for (int k = 0; k < compared; ++k) {
    if (a.values[static_cast<std::size_t>(k)] != b.values[static_cast<std::size_t>(k)])
      return false;
  }
  return true;
}

// What is wrong with how the run ended, seen from outside, or an empty text.
std::string ProblemWithTheEnd(const e2e::Outcome& end) {
  if (end.killed) return "did not end";
  if (end.signal != 0) return "ended by signal " + std::to_string(end.signal);
  if (!end.errors.empty()) return "wrote to standard error: " + e2e::Printable(end.errors, 400);
  // Pipes in and out, read to the end: nothing can fail but the answers.
  if (end.exitCode != 0 && end.exitCode != 106 && end.exitCode != 200) {
    return "exit code " + std::to_string(end.exitCode);
  }
  return "";
}

// What is wrong with the output after the prompts, given the answers and the run-time error
// that should end the run (0 for none), or an empty text.
std::string ProblemWithTheRest(const std::string& rest, const ModelAnswers& answers,
                               int expectedError, const e2e::Outcome& end) {
  const std::optional<e2e::Report> report = e2e::ReportAtEnd(rest);
  if (expectedError == 0 && report) return "a normal end wrote a report";
  if (expectedError != 0 && !report) return "no well-formed report at the end";
  if (report && report->errorNumber != std::to_string(expectedError)) {
    return "report of error " + report->errorNumber;
  }
  const std::string table = report ? report->before : rest;
  if (expectedError == 106) {
    return table.empty() ? "" : "output between the prompts and the report";
  }
  const e2e::Answers kept{answers.values[0], answers.values[1], answers.values[2],
                          answers.values[3]};
  if (!e2e::RecoverSeed(end.ticksBefore, end.ticksAfter, kept, table)) {
    return "no tick count of the run gives this table; the model for the first one starts " +
           e2e::Printable(e2e::ModelTable(end.ticksBefore, kept), 120);
  }
  return "";
}

std::string Describe(const ModelAnswers& answers) {
  std::string text = "[";
  for (const std::int32_t value : answers.values) text += " " + std::to_string(value);
  return text + " malformed " + std::to_string(answers.malformed) + " ]";
}

// What is wrong with the run, or an empty text.
std::string ProblemWith(const GeneratedInput& input, const e2e::Outcome& end) {
  std::string ending = ProblemWithTheEnd(end);
  if (!ending.empty()) return ending;
  const ModelAnswers answers = ReadAnswersModel(input.bytes);
  if (input.meant && !SameAnswers(*input.meant, answers)) {
    return "the generator and the model of the dialogue disagree: " + Describe(*input.meant) + " " +
           Describe(answers);
  }
  const int expectedExit = ExpectedExitCode(answers);
  if (end.exitCode != expectedExit) {
    return "exit code " + std::to_string(end.exitCode) + ", expected " +
           std::to_string(expectedExit);
  }
  const int asked = answers.malformed >= 0 ? answers.malformed + 1 : 4;
  std::string prompts;
  for (int k = 0; k < asked; ++k) prompts += e2e::Questions[static_cast<std::size_t>(k)];
  if (end.output.compare(0, prompts.size(), prompts) != 0) return "the prompts are not all there";
  return ProblemWithTheRest(end.output.substr(prompts.size()), answers, expectedExit, end);
}

TEST(GeneratedInputsTest, EveryRunEndsAsTheModelsSay) {
  Choices choices(GeneratorSeed);
  std::vector<GeneratedInput> inputs;
  inputs.push_back({"", ModelAnswers{}});
  while (inputs.size() < Runs) {
    inputs.push_back(inputs.size() % 3 == 0 ? RandomBytes(choices) : AnswerLines(choices));
  }

  // Several threads, each starting one program at a time.
  std::vector<e2e::Outcome> ends(inputs.size());
  std::atomic<std::size_t> next{0};
  const unsigned workers = std::clamp(std::thread::hardware_concurrency(), 2U, 8U);
  std::vector<std::thread> threads;
  for (unsigned w = 0; w < workers; ++w) {
    threads.emplace_back([&] {
      for (std::size_t k = next++; k < inputs.size(); k = next++) {
        e2e::Launch run;
        run.input = inputs[k].bytes;
        run.source = k % 2 == 0 ? e2e::Source::Pipe : e2e::Source::File;
        run.timeLimitMs = 60000;
        ends[k] = e2e::RunProgram(run);
      }
    });
  }
  for (auto& thread : threads) thread.join();

  int failures = 0;
  std::array<int, 3> endings{};
  for (std::size_t k = 0; k < inputs.size(); ++k) {
    const std::string problem = ProblemWith(inputs[k], ends[k]);
    if (!problem.empty() && ++failures <= 10) {
      ADD_FAILURE() << "run " << k << ": " << problem
                    << "\n  input: " << e2e::Printable(inputs[k].bytes, 4000)
                    << "\n  output: " << e2e::Printable(ends[k].output, 300);
    }
    endings[ends[k].exitCode == 0 ? 0 : ends[k].exitCode == 106 ? 1 : 2] += 1;
  }
  EXPECT_EQ(failures, 0) << "runs that went wrong, of " << inputs.size();
  // The generated inputs reach every ending.
  EXPECT_GT(endings[0], 0);
  EXPECT_GT(endings[1], 0);
  EXPECT_GT(endings[2], 0);
  RecordProperty("runs", static_cast<int>(inputs.size()));
  RecordProperty("normal_ends", endings[0]);
  RecordProperty("error_106", endings[1]);
  RecordProperty("error_200", endings[2]);
}

}  // namespace
}  // namespace randtable::robustness
