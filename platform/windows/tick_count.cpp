// The millisecond tick count on Windows: GetTickCount, milliseconds since the system started.
#include <windows.h>

#include "platform/platform.h"

namespace randtable::platform {

std::uint32_t TickCount() { return GetTickCount(); }

}  // namespace randtable::platform
