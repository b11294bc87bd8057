// Writing texts and integers to a text channel, and when the written bytes reach the handle.
#pragma once

#include <cstdint>
#include <cstring>

#include "console/decimal_text.h"
#include "console/io_result.h"
#include "console/short_string.h"
#include "console/text_channel.h"

namespace randtable {

// Append bytes or blanks to the channel's buffer. A buffer that the next byte would overflow is
// filled to exactly 256 bytes and written out; the rest goes on into the emptied buffer. They
// test neither InOutRes nor the mode.
void WriteBuffer(TextChannel& f, const void* bytes, std::int32_t count);
void WriteBlanks(TextChannel& f, std::int32_t count);

// Write a text, or the decimal text of a value, right-aligned in a field of `width` columns; a
// longer text is written whole. Nothing happens while InOutRes is non-zero.
void WriteText(std::int32_t width, TextChannel& f, TextView text);
inline void WriteInteger(std::int32_t width, TextChannel& f, std::int32_t value);
inline void WriteUnsigned(std::int32_t width, TextChannel& f, std::uint32_t value);

// End of a write statement: a character device's channel is written out, even while InOutRes is
// non-zero.
inline void WriteEnd(TextChannel& f) {
  if (f.flushFunc != nullptr) f.flushFunc(f);
}

// Writes the channel's line end (CR LF) and ends the statement. The line end goes in with one
// fixed-size copy when it fits the buffer.
void WriteLineEndSlow(TextChannel& f);
inline void WriteLineEnd(TextChannel& f) {
  if (InOutRes == 0 && f.mode == ModeOutput && f.lineEnd.length <= f.bufSize - f.bufPos) {
    std::memcpy(f.buffer + f.bufPos, f.lineEnd.bytes, sizeof f.lineEnd.bytes);
    f.bufPos += f.lineEnd.length;
    WriteEnd(f);
    return;
  }
  WriteLineEndSlow(f);
}

// Writes out an output channel's waiting bytes.
void Flush(TextChannel& f);

namespace text_output_detail {

// The widest field that the fast road of WriteDecimal builds: as wide as the buffer's tail.
inline constexpr std::int32_t FastFieldSize = TextBufferTail;

// The decimal text of a magnitude, with a minus sign before it when `negative`, written as
// WriteText writes it. Built right-aligned in a field of blanks, so that a narrow field that fits
// the buffer goes in with one fixed-size copy; any other field takes the road of WriteText.
inline void WriteDecimal(std::int32_t width, TextChannel& f, std::uint32_t magnitude,
                         bool negative) {
  // The digits end in the middle, so that a window of FastFieldSize bytes ending up to
  // FastFieldSize bytes past the last digit lies inside the array.
  char field[2 * FastFieldSize];
  std::memset(field, ' ', sizeof field);
  char* const end = field + FastFieldSize;
  char* first = DecimalDigits(magnitude, end);
  if (negative) *--first = '-';
  const auto length = static_cast<std::int32_t>(end - first);
  const std::int32_t used = width > length ? width : length;
  if (width <= FastFieldSize && f.mode == ModeOutput) {
    // Fixed-size copies whose first bytes are the field; the rest lands past bufPos (at most into
    // the buffer's spare tail) and counts for nothing. A field that crosses the end of the buffer
    // fills it to the last byte, has it written out and goes on in the emptied buffer, as
    // WriteBuffer does, without its general copies: this happens once per block.
    const char* from = end - used;
    std::int32_t left = used;
    const std::int32_t free = f.bufSize - f.bufPos;
    if (used > free) [[unlikely]] {
      std::memcpy(f.buffer + f.bufPos, from, FastFieldSize);
      f.bufPos = f.bufSize;
      f.inOutFunc(f);
      from += free;
      left -= free;
    }
    std::memcpy(f.buffer + f.bufPos, from, FastFieldSize);
    f.bufPos += left;
    return;
  }
  WriteText(width, f, TextView(first, static_cast<std::uint8_t>(length)));
}

}  // namespace text_output_detail

inline void WriteInteger(std::int32_t width, TextChannel& f, std::int32_t value) {
  if (InOutRes != 0) return;
  // The magnitude as an unsigned number, so that -2147483648 converts too.
  const auto bits = static_cast<std::uint32_t>(value);
  text_output_detail::WriteDecimal(width, f, value < 0 ? 0U - bits : bits, value < 0);
}

inline void WriteUnsigned(std::int32_t width, TextChannel& f, std::uint32_t value) {
  if (InOutRes != 0) return;
  text_output_detail::WriteDecimal(width, f, value, false);
}

}  // namespace randtable
