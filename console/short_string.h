// Length-prefixed texts: one length byte and at most 255 bytes, held in fixed storage.
#pragma once

#include <cstddef>
#include <cstdint>

namespace randtable {

// A text with room for Capacity bytes (at most 255). The bytes beyond `length` are not set.
template <std::size_t Capacity>
struct ShortString {
  static_assert(Capacity <= 255, "a length-prefixed text holds at most 255 bytes");
  std::uint8_t length;
  char bytes[Capacity];
};

// A length-prefixed text seen in place: the form in which texts are written.
struct TextView {
  const char* bytes;
  std::uint8_t length;

  constexpr TextView(const char* textBytes, std::uint8_t textLength)
      : bytes(textBytes), length(textLength) {}

  template <std::size_t Capacity>
  constexpr TextView(const ShortString<Capacity>& text)  // NOLINT(google-explicit-constructor)
      : bytes(text.bytes), length(text.length) {}

  // A fixed text of the program, from a string literal.
  template <std::size_t Size>
  consteval TextView(const char (&literal)[Size])  // NOLINT(google-explicit-constructor)
      : bytes(literal), length(static_cast<std::uint8_t>(Size - 1)) {
    static_assert(Size - 1 <= 255, "a length-prefixed text holds at most 255 bytes");
  }
};

}  // namespace randtable
