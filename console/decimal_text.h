// Decimal texts of integers, two digits at a time from a table of the hundred pairs "00" to "99":
// the statement path's, and the table of pairs that the number table's scalar block path builds
// its fields from in a register (program/blocks/scalar_field.h). The vector block paths make the
// table's fields with a formula of multiplications in vector lanes instead
// (program/blocks/lane_field.h): a vector unit has no lookup in a table for each of its lanes.
#pragma once

#include <cstdint>
#include <cstring>

namespace randtable {

// The longest decimal text of a 32-bit magnitude with a sign: "-4294967295".
inline constexpr std::int32_t DecimalTextLongest = 11;

namespace decimal_text_detail {

// Aligned to a pair, so that a pair loads as one 16-bit piece.
inline constexpr struct alignas(2) DigitPairTable {
  char pairs[100][2]{};

  constexpr DigitPairTable() {
    for (int k = 0; k < 100; ++k) {
      pairs[k][0] = static_cast<char>('0' + k / 10);
      pairs[k][1] = static_cast<char>('0' + k % 10);
    }
  }
} DigitPairs;

}  // namespace decimal_text_detail

// The two digits of `pair` (below 100) as they lie in memory, the tens first: one 16-bit piece,
// for a writer that builds a text in a register.
inline std::uint16_t DigitPairBits(std::int32_t pair) {
  std::uint16_t bits;
  std::memcpy(&bits, decimal_text_detail::DigitPairs.pairs[pair], sizeof bits);
  return bits;
}

// The decimal text of `magnitude` with no leading zeros (0 gives "0"), after a minus sign when
// `negative`, placed so that its last byte lies just before `end`; returns its first byte. The
// caller gives room for DecimalTextLongest bytes.
constexpr char* DecimalText(std::uint32_t magnitude, bool negative, char* end) {
  const auto putPair = [&end](std::uint32_t pair) {
    end -= 2;
    end[0] = decimal_text_detail::DigitPairs.pairs[pair][0];
    end[1] = decimal_text_detail::DigitPairs.pairs[pair][1];
  };
  if (magnitude - 1000U < 43699U - 1000U) {
    // Four or five digits (the number table's, mostly) in a straight line: below 43699,
    // magnitude / 100 is (magnitude * 5243) >> 19 exactly, a multiplication where a division
    // takes the processor's divide or a multiplication of 64 bits.
    const std::uint32_t hundreds = (magnitude * 5243U) >> 19U;
    const std::uint32_t tenThousands = (hundreds * 5243U) >> 19U;
    putPair(magnitude - hundreds * 100U);
    putPair(hundreds - tenThousands * 100U);
    if (tenThousands != 0) *--end = static_cast<char>('0' + tenThousands);
    if (negative) *--end = '-';
    return end;
  }
  while (magnitude >= 100) {
    putPair(magnitude % 100);
    magnitude /= 100;
  }
  if (magnitude >= 10) {
    putPair(magnitude);
  } else {
    *--end = static_cast<char>('0' + magnitude);
  }
  if (negative) *--end = '-';
  return end;
}

}  // namespace randtable
