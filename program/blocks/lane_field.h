// The number table's field, a 16-bit value right-aligned in TableFieldWidth columns (a longer
// text whole), for the vector block paths: a formula in plain integer operations on 32-bit lanes,
// a vector of values at once. The statement path and the scalar block path write the same field
// from the table of digit pairs (console/decimal_text.h); a vector unit has no lookup in a table
// for each lane, so here the digits come from multiplications instead. The unit tests hold every
// path to the statement path's bytes for every 16-bit value.
#pragma once

#include <cstdint>
#include <iterator>

#include "program/blocks/lanes.h"
#include "program/blocks/number_blocks.h"

namespace randtable::blocks {

static_assert(TableFieldWidth == 4,
              "the formula below pads to four columns: its blanks stand for leading zeros of the "
              "four low digits; another width needs another formula");

// The longest field: "-32768".
inline constexpr std::int32_t TableFieldLongest = 6;

// A field is 4 to 6 bytes ("-32768"), and with a trailer of up to 2 bytes at most 8: byte k in
// bits 8k to 8k+7 of low (k < 4) or of high (k >= 4); the bytes past the end are 0.
template <class Lanes>
struct TableFieldText {
  Lanes low;
  Lanes high;
  Lanes length;
};

// The constants of the field's formula. A caller keeps each of them in every lane of a read-only
// table (SplatTable), whose list starts with these and may add the caller's own constants after
// them: the number table's blocks read theirs from the same table. The multipliers of 16-bit
// halves stand in both halves.
inline constexpr std::uint32_t TableFieldConstants[] = {
    0x000000FFU, 0x0000FF00U, 0x00FFFFFFU, 0x00FF0000U, 0x0D0D0D0DU, 0x10101010U,
    0x2DU,       0x30303030U, 0x30U,       10000U,      9999U,       999U,
    100U,        99U,         0x00670067U, 0x000A000AU, 9U,          31U,
    4U,          5243U,       53688U,      8U};

// True when the list starts with the field's constants, in their order.
template <const auto& Constants>
constexpr bool StartsWithFieldConstants() {
  if (std::size(Constants) < std::size(TableFieldConstants)) return false;
  for (std::size_t k = 0; k < std::size(TableFieldConstants); ++k) {
    if (Constants[k] != TableFieldConstants[k]) return false;
  }
  return true;
}

// The field of each lane's value, a 16-bit value sign-extended to 32 bits, followed by
// `trailerLength` (0 to 2) bytes of `trailer` (the number table's line end where one follows).
// Its constants come from the table of the list Constants, which starts with TableFieldConstants.
template <const auto& Constants, class Lanes>
[[gnu::always_inline]] inline TableFieldText<Lanes> TableFieldOf(const Lanes& value,
                                                                 const Lanes& trailer,
                                                                 const Lanes& trailerLength) {
  static_assert(StartsWithFieldConstants<Constants>(), "the field's constants first");
  using C = std::uint32_t;
  const auto sign = BitsAs<Lanes>(BitsAs<typename LaneViews<Lanes>::Signed>(value) >> 31);
  const Lanes magnitude = (value ^ sign) - sign;  // 0 to 32768
  // The five digits by multiplications of 16-bit values (exact up to 32768): the top one, then the
  // other four as two pairs in the two 16-bit halves, then each pair's tens and ones, giving the
  // four low digits in text order, one a byte.
  const Lanes tenThousands = MulHigh16(magnitude, Splat<Lanes, Constants, C{53688}>()) >> 13U;
  const Lanes lowFour = magnitude - Mul16(tenThousands, Splat<Lanes, Constants, C{10000}>());
  const Lanes hundreds = MulHigh16(lowFour, Splat<Lanes, Constants, C{5243}>()) >> 3U;
  const Lanes pairs =
      hundreds | ((lowFour - Mul16(hundreds, Splat<Lanes, Constants, C{100}>())) << 16U);
  const Lanes tens =
      HalvesShiftedRight(Mul16(pairs, Splat<Lanes, Constants, C{0x00670067}>()), 10U);
  const Lanes digits =
      tens | ((pairs - Mul16(tens, Splat<Lanes, Constants, C{0x000A000A}>())) << 8U);
  // Below 1000 the four low bytes are the whole field: the leading zeros become blanks, the
  // last blank the sign of a negative value.
  const Lanes above999 = Above(magnitude, Splat<Lanes, Constants, C{999}>());
  const Lanes above99 = Above(magnitude, Splat<Lanes, Constants, C{99}>());
  const Lanes above9 = Above(magnitude, Splat<Lanes, Constants, C{9}>());
  Lanes blanks;
  if constexpr (ShiftsEachLane<Lanes>) {
    // Three blanks, one fewer for each digit past the first: a shift by 8 bits each.
    const Lanes digitsPastFirst = Lanes{} - (above999 + above99 + above9);
    blanks = Splat<Lanes, Constants, C{0x00FFFFFF}>() >> (digitsPastFirst << 3U);
  } else {
    blanks = (~above999 & Splat<Lanes, Constants, C{0x000000FF}>()) |
             (~above99 & Splat<Lanes, Constants, C{0x0000FF00}>()) |
             (~above9 & Splat<Lanes, Constants, C{0x00FF0000}>());
  }
  const Lanes lastBlank = blanks & ~(blanks >> 8U);
  const Lanes lowText = digits + Splat<Lanes, Constants, C{0x30303030}>() -
                        (blanks & Splat<Lanes, Constants, C{0x10101010}>()) +
                        (lastBlank & sign & Splat<Lanes, Constants, C{0x0D0D0D0D}>());
  // Longer fields have a head before those four bytes: the sign of a negative value from 1000
  // on, then the top digit from 10000 on; the four bytes and the trailer follow the head.
  const Lanes topDigit = Above(magnitude, Splat<Lanes, Constants, C{9999}>());
  const Lanes headSign = sign & above999;
  const Lanes topText = tenThousands + Splat<Lanes, Constants, C{0x30}>();
  TableFieldText<Lanes> field;
  if constexpr (ShiftsEachLane<Lanes>) {
    const Lanes signBits = headSign & Splat<Lanes, Constants, C{8}>();  // 0 or 8
    const Lanes head =
        ((topText & topDigit) << signBits) | (headSign & Splat<Lanes, Constants, C{0x2D}>());
    const Lanes headBits = signBits + (topDigit & Splat<Lanes, Constants, C{8}>());  // 0, 8, 16
    field.low = head | (lowText << headBits);
    // The bytes of lowText past the low word, none for a head of 0 bits (two shifts, so that no
    // shift takes the whole width). 31 - headBits is 31 ^ headBits, as no bit of 0, 8 or 16
    // borrows: the exclusive or takes its constant from memory, the subtraction from a register.
    field.high =
        ((lowText >> 1U) >> (headBits ^ Splat<Lanes, Constants, C{31}>())) | (trailer << headBits);
    field.length = Splat<Lanes, Constants, C{TableFieldWidth}>() + (headBits >> 3U) + trailerLength;
  } else {
    // A unit without shifts by each lane's count puts each byte of the head in front in a step of
    // its own, where that lane has it: the top digit, then the sign.
    Lanes low = lowText;
    Lanes high = trailer;
    const auto putInFront = [&low, &high](const Lanes& where, const Lanes& byte) {
      high = Select(where, (high << 8U) | (low >> 24U), high);
      low = Select(where, (low << 8U) | byte, low);
    };
    putInFront(topDigit, topText);
    putInFront(headSign, Splat<Lanes, Constants, C{0x2D}>());
    field.low = low;
    field.high = high;
    field.length =
        Splat<Lanes, Constants, C{TableFieldWidth}>() - topDigit - headSign + trailerLength;
  }
  return field;
}

}  // namespace randtable::blocks
