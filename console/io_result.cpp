#include "console/io_result.h"

#include "platform/platform.h"

namespace randtable {

std::uint16_t InOutRes = 0;
std::uint32_t Errno = 0;

void Errno2InOutRes() {
  namespace sys = platform::SystemError;
  if (Errno >= sys::WriteProtect && Errno <= sys::GeneralFailure) {
    InOutRes = static_cast<std::uint16_t>(Errno - sys::WriteProtect + FirstDeviceError);
  } else if (Errno == sys::SharingViolation || Errno == sys::DirNotEmpty ||
             Errno == sys::AlreadyExists) {
    InOutRes = AccessDenied;
  } else {
    InOutRes = static_cast<std::uint16_t>(Errno);
  }
  Errno = 0;
}

}  // namespace randtable
