// Standard handles and the device test on Linux: the handles are fds 0 and 1.
#include <sys/stat.h>

#include "platform/platform.h"

namespace randtable::platform {

// Standard input and standard output are descriptors 0 and 1, the numbers of the two kinds. The
// program has no kind for standard error (2): it never writes there.
Handle StdHandle(StdHandleKind kind) { return static_cast<Handle>(kind); }

bool IsCharDevice(Handle handle) {
  struct stat status {};
  return fstat(static_cast<int>(handle), &status) == 0 && S_ISCHR(status.st_mode);
}

}  // namespace randtable::platform
