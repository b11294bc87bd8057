// The decimal text of a 32-bit magnitude, built backwards from its last digit.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace randtable {

// "00" to "99": two digits per division by 100 halve the divisions of a conversion.
inline constexpr struct DigitPairTable {
  char digits[200]{};
  constexpr DigitPairTable() {
    for (std::size_t pair = 0; pair < 100; ++pair) {
      digits[2 * pair] = static_cast<char>('0' + pair / 10);
      digits[2 * pair + 1] = static_cast<char>('0' + pair % 10);
    }
  }
} DigitPairs;

// Places the two digits of `pair` (below 100) at `at`.
inline void PutDigitPair(char* at, std::uint32_t pair) {
  std::memcpy(at, DigitPairs.digits + std::size_t{2} * pair, 2);
}

// The decimal digits of `magnitude` with no leading zeros (0 gives "0"), placed so that the last
// one lies just before `end`; returns the first. The digits are those of repeated division by 10.
inline char* DecimalDigits(std::uint32_t magnitude, char* end) {
  while (magnitude >= 10000) {
    const std::uint32_t rest = magnitude % 10000;
    magnitude /= 10000;
    end -= 4;
    PutDigitPair(end, rest / 100);
    PutDigitPair(end + 2, rest % 100);
  }
  if (magnitude >= 100) {
    end -= 2;
    PutDigitPair(end, magnitude % 100);
    magnitude /= 100;
  }
  if (magnitude >= 10) {
    end -= 2;
    PutDigitPair(end, magnitude);
  } else {
    *--end = static_cast<char>('0' + magnitude);
  }
  return end;
}

}  // namespace randtable
