/*
 * Holds the one result code that the console operations share. Each store replaces the code before
 * it, so a caller that must keep the first failure tests for 0 before going on.
 */
#include "console/io_result.h"

#include "platform/platform.h"

namespace randtable {

std::uint16_t IoResult = 0;

void SetIoResult(std::uint16_t code) { IoResult = code; }

std::uint16_t TakeIoResult() {
  const std::uint16_t code = IoResult;
  IoResult = 0;
  return code;
}

void SetSystemErrorResult(std::uint32_t systemError) {
  namespace sys = platform::system_error;
  if (systemError >= sys::WriteProtect && systemError <= sys::GeneralFailure) {
    // The system's order is kept: the code two above WriteProtect becomes 152.
    IoResult = static_cast<std::uint16_t>(systemError - sys::WriteProtect + FirstDeviceError);
  } else if (systemError == sys::SharingViolation || systemError == sys::DirNotEmpty ||
             systemError == sys::AlreadyExists) {
    IoResult = AccessDenied;
  } else {
    IoResult = static_cast<std::uint16_t>(systemError);
  }
}

void ResetIoResult() { IoResult = 0; }

}  // namespace randtable
