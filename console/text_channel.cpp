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
    transfer_ = RefillChannel;
  } else if (mode == ModeOutput) {
    transfer_ = WriteOutChannel;
    if (device) statementFlush_ = WriteOutChannel;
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

void WriteOutChannel(TextChannel& f) {
  if (f.position_ == 0) return;
  WriteHandle(f.handle_, f.buffer_, f.position_);
  // Bytes that did not reach the handle are dropped: the channel stays usable.
  f.position_ = 0;
}

void RefillChannel(TextChannel& f) {
  f.filled_ = ReadHandle(f.handle_, f.buffer_, TextBufferSize);
  f.position_ = 0;
}

bool HandleIsDevice(const TextChannel& f) { return IsDevice(f.handle_); }

void TextChannel::WriteOutFullBuffer() {
  const std::int32_t overflow = position_ - TextBufferSize;
  position_ = TextBufferSize;
  Transfer();
  // The bytes past the end wait in the spare bytes; they go on in the emptied buffer.
  std::memmove(buffer_ + position_, buffer_ + TextBufferSize, static_cast<std::size_t>(overflow));
  position_ += overflow;
}

}  // namespace randtable
