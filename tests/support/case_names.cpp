/*
 * Builds test-case names by pure string conversion: each function depends on its argument alone,
 * apart from the character tests, which follow the C locale in force.
 */
#include "tests/support/case_names.h"

#include <cctype>

#include "console/text_channel.h"

namespace randtable {

std::string NumberName(std::int64_t value) {
  return value < 0 ? "Minus" + std::to_string(-value) : std::to_string(value);
}

std::string PhraseName(std::string_view phrase) {
  std::string name;
  bool wordStart = true;
  for (const char c : phrase) {
    // isalnum and toupper are undefined for negative values other than EOF, which a plain char may
    // hold.
    const auto byte = static_cast<unsigned char>(c);
    if (std::isalnum(byte) == 0) {
      wordStart = true;
      continue;
    }
    name += wordStart ? static_cast<char>(std::toupper(byte)) : c;
    wordStart = false;
  }
  return name;
}

std::string ModeName(std::int32_t mode) {
  switch (mode) {
    case ModeInput:
      return "ModeInput";
    case ModeOutput:
      return "ModeOutput";
    default:
      break;
  }
  static constexpr char Digits[] = "0123456789ABCDEF";
  std::string name = "Mode";
  // Highest digit first, from the low 16 bits only: 0x1A gives 0, 0, 1, A, so "Mode001A".
  for (int shift = 12; shift >= 0; shift -= 4) name += Digits[(mode >> shift) & 0xF];
  return name;
}

}  // namespace randtable
