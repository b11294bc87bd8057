// Decimal texts of integers: the plain conversion, and ready-made texts of small values from which
// the fields of values up to 99999 are put together.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>

namespace randtable {

// The decimal digits of `magnitude` with no leading zeros (0 gives "0"), from repeated division by
// 10, placed so that the last one lies just before `end`; returns the first.
constexpr char* DecimalDigits(std::uint32_t magnitude, char* end) {
  do {
    *--end = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  return end;
}

// A text of at most 8 bytes held in a 64-bit word, byte k of the text in bits 8k to 8k+7, whatever
// the processor's byte order (StoredFieldWord gives the word to store). Bytes past the text are 0.
using FieldWord = std::uint64_t;

inline constexpr std::int32_t FieldWordSize = sizeof(FieldWord);

static_assert(std::endian::native == std::endian::little || std::endian::native == std::endian::big,
              "a field word is stored in one of the two byte orders");

// The field word in the byte order of a store: byte k of the text at the k-th address. A
// little-endian store lays the word out so already; a big-endian one gets it byte-swapped.
constexpr FieldWord StoredFieldWord(FieldWord word) {
  if constexpr (std::endian::native == std::endian::big) {
    return __builtin_bswap64(word);
  } else {
    return word;
  }
}

constexpr FieldWord FieldWordOf(const char* text, std::int32_t length) {
  FieldWord word = 0;
  for (std::int32_t k = length - 1; k >= 0; --k)
    word = (word << 8) | static_cast<std::uint8_t>(text[k]);
  return word;
}

// The decimal texts of every value from -999 to 999, and the three digits of every number from 0
// to 999 with leading zeros.
inline constexpr std::int32_t SmallTextLimit = 1000;

inline constexpr struct SmallTextTable {
  // The text of value v at Center + v for v >= 0, at Center - 1 + v for v < 0: Center + (m ^ s)
  // for the magnitude m and s = 0 or -1, the sign as a mask.
  static constexpr std::int32_t Center = SmallTextLimit;
  FieldWord text[2 * SmallTextLimit]{};
  std::uint8_t length[2 * SmallTextLimit]{};
  FieldWord threeDigits[SmallTextLimit]{};

  static constexpr std::ptrdiff_t IndexOf(std::uint32_t magnitude, std::int32_t signMask) {
    return Center + (static_cast<std::ptrdiff_t>(magnitude) ^ signMask);
  }

  constexpr SmallTextTable() {
    for (std::uint32_t magnitude = 0; magnitude < static_cast<std::uint32_t>(SmallTextLimit);
         ++magnitude) {
      char digits[4]{};
      char* const end = digits + sizeof digits;
      char* first = DecimalDigits(magnitude, end);
      for (std::int32_t signMask = 0; signMask >= -1; --signMask) {
        if (signMask != 0) *--first = '-';
        const auto textLength = static_cast<std::int32_t>(end - first);
        text[IndexOf(magnitude, signMask)] = FieldWordOf(first, textLength);
        length[IndexOf(magnitude, signMask)] = static_cast<std::uint8_t>(textLength);
      }
      threeDigits[magnitude] = FieldWordOf(DecimalDigits(magnitude + 1000, end) + 1, 3);
    }
  }
} SmallTexts;

// Values whose magnitude lies below this have their text in a field word: at most 5 digits and
// a sign.
inline constexpr std::uint32_t FieldWordLimit = 100000;

// A text of 1000 or more has at least this many bytes.
inline constexpr std::int32_t LongTextLength = 4;

// The decimal text of a magnitude below FieldWordLimit, with a minus sign first when `signMask`
// is -1 (0 for none), right-aligned in a field of `width` columns (at most 8); `length` gets the
// field's length.
inline FieldWord DecimalFieldWord(std::int32_t width, std::uint32_t magnitude,
                                  std::int32_t signMask, std::int32_t& length) {
  const auto pad = [width, &length](FieldWord text) {
    if (length >= width) return text;
    // Blanks before the text: 1 to 7 of them.
    constexpr FieldWord AllBlanks = 0x2020202020202020;
    const std::int32_t blanks = width - length;
    length = width;
    return (text << (8 * blanks)) | (AllBlanks >> (8 * (FieldWordSize - blanks)));
  };
  if (magnitude < static_cast<std::uint32_t>(SmallTextLimit)) {
    const std::ptrdiff_t at = SmallTextTable::IndexOf(magnitude, signMask);
    length = SmallTexts.length[at];
    return pad(SmallTexts.text[at]);
  }
  // The sign and the thousands, then the last three digits.
  const std::uint32_t thousands = magnitude / static_cast<std::uint32_t>(SmallTextLimit);
  const std::uint32_t rest = magnitude % static_cast<std::uint32_t>(SmallTextLimit);
  const std::ptrdiff_t head = SmallTextTable::IndexOf(thousands, signMask);
  const std::int32_t headLength = SmallTexts.length[head];
  length = headLength + 3;
  const FieldWord text = SmallTexts.text[head] | (SmallTexts.threeDigits[rest] << (8 * headLength));
  return width > LongTextLength ? pad(text) : text;
}

}  // namespace randtable
