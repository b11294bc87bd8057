// The run-time error report: the error line, the back-trace lines and an empty line.
#pragma once

#include <cstdint>

#include "console/short_string.h"
#include "console/text_channel.h"
#include "program/frame_record.h"

namespace randtable {

// The limit of the stack walk when its channel is a device; 256 applies on every channel.
inline constexpr std::uint16_t DeviceWalkLimit = 8;

using AddressText = ShortString<8>;
using BackTraceLine = ShortString<11>;

// The 8 upper-case hexadecimal digits of a 32-bit address, leading zeros included.
AddressText HexDigits(std::uint32_t address);

// A code address as the report shows it: its offset in the program image.
std::uint32_t ReportedAddress(CodeAddress address);

// "  $" and the 8 digits of a code address.
BackTraceLine BackTraceLineOf(CodeAddress address);

// One back-trace line for each frame record from `frame` up the chain. A fault while the walk
// runs ends it quietly.
void WriteBackTrace(TextChannel& f, const FrameRecord* frame);

// Writes the report on `f` (the exit sequence gives StdOut) when a run-time error is pending,
// else nothing.
void WriteRuntimeErrorReport(TextChannel& f);

}  // namespace randtable
