/*
 * Turns a number token into a signed 32-bit value in two stages: a prefix scan settles the sign,
 * radix and first digit, then a loop builds an unsigned magnitude, range-checked before each step
 * and negated at the end.
 */
#include "console/value_conversion.h"

namespace randtable {
namespace {

// A byte's worth as a digit; 16 for a byte that is no digit in any radix.
std::uint32_t DigitValue(std::uint8_t byte) {
  if (byte >= '0' && byte <= '9') return byte - '0';
  if (byte >= 'A' && byte <= 'F') return byte - 'A' + 10U;
  if (byte >= 'a' && byte <= 'f') return byte - 'a' + 10U;
  return 16;
}

}  // namespace

std::int32_t FirstDigitPosition(TextView token, bool& negative, std::uint32_t& radix) {
  const std::int32_t length = token.length;
  // Positions count from 1, as the positions that this function and the conversion return do.
  const auto at = [&token](std::int32_t position) { return token.bytes[position - 1]; };
  negative = false;
  radix = 10;
  std::int32_t position = 1;
  while (position <= length && (at(position) == ' ' || at(position) == '\t')) ++position;
  if (position <= length && at(position) == '-') {
    negative = true;
    ++position;
  } else if (position <= length && at(position) == '+') {
    ++position;
  }
  if (position <= length) {
    switch (at(position)) {
      case '$':
      case 'x':
      case 'X':
        radix = 16;
        ++position;
        break;
      case '%':
        radix = 2;
        ++position;
        break;
      case '&':
        radix = 8;
        ++position;
        break;
      case '0':
        // A 0 without x stays in place as a digit; the length test keeps the look-ahead inside the
        // token.
        if (position < length && (at(position + 1) == 'x' || at(position + 1) == 'X')) {
          radix = 16;
          position += 2;
        }
        break;
      default:
        break;
    }
  }
  while (position < length && at(position) == '0') ++position;
  return position;
}

std::int32_t SignedValue(TextView token, std::int32_t& code) {
  bool negative = false;
  std::uint32_t radix = 10;
  std::int32_t position = FirstDigitPosition(token, negative, radix);
  // Empty, blank or prefix-only tokens end here: "$" gives code 2.
  if (position > token.length) {
    code = position;
    return 0;
  }
  const std::uint32_t limitBefore = 0xFFFFFFFFU / radix;
  // Only decimal keeps to the signed range; other radixes may fill all 32 bits, so $FFFFFFFF
  // becomes -1.
  const std::uint32_t limit = radix != 10 ? 0xFFFFFFFFU : negative ? 0x80000000U : 0x7FFFFFFFU;
  std::uint32_t magnitude = 0;
  for (; position <= token.length; ++position) {
    const std::uint32_t digit = DigitValue(static_cast<std::uint8_t>(token.bytes[position - 1]));
    // Testing limitBefore first keeps the product from wrapping. The last digit of 2147483648
    // fails, as 2147483640 exceeds 2147483647 - 8; after a minus sign the limit is one higher and
    // it passes.
    if (digit >= radix || magnitude > limitBefore || magnitude * radix > limit - digit) {
      code = position;
      return 0;
    }
    magnitude = magnitude * radix + digit;
  }
  code = 0;
  // Unsigned negation yields the lowest value without signed overflow.
  return static_cast<std::int32_t>(negative ? 0U - magnitude : magnitude);
}

}  // namespace randtable
