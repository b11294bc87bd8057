// The number table's field for the scalar block path, one number at a time in plain registers:
// the decimal text of the statement path (DecimalText), stored straight into the buffer.
#pragma once

#include <cstdint>
#include <cstring>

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
  constexpr std::uint8_t Blanks[TableFieldWidth] = {' ', ' ', ' ', ' '};
  std::memcpy(at, Blanks, sizeof Blanks);
  std::uint8_t* const end = at + length;
  DecimalText(magnitude, negative, reinterpret_cast<char*>(end));
  return end;
}

}  // namespace randtable::blocks
