// The conversion of a number token: sign, radix prefix, digits and the 32-bit ranges.
#pragma once

#include <cstdint>

#include "console/short_string.h"

namespace randtable {

// The most bytes of a number token that are kept: the rest of a longer token stays unread.
inline constexpr std::int32_t NumberTokenCapacity = 255;

// The token of one number: at most NumberTokenCapacity bytes as they came from the input.
using NumberToken = ShortString<NumberTokenCapacity>;

// Passes over blanks, the sign and the radix prefix, and over leading zeros but the last byte.
// Returns the 1-based position of the first digit (one past the end when none follows).
std::int32_t FirstDigitPosition(TextView token, bool& negative, std::uint32_t& radix);

// The value of the token as a signed 32-bit integer. `code` is 0 on success, else the 1-based
// position at which the conversion stopped; the value is then 0.
std::int32_t SignedValue(TextView token, std::int32_t& code);

}  // namespace randtable
