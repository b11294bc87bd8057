#include "console/text_channel.h"

#include <cstring>

namespace randtable {

constinit TextChannel Input{};
constinit TextChannel Output{};
constinit TextChannel StdOut{};

void OpenChannel(TextChannel& f, std::int32_t mode, Handle handle) {
  f.Open(mode, handle, mode == ModeOutput && IsDevice(handle));
}

void TextChannel::Open(std::int32_t mode, Handle handle, bool device) {
  // Every byte 0 but the handle, the mode, the line end and the channel functions.
  *this = TextChannel{};
  // Every line end is CR LF.
  lineEnd_ = {2, {'\r', '\n'}};
  handle_ = handle;
  mode_ = mode;
  if (mode == ModeInput) {
    transfer_ = Refill;
  } else if (mode == ModeOutput) {
    transfer_ = WriteOut;
    if (device) statementFlush_ = WriteOut;
  }
}

void BindStdChannels() {
  const Handle input = platform::StdHandle(platform::StdHandleKind::Input);
  const Handle output = platform::StdHandle(platform::StdHandleKind::Output);
  // Only Output and StdOut (the report's channel) are written: the system is asked once whether
  // their handle is a device, and both keep the answer.
  OpenChannel(Input, ModeInput, input);
  OpenChannel(Output, ModeOutput, output);
  OpenChannel(StdOut, ModeOutput, output, !Output.WaitsForFullBuffer());
}

void ResetStdChannels() {
  Input = TextChannel{};
  Output = TextChannel{};
  StdOut = TextChannel{};
}

void TextChannel::WriteOut(TextChannel& f) {
  if (f.position_ == 0) return;
  WriteHandle(f.handle_, f.buffer_, f.position_);
  // Bytes that did not reach the handle are dropped: the channel stays usable.
  f.position_ = 0;
}

void TextChannel::Refill(TextChannel& f) {
  f.filled_ = ReadHandle(f.handle_, f.buffer_, TextBufferSize);
  f.position_ = 0;
}

bool TextChannel::HandleIsDevice() const { return IsDevice(handle_); }

void TextChannel::WriteOutFullBuffer() {
  const std::int32_t overflow = position_ - TextBufferSize;
  position_ = TextBufferSize;
  Transfer();
  // The bytes past the end wait in the spare bytes; they go on in the emptied buffer (at its
  // front: the write-out empties it, whether it succeeded or not). The spare bytes are copied
  // whole, in a copy of fixed size between places aligned to 8, which every compiler makes of
  // whole words, with no call.
  static_assert(SpareBufferBytes <= TextBufferSize, "the spare bytes fit the emptied buffer");
  static_assert(TextBufferSize % 8 == 0, "the spare bytes start at a place aligned to 8");
#if defined(__clang__)
  // Clang makes words of it from the buffer's own alignment (and clang 14 fails on the alignment
  // assumption below where the undefined-behaviour sanitizer checks it).
  std::memcpy(buffer_, buffer_ + TextBufferSize, SpareBufferBytes);
#else
  std::memcpy(__builtin_assume_aligned(buffer_, 8),
              __builtin_assume_aligned(buffer_ + TextBufferSize, 8), SpareBufferBytes);
#endif
  position_ = overflow;
}

}  // namespace randtable
