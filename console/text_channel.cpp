#include "console/text_channel.h"

#include "console/io_result.h"

namespace randtable {

constinit TextChannel Input{};
constinit TextChannel Output{};
constinit TextChannel StdOut{};

Handle StdInputHandle = 0;
Handle StdOutputHandle = 0;
Handle StdErrorHandle = 0;

bool IsConsole = false;

namespace {

ShortString<3> LineEndOf(std::int32_t style) {
  switch (style) {
    case 0:
      return {1, {'\n'}};
    case 2:
      return {1, {'\r'}};
    default:
      return {2, {'\r', '\n'}};
  }
}

}  // namespace

void OpenStdIO(TextChannel& f, std::int32_t mode, Handle handle) {
  BindStdIO(f, mode, handle, mode == ModeOutput && Do_IsDevice(handle));
}

void BindStdIO(TextChannel& f, std::int32_t mode, Handle handle, bool device) {
  // First the record of an unbound channel: every byte 0, no handle, closed, with its buffer size
  // and line end. The binding then gives it the handle and the mode.
  f = TextChannel{};
  f.handle = UnusedHandle;
  f.mode = ModeClosed;
  f.bufSize = TextBufferSize;
  f.lineEnd = LineEndOf(DefaultTextLineBreakStyle);
  f.handle = handle;
  f.mode = mode;
  f.closeFunc = FileCloseFunc;
  if (mode == ModeInput) {
    f.inOutFunc = FileReadFunc;
  } else if (mode == ModeOutput) {
    f.inOutFunc = FileWriteFunc;
    if (device) f.flushFunc = FileWriteFunc;
  }
}

void SysInitStdIO() {
  StdInputHandle = platform::SysStdHandle(platform::StdHandleKind::Input);
  StdOutputHandle = platform::SysStdHandle(platform::StdHandleKind::Output);
  StdErrorHandle = platform::SysStdHandle(platform::StdHandleKind::Error);
  // The binding of a console process, the only one there is: the entry code always sets
  // IsConsole, so it is not tested. Only Output and StdOut (the report's channel) are written:
  // the system is asked once whether their handle is a device, and both keep the answer.
  OpenStdIO(Input, ModeInput, StdInputHandle);
  OpenStdIO(Output, ModeOutput, StdOutputHandle);
  BindStdIO(StdOut, ModeOutput, StdOutputHandle, Output.flushFunc != nullptr);
}

void FileWriteFunc(TextChannel& f) {
  if (f.bufPos == 0) return;
  if (Do_Write(f.handle, f.buffer, f.bufPos) != f.bufPos) InOutRes = WriteFailed;
  // Bytes that did not reach the handle are dropped: the channel stays usable.
  f.bufPos = 0;
}

void FileReadFunc(TextChannel& f) {
  f.bufEnd = Do_Read(f.handle, f.buffer, f.bufSize);
  f.bufPos = 0;
}

void FileCloseFunc(TextChannel& f) {
  Do_Close(f.handle);
  f.handle = UnusedHandle;
}

}  // namespace randtable
