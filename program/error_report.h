// The run-time error report: the error line, the back-trace lines and an empty line.
#pragma once

#include <cstdint>

#include "console/short_string.h"
#include "console/text_channel.h"
#include "program/frame_record.h"

namespace randtable {

// The stack walk ends after WalkLimit records on every channel, and after DeviceWalkLimit when
// its channel is a device.
inline constexpr std::int32_t WalkLimit = 256;
inline constexpr std::uint16_t DeviceWalkLimit = 8;

// A code address as the report writes it: 8 hexadecimal digits, and on a back-trace line after
// two blanks and a dollar sign.
inline constexpr std::uint8_t AddressDigits = 8;
inline constexpr char BackTracePrefix[] = "  $";
inline constexpr std::uint8_t BackTracePrefixLength = sizeof BackTracePrefix - 1;

using AddressText = ShortString<AddressDigits>;
using BackTraceLine = ShortString<BackTracePrefixLength + AddressDigits>;

// The upper-case hexadecimal digits of a 32-bit address, leading zeros included.
AddressText HexDigits(std::uint32_t address);

// A code address as the report shows it: its offset in the program image.
std::uint32_t ReportedAddress(CodeAddress address);

// The back-trace prefix and the digits of a code address.
BackTraceLine BackTraceLineOf(CodeAddress address);

// One back-trace line for each frame record from `frame` up the chain. A fault while the walk
// runs ends it quietly.
void WriteBackTrace(TextChannel& f, const FrameRecord* frame);

// Writes the report on `f` (the exit sequence gives StdOut) when a run-time error is pending,
// else nothing.
void WriteRuntimeErrorReport(TextChannel& f);

}  // namespace randtable
