// Reading integer answers from a text channel, and dropping the rest of an input line.
#pragma once

#include <cstdint>

#include "console/text_channel.h"
#include "console/value_conversion.h"

namespace randtable {

// May reading go on: IoResult is 0 and the channel is open for input. Refills a used-up buffer.
bool CheckRead(TextChannel& f);

// Takes one byte into `text` (kept while it holds fewer than `capacity` bytes) and refills as
// soon as the buffer is used up. False when no byte was there, or at a Ctrl-Z.
bool NextChar(TextChannel& f, NumberToken& text, std::int32_t capacity);

// Skips blanks across lines and refills. False when no input was there at its start.
bool IgnoreSpaces(TextChannel& f);

// Collects the bytes of one number, up to a byte of 32 or less, end of input or `capacity` bytes.
void ReadNumeric(TextChannel& f, NumberToken& token, std::int32_t capacity);

// Reads one integer into `destination`: 0 at end of input or Ctrl-Z, 0 and IoResult 106 for a
// malformed or out-of-range number.
void ReadInteger(TextChannel& f, std::int32_t& destination);

// Drops the rest of the current line with its line end: LF, CR LF or a lone CR.
void ReadLineEnd(TextChannel& f);

}  // namespace randtable
