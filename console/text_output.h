// Writing texts and integers to a text channel, and when the written bytes reach the handle.
#pragma once

#include <cstdint>

#include "console/io_result.h"
#include "console/short_string.h"
#include "console/text_channel.h"

namespace randtable {

// The chunk in which texts, blanks and numbers go into an output buffer (TextChannel::PutChunk).
inline constexpr std::int32_t TextChunkSize = 16;

// Append bytes or blanks to the channel's buffer. A buffer that the next byte would overflow is
// filled to exactly 256 bytes and written out; the rest goes on into the emptied buffer. They
// test neither IoResult nor the mode.
void WriteBuffer(TextChannel& f, const void* bytes, std::int32_t count);
void WriteBlanks(TextChannel& f, std::int32_t count);

// Write a text, or the decimal text of a value, right-aligned in a field of `width` columns; a
// longer text is written whole. Nothing happens while IoResult is non-zero.
void WriteText(std::int32_t width, TextChannel& f, TextView text);
void WriteInteger(std::int32_t width, TextChannel& f, std::int32_t value);
void WriteUnsigned(std::int32_t width, TextChannel& f, std::uint32_t value);

// End of a write statement: a character device's channel is written out, even while IoResult is
// non-zero.
inline void WriteEnd(TextChannel& f) { f.EndStatement(); }

// Writes the channel's own line end and ends the statement.
inline void WriteLineEnd(TextChannel& f);

// Writes out an output channel's waiting bytes.
void Flush(TextChannel& f);

// CanWrite is true when the channel is open for output; else SetNotOutputResult sets IoResult
// to NotOpenForOutput (an input channel) or NotOpen (any other mode) and CanWrite is false.
void SetNotOutputResult(const TextChannel& f);
inline bool CanWrite(const TextChannel& f) {
  if (f.Mode() == ModeOutput) [[likely]]
    return true;
  SetNotOutputResult(f);
  return false;
}

inline void WriteLineEnd(TextChannel& f) {
  if (IoResult != 0) return;
  if (!CanWrite(f)) return;
  const ShortString<3>& lineEnd = LineEndOf(f);
  f.PutChunk<sizeof lineEnd.bytes>(lineEnd.bytes, lineEnd.length);
  WriteEnd(f);
}

}  // namespace randtable
