// What the dialogue should take from a whole input, worked out apart from the program: blanks
// (bytes up to 32 but Ctrl-Z) before a number, the number token (bytes above 32, at most 255 of
// them), its conversion by the reference reading, the rest of the line up to LF, CR LF or a lone
// CR, and end of input and Ctrl-Z, which leave every later answer 0.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace randtable::reference {

struct ModelAnswers {
  std::array<std::int32_t, 4> values{};  // the 32-bit answers; 0 where the input had none
  int malformed = -1;                    // index of the question whose answer failed, else -1
  std::size_t taken = 0;  // the bytes the reads take: to the failing token's end, or all four lines
};

ModelAnswers ReadAnswersModel(std::string_view input);

// How the run should end, from the answers: 106 for a malformed answer, 200 for at least one
// number with a per-line count of 0 (both kept in 16 bits), else 0.
int ExpectedExitCode(const ModelAnswers& answers);

}  // namespace randtable::reference
