// The four answers of the dialogue, which the number table is written from.
#pragma once

#include <cstdint>

namespace randtable {

// Each answer keeps the low 16 bits of the integer read, as two's complement; computations on
// them are 32-bit.
struct Answers {
  std::int16_t count;    // how many integers
  std::int16_t perLine;  // how many integers per line
  std::int16_t lower;    // the lower limit
  std::int16_t upper;    // the upper limit
};

// The size of the range that the table draws from, upper - lower + 1: 1 to 65536, or for
// reversed limits 0 and below (the draw's n).
constexpr std::int32_t RangeSize(const Answers& answers) {
  return answers.upper - answers.lower + 1;
}

}  // namespace randtable
