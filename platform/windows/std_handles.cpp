// Standard handles and the device test on Windows: GetStdHandle and GetFileType.
#include <windows.h>

#include "platform/platform.h"

namespace randtable::platform {

Handle StdHandle(StdHandleKind kind) {
  DWORD which = STD_INPUT_HANDLE;
  switch (kind) {
    case StdHandleKind::Input:
      which = STD_INPUT_HANDLE;
      break;
    case StdHandleKind::Output:
      which = STD_OUTPUT_HANDLE;
      break;
  }
  // A handle is 32 bits wide in a 32-bit process: kept unchanged, failures included.
  return static_cast<Handle>(reinterpret_cast<std::uintptr_t>(GetStdHandle(which)));
}

bool IsCharDevice(Handle handle) {
  // NOLINTNEXTLINE(performance-no-int-to-ptr): a handle is an opaque value, kept in 32 bits
  auto* const system = reinterpret_cast<HANDLE>(static_cast<std::uintptr_t>(handle));
  return GetFileType(system) == FILE_TYPE_CHAR;
}

}  // namespace randtable::platform
