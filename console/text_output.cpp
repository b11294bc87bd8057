#include "console/text_output.h"

#include <algorithm>
#include <cstring>

#include "console/decimal_text.h"
#include "console/io_result.h"

namespace randtable {
namespace {

constexpr struct BlankChunk {
  char bytes[TextChunkSize]{};
  constexpr BlankChunk() {
    for (char& byte : bytes) byte = ' ';
  }
} Blanks;

// The decimal text of a magnitude, after a minus sign when `negative`, as WriteText writes it. A
// field of at most a chunk goes in as one chunk, from a copy of the text after a chunk of blanks.
void WriteDecimal(std::int32_t width, TextChannel& f, std::uint32_t magnitude, bool negative) {
  static_assert(DecimalTextLongest <= TextChunkSize);
  char text[2 * TextChunkSize];
  std::memset(text, ' ', sizeof text);
  char* const end = text + TextChunkSize;
  const char* const first = DecimalText(magnitude, negative, end);
  const auto length = static_cast<std::int32_t>(end - first);
  if (width > TextChunkSize) {
    WriteText(width, f, TextView(first, static_cast<std::uint8_t>(length)));
    return;
  }
  if (IoResult != 0) return;
  if (!CanWrite(f)) return;
  const std::int32_t field = std::max(width, length);
  f.PutChunk<TextChunkSize>(end - field, field);
}

}  // namespace

void WriteBuffer(TextChannel& f, const void* bytes, std::int32_t count) {
  const auto* source = static_cast<const char*>(bytes);
  while (count > 0) {
    // A copy of the next piece, so that the fixed-size copy reads only bytes of the text.
    char chunk[TextChunkSize];
    const std::int32_t length = std::min(count, TextChunkSize);
    std::memcpy(chunk, source, static_cast<std::size_t>(length));
    f.PutChunk<TextChunkSize>(chunk, length);
    source += length;
    count -= length;
  }
}

void WriteBlanks(TextChannel& f, std::int32_t count) {
  while (count > 0) {
    const std::int32_t length = std::min(count, TextChunkSize);
    f.PutChunk<TextChunkSize>(Blanks.bytes, length);
    count -= length;
  }
}

void SetNotOutputResult(const TextChannel& f) {
  SetIoResult(f.Mode() == ModeInput ? NotOpenForOutput : NotOpen);
}

void WriteText(std::int32_t width, TextChannel& f, TextView text) {
  if (IoResult != 0) return;
  if (!CanWrite(f)) return;
  if (text.length < width) WriteBlanks(f, width - text.length);
  WriteBuffer(f, text.bytes, text.length);
}

void WriteInteger(std::int32_t width, TextChannel& f, std::int32_t value) {
  // The magnitude in 64 bits, so that -2147483648 converts too.
  const std::int64_t wide = value;
  WriteDecimal(width, f, static_cast<std::uint32_t>(wide < 0 ? -wide : wide), value < 0);
}

void WriteUnsigned(std::int32_t width, TextChannel& f, std::uint32_t value) {
  WriteDecimal(width, f, value, false);
}

void Flush(TextChannel& f) {
  if (IoResult != 0) return;
  if (!CanWrite(f)) return;
  f.Transfer();
}

}  // namespace randtable
