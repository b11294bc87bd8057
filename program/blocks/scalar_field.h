// The number table's field for the scalar block path, one number at a time in plain registers:
// the value right-aligned in four columns (a longer text whole) and the line end where one
// follows, from the decimal text's table of digit pairs (console/decimal_text.h). The statement
// path writes its decimal text backwards into a buffer a byte at a time; here the field's pieces
// go straight to their places: the head of a longer field (a sign, a fifth digit), then two digit
// pairs and the line end as 16-bit pieces, each as one store where the processor stores 16 bits
// at any address, two byte stores elsewhere.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

#include "console/decimal_text.h"
#include "program/blocks/number_blocks.h"

namespace randtable::blocks {

static_assert(TableFieldWidth == 4, "the field below is four columns and a head of up to two");

// Two bytes as memory holds them in 16 bits, the first one's first.
constexpr std::uint32_t InOrder(std::uint32_t first, std::uint32_t second) {
  return std::endian::native == std::endian::little ? first | second << 8U : first << 8U | second;
}

// 32-bit ARM before ARMv6 stores no 16 bits at an odd address, and its compilers call memcpy for
// such a store: it is made byte by byte.
#if defined(__arm__) && __ARM_ARCH < 6
inline constexpr bool Stores16Anywhere = false;
#else
inline constexpr bool Stores16Anywhere = true;
#endif

// Stores 16 bits (InOrder) at any address.
[[gnu::always_inline]] inline void Put16(std::uint8_t* at, std::uint32_t bits) {
  if constexpr (Stores16Anywhere) {
    const auto piece = static_cast<std::uint16_t>(bits);
    std::memcpy(at, &piece, sizeof piece);
  } else {
    const bool little = std::endian::native == std::endian::little;
    at[0] = static_cast<std::uint8_t>(little ? bits : bits >> 8U);
    at[1] = static_cast<std::uint8_t>(little ? bits >> 8U : bits);
  }
}

// What is taken from the four low columns "0htu" of a magnitude below 1000, as two 16-bit pieces,
// to make them the field's: its first `lead` columns (1 to 3) are blanks ('0' - 16), the last of
// them the sign ('0' - 3) of a negative value. By sign and lead; no byte borrows from the next,
// as the digits under the blanks are '0'.
struct LeadColumns {
  std::uint32_t first[2][4] = {};
  std::uint32_t second[2][4] = {};

  constexpr LeadColumns() {
    for (std::int32_t negative = 0; negative < 2; ++negative) {
      for (std::int32_t lead = 1; lead <= 3; ++lead) {
        std::uint32_t bytes[4] = {};
        for (std::int32_t k = 0; k < lead; ++k) bytes[k] = negative != 0 && k == lead - 1 ? 3 : 16;
        first[negative][lead] = InOrder(bytes[0], bytes[1]);
        second[negative][lead] = InOrder(bytes[2], bytes[3]);
      }
    }
  }
};

inline constexpr LeadColumns LeadColumnChanges{};

// Stores the field of `value` (a 16-bit value) at `at`, and returns the byte after it. It stores
// up to 6 bytes.
[[gnu::always_inline]] inline std::uint8_t* PutScalarField(std::uint8_t* at, std::int32_t value) {
  const bool negative = value < 0;
  // Signed arithmetic: a 64-bit processor keeps the results sign-extended, as the table's index
  // wants them.
  const std::int32_t magnitude = negative ? -value : value;
  // magnitude / 100 and its / 100 as multiplications, exact below 43699.
  const std::int32_t hundreds = (magnitude * 5243) >> 19;
  const std::int32_t tenThousands = (hundreds * 5243) >> 19;
  std::uint32_t middle = DigitPairBits(hundreds - tenThousands * 100);
  std::uint32_t last = DigitPairBits(magnitude - hundreds * 100);
  std::uint8_t* digits = at;
  if (magnitude >= 1000) [[likely]] {
    // The head before the four low digits: the sign of a negative value, then the fifth digit
    // from 10000 on. Its two bytes are stored either way; the digits cover what is not the head.
    const std::int32_t top = '0' + tenThousands;
    at[0] = static_cast<std::uint8_t>(negative ? '-' : top);
    at[1] = static_cast<std::uint8_t>(top);
    digits += static_cast<std::int32_t>(tenThousands != 0) + static_cast<std::int32_t>(negative);
  } else {
    const std::int32_t lead =
        1 + static_cast<std::int32_t>(magnitude < 100) + static_cast<std::int32_t>(magnitude < 10);
    middle -= LeadColumnChanges.first[negative ? 1 : 0][lead];
    last -= LeadColumnChanges.second[negative ? 1 : 0][lead];
  }
  Put16(digits, middle);
  Put16(digits + 2, last);
  return digits + 4;
}

// The length of the field that PutScalarField stores: four columns, a fifth for a fifth digit, and
// one more for the sign of a number of four digits or more.
constexpr std::int32_t ScalarFieldLength(std::int32_t value) {
  const std::int32_t magnitude = value < 0 ? -value : value;
  return TableFieldWidth + static_cast<std::int32_t>(magnitude > 9999) +
         static_cast<std::int32_t>(value < 0 && magnitude > 999);
}

// Stores the line end (its two bytes InOrder, of `length` bytes) at `at`, and returns the byte
// after it. It stores 2 bytes.
[[gnu::always_inline]] inline std::uint8_t* PutScalarLineEnd(std::uint8_t* at,
                                                             std::uint32_t lineEnd,
                                                             std::uint32_t length) {
  Put16(at, lineEnd);
  return at + length;
}

}  // namespace randtable::blocks
