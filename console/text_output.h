// Writing texts and integers to a text channel, and when the written bytes reach the handle.
#pragma once

#include <cstdint>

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
void WriteInteger(std::int32_t width, TextChannel& f, std::int32_t value);
void WriteUnsigned(std::int32_t width, TextChannel& f, std::uint32_t value);

// End of a write statement: a character device's channel is written out, even while InOutRes is
// non-zero.
void WriteEnd(TextChannel& f);

// Writes the channel's line end (CR LF) and ends the statement.
void WriteLineEnd(TextChannel& f);

// Writes out an output channel's waiting bytes.
void Flush(TextChannel& f);

}  // namespace randtable
