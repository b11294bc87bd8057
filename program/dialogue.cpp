#include "program/dialogue.h"

#include <cstdint>

#include "console/integer_input.h"
#include "console/text_output.h"
#include "program/answers.h"
#include "program/run_time_error.h"

namespace randtable {
namespace {

// One question. Inlined so that each question's checks are call sites of their own; the question's
// number keeps them apart (see CheckSite).
template <int CheckSite>
[[gnu::always_inline]] inline std::int16_t Ask(TextView prompt) {
  std::int32_t answer = 0;
  WriteText(0, Output, prompt);
  IO_CHECK();
  WriteEnd(Output);
  IO_CHECK();
  ReadInteger(Input, answer);
  IO_CHECK();
  ReadLineEnd(Input);
  IO_CHECK();
  // The program keeps its answers in 16 bits: the low 16 bits, read as two's complement.
  return static_cast<std::int16_t>(answer);
}

}  // namespace

Answers Dialogue() {
  const std::int16_t count = Ask<1>("How many integers?");
  const std::int16_t perLine = Ask<2>("How many integers per line?");
  const std::int16_t lower = Ask<3>("Lower limit?");
  const std::int16_t upper = Ask<4>("Upper limit?");
  return {count, perLine, lower, upper};
}

}  // namespace randtable
