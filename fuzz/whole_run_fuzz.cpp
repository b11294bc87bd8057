// Fuzz target: the whole program, from the start-up through the dialogue and the number table to
// the exit sequence, over the in-memory handles and the stand-in process end. Every system write
// of standard output and the exit code are checked against a plain model of the run: the answers
// read from the input, the table from the standard library's MT19937, and the buffering rules
// (a device gets one write per statement, a file blocks of 256 bytes and the rest at the exit).
//
// Input layout: byte 0, bit 0: standard output is a device; byte 1: the number of the one write
// that fails (0 for none); byte 2: the size of the input's refill chunks (0 for 256); bytes 3 to 6:
// the tick count, little-endian; the rest: the input.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <random>
#include <string>
#include <vector>

#include "tests/support/answer_model.h"
#include "tests/support/fake_platform.h"
#include "tests/support/table_model.h"
#include "tests/support/whole_run.h"

namespace {

constexpr std::size_t HeaderSize = 7;
constexpr std::size_t BlockSize = 256;
// The digits of a report address stand in the model as 8 placeholder bytes, one byte value for
// each address: the program must write 8 upper-case hexadecimal digits there, and the same digits
// wherever the model repeats that address's placeholder.
constexpr char ErrorAddressDigit = '#';  // the error's address: the first and second lines
constexpr char StackAddressDigit = '@';  // the return address of the stack line
constexpr std::size_t AddressDigits = 8;

using Setting = randtable::fake::WholeRun;

// The run as the model sees it: every write asked of standard output (the failing one too), with
// placeholders for the digits of the report's addresses, and the exit code.
class RunModel {
 public:
  explicit RunModel(const Setting& setting) : setting_(setting) {}

  void Run() {
    const randtable::reference::ModelAnswers answers =
        randtable::reference::ReadAnswersModel(setting_.input);
    if (Dialogue(answers.malformed) && Table(answers)) {
      // The table was written in full.
    }
    Exit();
  }

  std::vector<std::string> writes;
  int exitCode = 0;

 private:
  // One write of the handle; false when it is the one that fails.
  bool Attempt(const std::string& bytes) {
    writes.push_back(bytes);
    return static_cast<int>(writes.size()) != setting_.failingWrite;
  }

  // A statement's bytes on Output, and the I/O check after it.
  bool Statement(const std::string& bytes) {
    output_ += bytes;
    if (setting_.device) {
      if (!Attempt(output_)) failed_ = true;
      output_.clear();
    } else if (output_.size() > BlockSize) {
      if (!Attempt(output_.substr(0, BlockSize))) failed_ = true;
      output_.erase(0, BlockSize);
    }
    if (!failed_) return true;
    Raise(101);
    return false;
  }

  void Raise(int code) {
    error_ = code;
    failed_ = false;
  }

  bool Dialogue(int malformed) {
    for (int question = 0; question < 4; ++question) {
      if (!Statement(randtable::e2e::Questions[static_cast<std::size_t>(question)])) return false;
      if (question == malformed) {
        Raise(106);
        return false;
      }
    }
    return true;
  }

  bool Table(const randtable::reference::ModelAnswers& answers) {
    using randtable::e2e::Kept;
    const std::int32_t total = Kept(answers.values[0]);
    const std::int32_t perLine = Kept(answers.values[1]);
    const std::int32_t lower = Kept(answers.values[2]);
    const std::int32_t upper = Kept(answers.values[3]);
    std::mt19937 generator(setting_.ticks);
    for (std::int32_t position = 1; position <= total; ++position) {
      const auto word = static_cast<std::uint32_t>(generator());
      const std::int32_t number = Kept(randtable::e2e::ModelDraw(word, upper - lower + 1) + lower);
      const std::string digits = std::to_string(number);
      if (!Statement(std::string(digits.size() < 4 ? 4 - digits.size() : 0, ' ') + digits))
        return false;
      if (perLine == 0) {
        Raise(200);
        return false;
      }
      if (position % perLine == 0 && !Statement("\r\n")) return false;
    }
    return true;
  }

  // The report, then the exit flush of Output and of StdOut; a failed write stops the rest.
  void Exit() {
    std::string report;
    if (error_ != 0) {
      const std::string address(AddressDigits, ErrorAddressDigit);
      const std::string stack(AddressDigits, StackAddressDigit);
      const std::string lines[] = {
          "Runtime error " + std::to_string(error_) + " at $" + address + "\r\n",
          "  $" + address + "\r\n", "  $" + stack + "\r\n", "\r\n"};
      for (const std::string& line : lines) {
        if (!setting_.device) {
          report += line;
        } else if (!failed_ && !Attempt(line)) {
          failed_ = true;
        }
      }
    }
    if (!failed_ && !output_.empty() && !Attempt(output_)) failed_ = true;
    if (!failed_ && !report.empty() && !Attempt(report)) failed_ = true;
    exitCode = error_ != 0 ? error_ : failed_ ? 101 : 0;
  }

  const Setting& setting_;
  std::string output_;  // Output's buffer
  bool failed_ = false;
  int error_ = 0;
};

bool IsUpperHexDigit(char byte) {
  return (byte >= '0' && byte <= '9') || (byte >= 'A' && byte <= 'F');
}

// Compares the writes of a run with the model's, one after the other, and keeps the digits that
// the program wrote for each address placeholder the first time it stood in a write.
class WriteMatcher {
 public:
  bool Matches(const std::string& model, const std::string& written) {
    if (model.size() != written.size()) return false;
    for (std::size_t k = 0; k < model.size(); ++k) {
      const char expected = model[k];
      if (expected != ErrorAddressDigit && expected != StackAddressDigit) {
        if (expected != written[k]) return false;
        continue;
      }
      // A placeholder's 8 bytes never cross a write: each report line is written whole.
      const std::string digits = written.substr(k, AddressDigits);
      if (model.compare(k, AddressDigits, std::string(AddressDigits, expected)) != 0 ||
          digits.size() != AddressDigits ||
          !std::all_of(digits.begin(), digits.end(), IsUpperHexDigit))
        return false;
      std::string& bound = expected == ErrorAddressDigit ? errorAddress_ : stackAddress_;
      if (bound.empty()) bound = digits;
      if (bound != digits) return false;
      k += AddressDigits - 1;
    }
    return true;
  }

 private:
  std::string errorAddress_;
  std::string stackAddress_;
};

// The bytes with every byte outside printable ASCII as \xNN.
std::string Shown(const std::string& bytes) {
  std::string shown;
  for (const char byte : bytes) {
    if (byte >= ' ' && byte <= '~') {
      shown += byte;
    } else {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\x%02X", static_cast<unsigned char>(byte));
      shown += escape;
    }
  }
  return shown;
}

[[noreturn]] void Fail(const char* what, const std::vector<std::string>& model,
                       const std::vector<std::string>& written) {
  std::fprintf(stderr, "whole run: %s\n", what);
  WriteMatcher matcher;
  for (std::size_t k = 0; k < model.size() || k < written.size(); ++k) {
    std::fprintf(stderr, "  write %zu%s: model %s | program %s\n", k + 1,
                 k < model.size() && k < written.size() && matcher.Matches(model[k], written[k])
                     ? ""
                     : " (differs)",
                 k < model.size() ? Shown(model[k]).c_str() : "(none)",
                 k < written.size() ? Shown(written[k]).c_str() : "(none)");
  }
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < HeaderSize) return 0;
  Setting setting;
  setting.device = (data[0] & 1U) != 0;
  setting.failingWrite = data[1];
  setting.chunkSize = data[2] == 0 ? BlockSize : data[2];
  setting.ticks = static_cast<std::uint32_t>(data[3]) | static_cast<std::uint32_t>(data[4]) << 8U |
                  static_cast<std::uint32_t>(data[5]) << 16U |
                  static_cast<std::uint32_t>(data[6]) << 24U;
  setting.input.assign(reinterpret_cast<const char*>(data) + HeaderSize, size - HeaderSize);

  const std::uint32_t exitCode = randtable::fake::RunWholeProgram(setting);
  RunModel model(setting);
  model.Run();
  const std::vector<std::string>& written = randtable::fake::At(1).writes;
  if (written.size() != model.writes.size())
    Fail("the number of writes differs", model.writes, written);
  WriteMatcher matcher;
  for (std::size_t k = 0; k < written.size(); ++k) {
    if (!matcher.Matches(model.writes[k], written[k]))
      Fail("a write differs", model.writes, written);
  }
  if (static_cast<int>(exitCode) != model.exitCode) {
    std::fprintf(stderr, "exit code %u, model %d\n", exitCode, model.exitCode);
    Fail("the exit code differs", model.writes, written);
  }
  if (!randtable::fake::At(2).writes.empty()) Fail("standard error was written", {}, {});
  return 0;
}
