#include "program/error_report.h"

#include "console/text_output.h"
#include "program/error_state.h"

namespace randtable {
namespace {

constexpr char HexDigitChars[] = "0123456789ABCDEF";

struct Walk {
  TextChannel* channel;
  const FrameRecord* frame;
};

void WalkFrames(void* context) {
  const Walk& walk = *static_cast<const Walk*>(context);
  TextChannel& f = *walk.channel;
  const FrameRecord* frame = walk.frame;
  auto previous = reinterpret_cast<std::uintptr_t>(frame) - 1;
  std::int32_t count = 0;
  const bool device = f.HandleIsDevice();
  // Records lie at rising addresses: a caller's record above its callee's.
  while (reinterpret_cast<std::uintptr_t>(frame) > previous) {
    const CodeAddress address = CallerAddress(frame);
    const FrameRecord* const link = CallerFrame(frame);
    if (address == 0) return;
    WriteText(0, f, BackTraceLineOf(address));
    WriteLineEnd(f);
    if (link == nullptr) return;
    ++count;
    if ((count > DeviceWalkLimit && device) || count > WalkLimit) return;
    previous = reinterpret_cast<std::uintptr_t>(frame);
    frame = link;
  }
}

}  // namespace

AddressText HexDigits(std::uint32_t address) {
  AddressText text;
  text.length = AddressDigits;
  for (std::int32_t position = AddressDigits - 1; position >= 0; --position) {
    text.bytes[position] = HexDigitChars[address & 0xFU];
    address >>= 4;
  }
  return text;
}

std::uint32_t ReportedAddress(CodeAddress address) {
  return static_cast<std::uint32_t>(address - platform::ImageBase());
}

BackTraceLine BackTraceLineOf(CodeAddress address) {
  const AddressText digits = HexDigits(ReportedAddress(address));
  BackTraceLine line;
  line.length = sizeof line.bytes;
  for (std::int32_t i = 0; i < BackTracePrefixLength; ++i) line.bytes[i] = BackTracePrefix[i];
  for (std::int32_t i = 0; i < AddressDigits; ++i)
    line.bytes[BackTracePrefixLength + i] = digits.bytes[i];
  return line;
}

void WriteBackTrace(TextChannel& f, const FrameRecord* frame) {
  Walk walk{&f, frame};
  SetStackWalkRunning(true);
  platform::RunGuarded(WalkFrames, &walk);
  // A walk cut short by a fault also comes back here, through the guard.
  SetStackWalkRunning(false);
}

void WriteRuntimeErrorReport(TextChannel& f) {
  if (!RunTimeErrorPending()) return;
  // The walk may record a fault of its own: the first two lines name the error as raised.
  const RunTimeError error = LastRunTimeError();
  const std::uint16_t code = error.number;
  const CodeAddress address = error.address;
  const FrameRecord* const base = error.frame;
  WriteText(0, f, "Runtime error ");
  WriteUnsigned(0, f, code);
  WriteText(0, f, " at $");
  WriteText(0, f, HexDigits(ReportedAddress(address)));
  WriteLineEnd(f);
  WriteText(0, f, BackTraceLineOf(address));
  WriteLineEnd(f);
  WriteBackTrace(f, base);
  // The empty last line: its text, which is empty and writes no byte, then the line end.
  WriteText(0, f, "");
  WriteLineEnd(f);
}

}  // namespace randtable
