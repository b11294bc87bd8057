#include "console/text_output.h"

#include <cstring>

#include "console/io_result.h"

namespace randtable {
namespace {

// The longest decimal text of a 32-bit value: a sign and ten digits.
constexpr std::int32_t MaxDecimalLength = 11;

// Sets InOutRes and returns false when the channel is not open for output.
bool CanWrite(const TextChannel& f) {
  if (f.mode == ModeOutput) return true;
  InOutRes = f.mode == ModeInput ? 105 : 103;
  return false;
}

// The decimal digits of `magnitude`, written backwards ending just before `end`; returns the
// first digit.
char* DecimalDigits(std::uint32_t magnitude, char* end) {
  do {
    *--end = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  return end;
}

void WriteDecimal(std::int32_t width, TextChannel& f, std::uint32_t magnitude, bool negative) {
  char text[MaxDecimalLength];
  char* const end = text + MaxDecimalLength;
  char* first = DecimalDigits(magnitude, end);
  if (negative) *--first = '-';
  WriteText(width, f, TextView(first, static_cast<std::uint8_t>(end - first)));
}

}  // namespace

void WriteBuffer(TextChannel& f, const void* bytes, std::int32_t count) {
  const auto* source = static_cast<const std::uint8_t*>(bytes);
  std::int32_t free = f.bufSize - f.bufPos;
  while (count > free) {
    std::memcpy(f.buffer + f.bufPos, source, static_cast<std::size_t>(free));
    f.bufPos += free;
    count -= free;
    source += free;
    f.inOutFunc(f);
    free = f.bufSize - f.bufPos;
  }
  std::memcpy(f.buffer + f.bufPos, source, static_cast<std::size_t>(count));
  f.bufPos += count;
}

void WriteBlanks(TextChannel& f, std::int32_t count) {
  if (count <= 0) return;
  std::int32_t free = f.bufSize - f.bufPos;
  while (count > free) {
    std::memset(f.buffer + f.bufPos, ' ', static_cast<std::size_t>(free));
    f.bufPos += free;
    count -= free;
    f.inOutFunc(f);
    free = f.bufSize - f.bufPos;
  }
  std::memset(f.buffer + f.bufPos, ' ', static_cast<std::size_t>(count));
  f.bufPos += count;
}

void WriteText(std::int32_t width, TextChannel& f, TextView text) {
  if (InOutRes != 0) return;
  if (!CanWrite(f)) return;
  if (text.length < width) WriteBlanks(f, width - text.length);
  WriteBuffer(f, text.bytes, text.length);
}

void WriteInteger(std::int32_t width, TextChannel& f, std::int32_t value) {
  if (InOutRes != 0) return;
  // The magnitude as an unsigned number, so that -2147483648 converts too.
  const auto bits = static_cast<std::uint32_t>(value);
  WriteDecimal(width, f, value < 0 ? 0U - bits : bits, value < 0);
}

void WriteUnsigned(std::int32_t width, TextChannel& f, std::uint32_t value) {
  if (InOutRes != 0) return;
  WriteDecimal(width, f, value, false);
}

void WriteEnd(TextChannel& f) {
  if (f.flushFunc != nullptr) f.flushFunc(f);
}

void WriteLineEnd(TextChannel& f) {
  if (InOutRes != 0) return;
  if (!CanWrite(f)) return;
  WriteBuffer(f, f.lineEnd.bytes, f.lineEnd.length);
  if (f.flushFunc != nullptr) f.flushFunc(f);
}

void Flush(TextChannel& f) {
  if (InOutRes != 0) return;
  if (!CanWrite(f)) return;
  f.inOutFunc(f);
}

}  // namespace randtable
