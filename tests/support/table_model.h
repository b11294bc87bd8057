// An independent model of the table the program writes: the standard library's MT19937, the
// multiply-high draw, 16-bit answers and the layout rules. It shares no code with the program.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "expected_prompts.h"

namespace randtable::e2e {

// The four questions, in the order they are asked (from tests/support/prompts.txt).
inline const std::array<std::string, 4> Questions = {ExpectedPrompts[0], ExpectedPrompts[1],
                                                     ExpectedPrompts[2], ExpectedPrompts[3]};

// The four prompts as they run together when nothing is echoed.
inline const std::string Prompts = Questions[0] + Questions[1] + Questions[2] + Questions[3];

// The sizes of the system writes that carry `bytes` of output to a file or a pipe: a block of 256
// each time the buffer is full, and the rest at exit.
std::vector<std::size_t> BlockWrites(std::size_t bytes);

struct Answers {
  std::int32_t total;
  std::int32_t line;
  std::int32_t lower;
  std::int32_t upper;
};

// The answer lines for the four questions.
std::string AnswerLines(const Answers& answers);

// The answer as the program keeps it: its low 16 bits, read as two's complement.
std::int16_t Kept(std::int32_t answer);

// The generator's bounded draw for one output word: floor(word * n / 2^32), where a negative n
// counts one less.
std::int32_t ModelDraw(std::uint32_t word, std::int32_t n);

// The table for a seed, up to where a per-line count of 0 stops it (after the first field).
std::string ModelTable(std::uint32_t seed, const Answers& answers);

// The table that no seed changes (lower = upper, where every draw gives lower, or no number at
// all), drawn from seed 0.
std::string ModelTable(const Answers& answers);

// The seed in [from, to] whose table is `table` (with `startOnly`, begins with `table`), if any.
std::optional<std::uint32_t> RecoverSeed(std::uint32_t from, std::uint32_t to,
                                         const Answers& answers, const std::string& table,
                                         bool startOnly = false);

}  // namespace randtable::e2e
