#include "console/text_channel.h"

#include "console/io_result.h"

namespace randtable {

constinit TextChannel Input{};
constinit TextChannel Output{};
constinit TextChannel StdOut{};

void OpenStdIO(TextChannel& f, std::int32_t mode, Handle handle) {
  BindStdIO(f, mode, handle, mode == ModeOutput && Do_IsDevice(handle));
}

void BindStdIO(TextChannel& f, std::int32_t mode, Handle handle, bool device) {
  // Every byte 0 but the handle, the mode, the buffer size, the line end and the channel functions.
  f = TextChannel{};
  f.bufSize = TextBufferSize;
  // Every line end is CR LF.
  f.lineEnd = {2, {'\r', '\n'}};
  f.handle = handle;
  f.mode = mode;
  if (mode == ModeInput) {
    f.inOutFunc = FileReadFunc;
  } else if (mode == ModeOutput) {
    f.inOutFunc = FileWriteFunc;
    if (device) f.flushFunc = FileWriteFunc;
  }
}

void SysInitStdIO() {
  const Handle input = platform::SysStdHandle(platform::StdHandleKind::Input);
  const Handle output = platform::SysStdHandle(platform::StdHandleKind::Output);
  // Only Output and StdOut (the report's channel) are written: the system is asked once whether
  // their handle is a device, and both keep the answer.
  OpenStdIO(Input, ModeInput, input);
  OpenStdIO(Output, ModeOutput, output);
  BindStdIO(StdOut, ModeOutput, output, Output.flushFunc != nullptr);
}

void ResetStdChannels() {
  Input = TextChannel{};
  Output = TextChannel{};
  StdOut = TextChannel{};
}

void FileWriteFunc(TextChannel& f) {
  if (f.bufPos == 0) return;
  if (Do_Write(f.handle, f.buffer, f.bufPos) != f.bufPos) SetInOutRes(WriteFailed);
  // Bytes that did not reach the handle are dropped: the channel stays usable.
  f.bufPos = 0;
}

void FileReadFunc(TextChannel& f) {
  f.bufEnd = Do_Read(f.handle, f.buffer, f.bufSize);
  f.bufPos = 0;
}

}  // namespace randtable
