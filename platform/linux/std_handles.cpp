// Standard handles and the device test on Linux: the handles are fds 0, 1 and 2.
#include <sys/stat.h>

#include "platform/platform.h"

namespace randtable::platform {

Handle SysStdHandle(StdHandleKind kind) {
  switch (kind) {
    case StdHandleKind::Input:
      return 0;
    case StdHandleKind::Output:
      return 1;
    case StdHandleKind::Error:
      return 2;
  }
  return 0;
}

bool SysIsCharDevice(Handle handle) {
  struct stat status {};
  return fstat(static_cast<int>(handle), &status) == 0 && S_ISCHR(status.st_mode);
}

}  // namespace randtable::platform
