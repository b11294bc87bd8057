// The number table's field for the scalar block path, one number at a time in plain registers:
// the decimal text of the statement path (DecimalText), stored straight into the buffer.
#pragma once

#include <cstdint>

#include "console/decimal_text.h"
#include "program/blocks/number_blocks.h"

namespace randtable::blocks {

static_assert(TableFieldWidth == 4, "the field's length below is that of four columns");

// Stores the field of `value` (a 16-bit value: right-aligned in four columns, a longer text
// whole) at `at` and returns the byte after it. It stores at most 6 bytes and reads nothing.
[[gnu::always_inline]] inline std::uint8_t* PutScalarField(std::uint8_t* at, std::int32_t value) {
  const bool negative = value < 0;
  const auto magnitude = static_cast<std::uint32_t>(negative ? -value : value);
  // Four columns, a fifth for a fifth digit, and one more for the sign of a number of four digits
  // or more.
  const std::int32_t length = TableFieldWidth + static_cast<std::int32_t>(magnitude > 9999U) +
                              static_cast<std::int32_t>(negative && magnitude > 999U);
  // Below 1000 the text is shorter than the field: blanks before it. Byte by byte: a compiler
  // merges the stores into one where the processor takes a word at any address, and where it
  // does not (32-bit ARM before ARMv6) a copy would be a call.
  if (magnitude < 1000U) {
    for (std::int32_t k = 0; k < TableFieldWidth; ++k) at[k] = ' ';
  }
  std::uint8_t* const end = at + length;
  DecimalText(magnitude, negative, reinterpret_cast<char*>(end));
  return end;
}

}  // namespace randtable::blocks
