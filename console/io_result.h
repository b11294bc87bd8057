// The I/O result of the console operations and the system error code behind it.
#pragma once

#include <cstdint>

namespace randtable {

// The I/O results that the console operations set themselves. A failed system read leaves a
// system code instead (AccessDenied, the device errors, or the code as the system gave it).
inline constexpr std::uint16_t WriteFailed = 101;       // a system write failed or was short
inline constexpr std::uint16_t NotOpen = 103;           // the channel is not open
inline constexpr std::uint16_t NotOpenForInput = 104;   // an output channel where input is needed
inline constexpr std::uint16_t NotOpenForOutput = 105;  // an input channel where output is needed
inline constexpr std::uint16_t InvalidNumber = 106;     // a malformed or out-of-range number
inline constexpr std::uint16_t AccessDenied = 5;
// The device and medium errors, write-protected to general failure, in the system's order.
inline constexpr std::uint16_t FirstDeviceError = 150;

// 0 on success, else the code of the first failure; operations that test it do nothing while it
// is non-zero. Read everywhere, written only through the functions below.
extern std::uint16_t IoResult;

void SetIoResult(std::uint16_t code);

// The I/O result, which is 0 afterwards.
std::uint16_t TakeIoResult();

// Sets the I/O result of a failed system read from the system's error code: the device errors
// become 150 and up, the sharing and existence errors AccessDenied, any other code stays.
void SetSystemErrorResult(std::uint32_t systemError);

// The I/O result as a process starts: 0.
void ResetIoResult();

}  // namespace randtable
