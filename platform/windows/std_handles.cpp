// Standard handles and the device test on Windows: GetStdHandle and GetFileType.
#include <windows.h>

#include "platform/platform.h"
#include "platform/windows/system_handle.h"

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
  return FromSystemHandle(GetStdHandle(which));
}

bool IsCharDevice(Handle handle) { return GetFileType(AsSystemHandle(handle)) == FILE_TYPE_CHAR; }

}  // namespace randtable::platform
