// Standard handles and the device test on Linux: the handles are fds 0, 1 and 2.
#include <sys/stat.h>

#include "platform/platform.h"

namespace randtable::platform {

// The standard descriptors 0, 1 and 2 carry the kinds' own numbers.
Handle StdHandle(StdHandleKind kind) { return static_cast<Handle>(kind); }

bool IsCharDevice(Handle handle) {
  struct stat status {};
  return fstat(static_cast<int>(handle), &status) == 0 && S_ISCHR(status.st_mode);
}

}  // namespace randtable::platform
