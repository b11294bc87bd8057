// A reference reading of one number token, written from the answer syntax alone and sharing no
// code with the program: the token is cut into its pieces (leading blanks, sign, radix prefix,
// digits), the digits are summed up in 64-bit arithmetic, and the range is tested on the exact
// value. The fuzz target compares the program's conversion against it; the robustness tests use it
// to know which answers a generated input holds.
#pragma once

#include <cstdint>
#include <string_view>

namespace randtable::reference {

struct Conversion {
  std::int32_t value;  // 0 on failure
  std::int32_t code;   // 0 on success, else the 1-based position of the byte that failed
  bool operator==(const Conversion&) const = default;
};

// The worth of a byte as a digit, or -1 for a byte that is a digit in no radix.
constexpr int DigitWorth(unsigned char byte) {
  if (byte >= '0' && byte <= '9') return byte - '0';
  if (byte >= 'a' && byte <= 'f') return byte - 'a' + 10;
  if (byte >= 'A' && byte <= 'F') return byte - 'A' + 10;
  return -1;
}

// Where the digits of a token begin, with the sign and radix that come before them.
struct Lead {
  bool minus = false;
  int radix = 10;
  std::size_t digitsAt = 0;
};

constexpr Lead ReadLead(std::string_view token) {
  const std::size_t size = token.size();
  const auto byte = [&token](std::size_t index) {
    return static_cast<unsigned char>(token[index]);
  };
  Lead lead;
  std::size_t& at = lead.digitsAt;

  // Leading blanks: spaces and TABs only.
  while (at < size && (byte(at) == ' ' || byte(at) == '\t')) ++at;

  // One optional sign.
  if (at < size && (byte(at) == '-' || byte(at) == '+')) {
    lead.minus = byte(at) == '-';
    ++at;
  }

  // One optional radix prefix, directly after the sign.
  if (at == size) return lead;
  const unsigned char first = byte(at);
  if (first == '$' || first == 'x' || first == 'X') {
    lead.radix = 16;
    at += 1;
  } else if (first == '%') {
    lead.radix = 2;
    at += 1;
  } else if (first == '&') {
    lead.radix = 8;
    at += 1;
  } else if (first == '0' && at + 1 < size && (byte(at + 1) == 'x' || byte(at + 1) == 'X')) {
    lead.radix = 16;
    at += 2;
  }
  return lead;
}

constexpr Conversion Convert(std::string_view token) {
  const std::size_t size = token.size();
  const auto byte = [&token](std::size_t index) {
    return static_cast<unsigned char>(token[index]);
  };
  const Lead lead = ReadLead(token);
  const bool minus = lead.minus;
  const int radix = lead.radix;
  const std::size_t at = lead.digitsAt;

  // At least one digit must follow; without one the token fails just past its end.
  if (at == size) return {0, static_cast<std::int32_t>(size + 1)};

  // The largest magnitude the radix and sign allow.
  const std::uint64_t largest = radix != 10 ? 0xFFFFFFFFULL : minus ? 0x80000000ULL : 0x7FFFFFFFULL;

  // The exact value of the digits read so far never exceeds `largest` (below 2^32), so one more
  // digit fits in 64 bits. A token fails at the first byte that is no digit of its radix or that
  // takes the value past the range.
  std::uint64_t magnitude = 0;
  for (std::size_t index = at; index < size; ++index) {
    const int worth = DigitWorth(byte(index));
    if (worth < 0 || worth >= radix) return {0, static_cast<std::int32_t>(index + 1)};
    magnitude = magnitude * static_cast<std::uint64_t>(radix) + static_cast<std::uint64_t>(worth);
    if (magnitude > largest) return {0, static_cast<std::int32_t>(index + 1)};
  }

  // The value modulo 2^32, read as a two's-complement pattern.
  const std::uint64_t pattern = (minus ? (0x100000000ULL - magnitude) : magnitude) & 0xFFFFFFFFULL;
  const std::int64_t value = pattern >= 0x80000000ULL
                                 ? static_cast<std::int64_t>(pattern) - 0x100000000LL
                                 : static_cast<std::int64_t>(pattern);
  return {static_cast<std::int32_t>(value), 0};
}

// A few rows of the answer table, checked when this header is compiled.
static_assert(Convert("42") == Conversion{42, 0});
static_assert(Convert("-2147483648") == Conversion{-2147483647 - 1, 0});
static_assert(Convert("2147483648") == Conversion{0, 10});
static_assert(Convert("-$80000001") == Conversion{2147483647, 0});
static_assert(Convert("-$FFFFFFFF") == Conversion{1, 0});
static_assert(Convert("$100000000") == Conversion{0, 10});
static_assert(Convert("0x") == Conversion{0, 3});
static_assert(Convert("00x1") == Conversion{0, 3});
static_assert(Convert("&8") == Conversion{0, 2});
static_assert(Convert("") == Conversion{0, 1});

}  // namespace randtable::reference
