// The millisecond tick count on Linux: the boot-time clock, which counts from boot like the
// Windows tick count and keeps counting while the machine is suspended.
#include <time.h>

#include "platform/platform.h"

namespace randtable::platform {

std::uint32_t TickCount() {
  timespec now{};
  clock_gettime(CLOCK_BOOTTIME, &now);
  const auto milliseconds = static_cast<std::uint64_t>(now.tv_sec) * 1000U +
                            static_cast<std::uint64_t>(now.tv_nsec) / 1000000U;
  return static_cast<std::uint32_t>(milliseconds);
}

}  // namespace randtable::platform
