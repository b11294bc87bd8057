#include "console/text_output.h"

#include <cstring>

#include "console/io_result.h"

namespace randtable {
namespace {

// Sets InOutRes and returns false when the channel is not open for output.
bool CanWrite(const TextChannel& f) {
  if (f.mode == ModeOutput) return true;
  InOutRes = f.mode == ModeInput ? 105 : 103;
  return false;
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

void WriteLineEndSlow(TextChannel& f) {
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
