#include "console/io_result.h"

#include "platform/platform.h"

namespace randtable {

std::uint16_t InOutRes = 0;

void SetInOutRes(std::uint16_t code) { InOutRes = code; }

std::uint16_t TakeInOutRes() {
  const std::uint16_t code = InOutRes;
  InOutRes = 0;
  return code;
}

void SetSystemErrorResult(std::uint32_t systemError) {
  namespace sys = platform::SystemError;
  if (systemError >= sys::WriteProtect && systemError <= sys::GeneralFailure) {
    InOutRes = static_cast<std::uint16_t>(systemError - sys::WriteProtect + FirstDeviceError);
  } else if (systemError == sys::SharingViolation || systemError == sys::DirNotEmpty ||
             systemError == sys::AlreadyExists) {
    InOutRes = AccessDenied;
  } else {
    InOutRes = static_cast<std::uint16_t>(systemError);
  }
}

void ResetInOutRes() { InOutRes = 0; }

}  // namespace randtable
