#include "tests/support/answer_model.h"

#include "tests/support/reference_value.h"
#include "tests/support/table_model.h"

namespace randtable::reference {
namespace {

constexpr unsigned char CtrlZ = 26;
constexpr unsigned char CR = 13;
constexpr unsigned char LF = 10;
constexpr std::size_t TokenCapacity = 255;

// Where the next line begins: past LF, CR LF or a lone CR. A Ctrl-Z is never taken.
std::size_t AfterLineEnd(std::string_view input, std::size_t next) {
  const auto at = [&input](std::size_t index) { return static_cast<unsigned char>(input[index]); };
  while (next < input.size() && at(next) != CtrlZ) {
    const unsigned char taken = at(next++);
    if (taken == LF) break;
    if (taken == CR) {
      if (next < input.size() && at(next) == LF) ++next;
      break;
    }
  }
  return next;
}

}  // namespace

ModelAnswers ReadAnswersModel(std::string_view input) {
  ModelAnswers answers;
  const std::size_t size = input.size();
  const auto at = [&input](std::size_t index) { return static_cast<unsigned char>(input[index]); };
  std::size_t next = 0;
  for (int question = 0; question < 4; ++question) {
    // Blanks before the number, across any number of lines.
    while (next < size && at(next) <= ' ' && at(next) != CtrlZ) ++next;
    // The token: the bytes above 32 from here, cut after 255; the rest stays for the line's end.
    const std::size_t first = next;
    while (next < size && at(next) > ' ' && next - first < TokenCapacity) ++next;
    if (next > first) {
      const reference::Conversion number = reference::Convert(input.substr(first, next - first));
      if (number.code != 0) {
        answers.malformed = question;
        answers.taken = next;
        return answers;
      }
      answers.values[static_cast<std::size_t>(question)] = number.value;
    }
    next = AfterLineEnd(input, next);
  }
  answers.taken = next;
  return answers;
}

int ExpectedExitCode(const ModelAnswers& answers) {
  if (answers.malformed >= 0) return 106;
  if (e2e::Kept(answers.values[0]) >= 1 && e2e::Kept(answers.values[1]) == 0) return 200;
  return 0;
}

}  // namespace randtable::reference
