// The number table's field, a 16-bit value right-aligned in TableFieldWidth columns (a longer
// text whole), for the block path: a formula in plain integer operations on 32-bit lanes, which
// serves a vector of values (a GCC vector of std::uint32_t, a block at once) as it serves a single
// one (std::uint32_t, as the unit tests take it). The statement path writes the same field
// through WriteInteger; the unit tests hold both to the same bytes for every 16-bit value.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <type_traits>

namespace randtable {

// The table's field width, which both paths of the table write.
inline constexpr std::int32_t TableFieldWidth = 4;
static_assert(TableFieldWidth == 4,
              "the formula below pads to four columns: its blanks stand for leading zeros of the "
              "four low digits; another width needs another formula");

// The longest field: "-32768".
inline constexpr std::int32_t TableFieldLongest = 6;

// A field is 4 to 6 bytes ("-32768"), and with a trailer of up to 2 bytes at most 8: byte k in
// bits 8k to 8k+7 of low (k < 4) or of high (k >= 4), as a FieldWord low | high << 32 holds it;
// the bytes past the end are 0.
template <class Lanes>
struct TableFieldText {
  Lanes low;
  Lanes high;
  Lanes length;
};

// The constants of the field's formula on lanes. A caller that works on vectors keeps each of
// them in every lane of a read-only table (SplatTable below), whose list starts with these and
// may add the caller's own constants after them: the number table's blocks read theirs from
// the same table.
inline constexpr std::uint32_t TableFieldConstants[] = {
    0x000000FFU, 0x0000FF00U, 0x000F000FU, 0x00FF0000U, 0x0D0D0D0DU, 0x10101010U,
    0x2DU,       0x30303030U, 0x30U,       0x8000U,     0xFFFFU,     10000U,
    9999U,       999U,        100U,        99U,         103U,        10U,
    9U,          31U,         4U,          5243U,       53688U,      8U};

namespace table_field_detail {

// The bits of a value as another type of the same size. The builtin and not std::bit_cast: an
// unoptimised build calls the library's template, which is built without the wide vectors, and
// would pass it the 256-bit vectors of the build for them (a different calling convention).
template <class To, class From>
[[gnu::always_inline]] inline To BitsAs(const From& from) {
  return __builtin_bit_cast(To, from);
}

// All ones where x > limit, else 0; x and limit below 2^31. A vector compares as signed lanes,
// which every vector unit has. (Not x < limit: a vector unit's compare takes the constant from
// memory only as its second operand, and an "above" is the test whose constant comes second.)
template <class Lanes>
[[gnu::always_inline]] inline Lanes Above(const Lanes& x, const Lanes& limit) {
  if constexpr (std::is_integral_v<Lanes>) {
    return 0U - static_cast<std::uint32_t>(x > limit);
  } else {
    using Signed = decltype(x < x);  // the vector of signed lanes of the same width
    return BitsAs<Lanes>(BitsAs<Signed>(x) > BitsAs<Signed>(limit));
  }
}

// A constant's place in a list of constants (an array or a std::array).
template <const auto& Constants>
constexpr std::size_t SplatIndex(std::uint32_t constant) {
  std::size_t k = 0;
  while (Constants[k] != constant) ++k;  // not in the list: no constant expression
  return k;
}

// True when the list starts with the field's constants, in their order.
template <const auto& Constants>
constexpr bool StartsWithFieldConstants() {
  if (std::size(Constants) < std::size(TableFieldConstants)) return false;
  for (std::size_t k = 0; k < std::size(TableFieldConstants); ++k) {
    if (Constants[k] != TableFieldConstants[k]) return false;
  }
  return true;
}

// Each constant of the list in every lane of a vector, in one read-only table.
template <class Lanes, const auto& Constants>
struct SplatTable {
  Lanes lanes[std::size(Constants)]{};

  constexpr SplatTable() {
    for (std::size_t k = 0; k < std::size(Constants); ++k) lanes[k] = Lanes{} + Constants[k];
  }
};

template <class Lanes, const auto& Constants>
inline constexpr SplatTable<Lanes, Constants> SplatTables{};

// The table as the block loop reads it: through a pointer whose target the compiler cannot see,
// so that each use is a memory operand of its instruction at a fixed offset. Knowing the values,
// a compiler under register pressure would build a constant again at every use (three
// instructions each on x86-64).
template <class Lanes, const auto& Constants>
[[gnu::always_inline]] inline const SplatTable<Lanes, Constants>* OpaqueSplatTable() {
  const SplatTable<Lanes, Constants>* table = &SplatTables<Lanes, Constants>;
  asm("" : "+r"(table));
  return table;
}

// A constant of the list in every lane: a Lanes of the table, or the constant itself for a
// single value.
template <class Lanes, const auto& Constants, std::uint32_t Constant>
[[gnu::always_inline]] inline Lanes Splat() {
  if constexpr (std::is_integral_v<Lanes>) {
    return Constant;
  } else {
    constexpr std::size_t Index = SplatIndex<Constants>(Constant);
    return OpaqueSplatTable<Lanes, Constants>()->lanes[Index];
  }
}

}  // namespace table_field_detail

// The field of each lane's value, a 16-bit value sign-extended to 32 bits, followed by
// `trailerLength` (0 to 2) bytes of `trailer` (the number table's line end where one follows).
// Its constants come from the table of the list Constants, which starts with TableFieldConstants.
template <const auto& Constants = TableFieldConstants, class Lanes>
[[gnu::always_inline]] inline TableFieldText<Lanes> TableFieldOf(const Lanes& value,
                                                                 const Lanes& trailer = {},
                                                                 const Lanes& trailerLength = {}) {
  using table_field_detail::Above;
  using table_field_detail::Splat;
  static_assert(table_field_detail::StartsWithFieldConstants<Constants>(),
                "the field's constants first");
  const Lanes sign = Lanes{} - (value >> 31U);    // all ones for a negative value
  const Lanes magnitude = (value ^ sign) - sign;  // 0 to 32768
  // The five digits by multiplications that stay within 32 bits (exact up to 32768): the top
  // one, then the other four as two pairs in the two 16-bit halves, then each pair's tens and
  // ones, giving the four low digits in text order, one a byte.
  const Lanes tenThousands = (magnitude * Splat<Lanes, Constants, 53688U>()) >> 29U;
  const Lanes lowFour = magnitude - tenThousands * Splat<Lanes, Constants, 10000U>();
  const Lanes hundreds = (lowFour * Splat<Lanes, Constants, 5243U>()) >> 19U;
  const Lanes pairs = hundreds | ((lowFour - hundreds * Splat<Lanes, Constants, 100U>()) << 16U);
  const Lanes tens =
      ((pairs * Splat<Lanes, Constants, 103U>()) >> 10U) & Splat<Lanes, Constants, 0x000F000FU>();
  const Lanes digits = tens | ((pairs - tens * Splat<Lanes, Constants, 10U>()) << 8U);
  // Below 1000 the four low bytes are the whole field: the leading zeros become blanks, the
  // last blank the sign of a negative value.
  const Lanes blanks =
      (~Above(magnitude, Splat<Lanes, Constants, 999U>()) &
       Splat<Lanes, Constants, 0x000000FFU>()) |
      (~Above(magnitude, Splat<Lanes, Constants, 99U>()) & Splat<Lanes, Constants, 0x0000FF00U>()) |
      (~Above(magnitude, Splat<Lanes, Constants, 9U>()) & Splat<Lanes, Constants, 0x00FF0000U>());
  const Lanes lastBlank = blanks & ~(blanks >> 8U);
  const Lanes lowText = digits + Splat<Lanes, Constants, 0x30303030U>() -
                        (blanks & Splat<Lanes, Constants, 0x10101010U>()) +
                        (lastBlank & sign & Splat<Lanes, Constants, 0x0D0D0D0DU>());
  // Longer fields have a head before those four bytes: the sign of a negative value from 1000
  // on, then the top digit from 10000 on; the four bytes and the trailer follow the head.
  const Lanes topDigit = Above(magnitude, Splat<Lanes, Constants, 9999U>());
  const Lanes headSign = sign & Above(magnitude, Splat<Lanes, Constants, 999U>());
  const Lanes topText = (tenThousands + Splat<Lanes, Constants, 0x30U>()) & topDigit;
  const Lanes signBits = headSign & Splat<Lanes, Constants, 8U>();  // 0 or 8
  const Lanes head = (topText << signBits) | (headSign & Splat<Lanes, Constants, 0x2DU>());
  const Lanes headBits = signBits + (topDigit & Splat<Lanes, Constants, 8U>());  // 0, 8 or 16
  TableFieldText<Lanes> field;
  field.low = head | (lowText << headBits);
  // The bytes of lowText past the low word, none for a head of 0 bits (two shifts, so that no
  // shift takes the whole width). 31 - headBits is 31 ^ headBits, as no bit of 0, 8 or 16
  // borrows: the exclusive or takes its constant from memory, the subtraction from a register.
  field.high =
      ((lowText >> 1U) >> (headBits ^ Splat<Lanes, Constants, 31U>())) | (trailer << headBits);
  field.length = Splat<Lanes, Constants, TableFieldWidth>() + (headBits >> 3U) + trailerLength;
  return field;
}

}  // namespace randtable
