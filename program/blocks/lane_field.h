// The number table's field, a 16-bit value right-aligned in TableFieldWidth columns (a longer
// text whole), for the vector block paths: a formula in plain integer operations on 16-bit lanes,
// a vector of values at once. The statement path and the scalar block path write the same field
// from the table of digit pairs (console/decimal_text.h); a vector unit has no lookup in a table
// for each lane, so here the digits come from multiplications instead. The unit tests hold every
// path to the statement path's bytes for every 16-bit value.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "program/blocks/lanes.h"
#include "program/blocks/number_blocks.h"

namespace randtable::blocks {

static_assert(TableFieldWidth == 4,
              "the formula below pads to four columns: its blanks stand for leading zeros of the "
              "four low digits; another width needs another formula");

// The longest field: "-32768".
inline constexpr std::int32_t TableFieldLongest = 6;

// floor(x / Divisor) for every x from 0 to Largest in a 16-bit lane, as a multiplication and a
// shift: (x * Factor) >> Shift keeping the low 16 bits of the product (LowProduct), or the high
// ones. The factor is 2^k / Divisor rounded up, which is exact when Largest times its excess over
// 2^k / Divisor stays below 2^k / Divisor's unit.
struct QuotientForm {
  bool lowProduct = false;
  std::uint32_t factor = 0;
  std::uint32_t shift = 0;
};

constexpr QuotientForm QuotientFormOf(std::uint32_t divisor, std::uint32_t largest,
                                      bool lowProduct) {
  for (std::uint32_t k = lowProduct ? 0 : 16; k < 32; ++k) {
    const std::uint64_t power = std::uint64_t{1} << k;
    const std::uint64_t factor = (power + divisor - 1) / divisor;
    const std::uint64_t excess = factor * divisor - power;
    const bool exact = largest * excess < power;
    const bool fits = lowProduct ? largest * factor < 0x10000U : factor < 0x10000U;
    if (exact && fits) {
      return {lowProduct, static_cast<std::uint32_t>(factor), k - (lowProduct ? 0 : 16)};
    }
  }
  return {};
}

// The form a unit takes: x86's has a multiplication that keeps the high halves; the others keep
// the low one where its product fits, as their high halves cost three instructions.
constexpr QuotientForm QuotientFor(std::uint32_t divisor, std::uint32_t largest) {
  const QuotientForm low = QuotientFormOf(divisor, largest, true);
  if (!IsX86 && low.factor != 0) return low;
  return QuotientFormOf(divisor, largest, false);
}

// The quotients that the field takes: the hundreds of a magnitude (at most 32768), the hundreds
// of those, and the tens of a number below 100.
inline constexpr QuotientForm Hundreds = QuotientFor(100, 32768);
inline constexpr QuotientForm TenThousands = QuotientFor(100, 327);
inline constexpr QuotientForm Tens = QuotientFor(10, 99);
static_assert(Hundreds.factor != 0 && TenThousands.factor != 0 && Tens.factor != 0);

// The 16-bit constants of the field's formula. A caller keeps each of them in every lane of a
// read-only table (SplatTable), whose list starts with these and may add the caller's own
// constants after them.
inline constexpr std::uint32_t TableFieldConstants[] = {Hundreds.factor,
                                                        TenThousands.factor,
                                                        Tens.factor,
                                                        100U,
                                                        2559U,
                                                        0x3030U,
                                                        0x2D2DU,
                                                        0x0300U,
                                                        0xFFF0U,
                                                        13U,
                                                        9U,
                                                        4U,
                                                        16U};

// True when the list starts with the field's constants, in their order.
template <const auto& Constants>
constexpr bool StartsWithFieldConstants() {
  if (std::size(Constants) < std::size(TableFieldConstants)) return false;
  for (std::size_t k = 0; k < std::size(TableFieldConstants); ++k) {
    if (Constants[k] != TableFieldConstants[k]) return false;
  }
  return true;
}

// Each number's field as six columns right-aligned, two in each 16-bit piece (the first column in
// the low byte): head (columns 0 and 1), middle (2 and 3), tail (4 and 5). The field is the last
// `length` columns (4 to 6); skipBits are the bits of the columns before it (16, 8 or 0), negated
// where the unit shifts right by negative counts (ShiftCountsNegated).
template <class Halves>
struct FieldPieces {
  Halves head;
  Halves middle;
  Halves tail;
  Halves skipBits;
  Halves length;
};

// All ones where x > limit, else 0; x and limit below 2^15, compared as signed lanes, which every
// vector unit has. (Not x < limit: a vector unit's compare takes the constant from memory only as
// its second operand, and an "above" is the test whose constant comes second.)
template <class Halves>
[[gnu::always_inline]] inline Halves Above(const Halves& x, const Halves& limit) {
  using SignedHalves = typename LaneViews<Halves>::SignedHalves;
  return BitsAs<Halves>(BitsAs<SignedHalves>(x) > BitsAs<SignedHalves>(limit));
}

// The quotient of each lane's x in the form given, its factor from the table of Constants.
template <QuotientForm Form, const auto& Constants, class Halves>
[[gnu::always_inline]] inline Halves Quotient(const Halves& x) {
  const auto factor = Splat<Halves, Constants, Form.factor>();
  Halves product;
  if constexpr (Form.lowProduct) {
    product = x * factor;
  } else {
    product = MulHigh16(x, factor);
  }
  if constexpr (Form.shift != 0) product >>= Form.shift;
  return product;
}

// The two digits of each lane's x below 100 side by side, the tens in the low byte: 256 x - 2559
// tens is tens + 256 ones.
template <const auto& Constants, class Halves>
[[gnu::always_inline]] inline Halves DigitPair(const Halves& x) {
  const Halves tens = Quotient<Tens, Constants>(x);
  return (x << 8U) - tens * Splat<Halves, Constants, std::uint32_t{2559}>();
}

// The field of each lane's value, a 16-bit value. Its constants come from the table of the list
// Constants, which starts with TableFieldConstants.
template <const auto& Constants, class Halves>
[[gnu::always_inline]] inline FieldPieces<Halves> FieldPiecesOf(const Halves& value) {
  static_assert(StartsWithFieldConstants<Constants>(), "the field's constants first");
  using C = std::uint32_t;
  using SignedHalves = typename LaneViews<Halves>::SignedHalves;
  const auto hundred = Splat<Halves, Constants, C{100}>();
  const auto negative = BitsAs<Halves>(BitsAs<SignedHalves>(value) >> 15);
  const Halves magnitude = (value ^ negative) - negative;  // 0 to 32768
  // The five digits: the hundreds and the last two, then the ten thousands and the two between.
  const Halves hundreds = Quotient<Hundreds, Constants>(magnitude);
  const Halves lastTwo = magnitude - hundreds * hundred;
  const Halves tenThousands = Quotient<TenThousands, Constants>(hundreds);
  const Halves middleTwo = hundreds - tenThousands * hundred;
  // Which columns hold digits: column 1 from 10000 on, 2 from 1000, 3 from 100, 4 from 10.
  const Halves zero{};
  const Halves above9999 = Above(tenThousands, zero);
  const Halves above999 = Above(hundreds, Splat<Halves, Constants, C{9}>());
  const Halves above99 = Above(hundreds, zero);
  const Halves above9 = above99 | Above(lastTwo, Splat<Halves, Constants, C{9}>());
  // The four low columns: a digit is '0' plus it; a column before the digits holds a blank,
  // '0' - 16 (its digit is 0), or the sign, '0' - 3, where the digits start right after it in a
  // negative value. Each step stays within its byte.
  const Halves signStep = negative & Splat<Halves, Constants, C{13}>();
  const auto blank = Splat<Halves, Constants, C{0xFFF0}>();  // -16
  const auto zeros = Splat<Halves, Constants, C{0x3030}>();
  const Halves column2 = ~above999 & ((above99 & signStep) + blank);
  const Halves column3 = ~above99 & ((above9 & signStep) + blank);
  const Halves column4 = ~above9 & (signStep + blank);
  FieldPieces<Halves> field;
  field.middle = DigitPair<Constants>(middleTwo) + zeros + column2 + (column3 << 8U);
  field.tail = DigitPair<Constants>(lastTwo) + zeros + column4;
  // The head: column 1 the top digit from 10000 on ('-' + 3 is '0'), else the sign of a negative
  // value from 1000 on; column 0 the sign of a negative value from 10000 on. Where a column is
  // not part of the field its byte does not matter.
  field.head = Splat<Halves, Constants, C{0x2D2D}>() + (tenThousands << 8U) +
               (above9999 & Splat<Halves, Constants, C{0x0300}>());
  // The head's columns in the field, as minus their count: 0, -1 or -2.
  const Halves minusHead = above9999 + (negative & above999);
  if constexpr (ShiftCountsNegated) {
    field.skipBits = blank - (minusHead << 3U);
  } else {
    field.skipBits = (minusHead << 3U) + Splat<Halves, Constants, C{16}>();
  }
  field.length = Splat<Halves, Constants, C{TableFieldWidth}>() - minusHead;
  return field;
}

}  // namespace randtable::blocks
