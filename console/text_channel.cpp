#include "console/text_channel.h"

#include <cstring>

namespace randtable {

constinit TextChannel Input{};
constinit TextChannel Output{};
constinit TextChannel StdOut{};

void OpenChannel(TextChannel& f, std::int32_t mode, Handle handle) {
  OpenChannel(f, mode, handle, mode == ModeOutput && IsDevice(handle));
}

void OpenChannel(TextChannel& f, std::int32_t mode, Handle handle, bool device) {
  // Every byte 0 but the handle, the mode, the buffer size, the line end and the channel functions.
  f = TextChannel{};
  f.capacity = TextBufferSize;
  // Every line end is CR LF.
  f.lineEnd = {2, {'\r', '\n'}};
  f.handle = handle;
  f.mode = mode;
  if (mode == ModeInput) {
    f.transfer = RefillChannel;
  } else if (mode == ModeOutput) {
    f.transfer = WriteOutChannel;
    if (device) f.statementFlush = WriteOutChannel;
  }
}

void BindStdChannels() {
  const Handle input = platform::StdHandle(platform::StdHandleKind::Input);
  const Handle output = platform::StdHandle(platform::StdHandleKind::Output);
  // Only Output and StdOut (the report's channel) are written: the system is asked once whether
  // their handle is a device, and both keep the answer.
  OpenChannel(Input, ModeInput, input);
  OpenChannel(Output, ModeOutput, output);
  OpenChannel(StdOut, ModeOutput, output, Output.statementFlush != nullptr);
}

void ResetStdChannels() {
  Input = TextChannel{};
  Output = TextChannel{};
  StdOut = TextChannel{};
}

void WriteOutChannel(TextChannel& f) {
  if (f.position == 0) return;
  WriteHandle(f.handle, f.buffer, f.position);
  // Bytes that did not reach the handle are dropped: the channel stays usable.
  f.position = 0;
}

void RefillChannel(TextChannel& f) {
  f.filled = ReadHandle(f.handle, f.buffer, f.capacity);
  f.position = 0;
}

void WriteOutFullBuffer(TextChannel& f) {
  const std::int32_t overflow = f.position - f.capacity;
  f.position = f.capacity;
  f.transfer(f);
  // The bytes past the end wait in the spare bytes; they go on in the emptied buffer.
  std::memmove(f.buffer + f.position, f.buffer + f.capacity, static_cast<std::size_t>(overflow));
  f.position += overflow;
}

bool HandleIsDevice(const TextChannel& f) { return IsDevice(f.handle); }

bool TakesBufferRuns(const TextChannel& f) {
  return IsOpenForOutput(f) && f.statementFlush == nullptr && f.capacity == TextBufferSize;
}

}  // namespace randtable
