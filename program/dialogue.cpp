#include "program/dialogue.h"

#include <cstdint>

#include "console/integer_input.h"
#include "console/text_output.h"
#include "program/run_time_error.h"

namespace randtable {
namespace {

// One question. Inlined so that each question's checks are call sites of their own.
[[gnu::always_inline]] inline void Ask(TextView prompt, std::int16_t& variable) {
  std::int32_t answer = 0;
  WriteText(0, Output, prompt);
  IO_CHECK();
  WriteEnd(Output);
  IO_CHECK();
  ReadInteger(Input, answer);
  IO_CHECK();
  // The low 16 bits, read as two's complement.
  variable = static_cast<std::int16_t>(answer);
  ReadLineEnd(Input);
  IO_CHECK();
}

}  // namespace

Answers Dialogue() {
  Answers answers{};
  Ask("How many integers?", answers.count);
  Ask("How many integers per line?", answers.perLine);
  Ask("Lower limit?", answers.lower);
  Ask("Upper limit?", answers.upper);
  return answers;
}

}  // namespace randtable
