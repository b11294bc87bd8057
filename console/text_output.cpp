#include "console/text_output.h"

#include <algorithm>
#include <cstring>

#include "console/decimal_text.h"
#include "console/io_result.h"

namespace randtable {
namespace {

// The chunk in which texts and blanks go into a buffer: as much as the spare bytes take.
constexpr std::int32_t ChunkSize = TextBufferSpare;

constexpr struct BlankChunk {
  char bytes[ChunkSize]{};
  constexpr BlankChunk() {
    for (char& byte : bytes) byte = ' ';
  }
} Blanks;

// The decimal text of a magnitude, after a minus sign when `negative`, as WriteText writes it. A
// field of at most a chunk goes in as one chunk, from a copy of the text after a chunk of blanks.
void WriteDecimal(std::int32_t width, TextChannel& f, std::uint32_t magnitude, bool negative) {
  static_assert(DecimalTextLongest <= ChunkSize);
  char text[2 * ChunkSize];
  std::memset(text, ' ', sizeof text);
  char* const end = text + ChunkSize;
  const char* const first = DecimalText(magnitude, negative, end);
  const auto length = static_cast<std::int32_t>(end - first);
  if (width > ChunkSize) {
    WriteText(width, f, TextView(first, static_cast<std::uint8_t>(length)));
    return;
  }
  if (IoResult != 0) return;
  if (!CanWrite(f)) return;
  const std::int32_t field = std::max(width, length);
  PutChunk<ChunkSize>(f, end - field, field);
}

}  // namespace

void WriteBuffer(TextChannel& f, const void* bytes, std::int32_t count) {
  const auto* source = static_cast<const char*>(bytes);
  while (count > 0) {
    // A copy of the next piece, so that the fixed-size copy reads only bytes of the text.
    char chunk[ChunkSize];
    const std::int32_t length = std::min(count, ChunkSize);
    std::memcpy(chunk, source, static_cast<std::size_t>(length));
    PutChunk<ChunkSize>(f, chunk, length);
    source += length;
    count -= length;
  }
}

void WriteBlanks(TextChannel& f, std::int32_t count) {
  while (count > 0) {
    const std::int32_t length = std::min(count, ChunkSize);
    PutChunk<ChunkSize>(f, Blanks.bytes, length);
    count -= length;
  }
}

void SetNotOutputResult(const TextChannel& f) {
  SetIoResult(f.mode == ModeInput ? NotOpenForOutput : NotOpen);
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
  f.transfer(f);
}

}  // namespace randtable
