#include "platform/platform.h"
#include "random/mt19937.h"

namespace randtable {

std::int32_t Random(std::int32_t n) {
  if (n < 0) n += 1;
  const std::uint32_t r = genrand_MT19937();
  // |r * n| < 2^63: the signed 64-bit product never overflows. Its high half is floor(p / 2^32).
  const std::int64_t p = static_cast<std::int64_t>(r) * n;
  return static_cast<std::int32_t>(p >> 32);
}

void Randomize() { RandSeed = platform::SysTickCount(); }

}  // namespace randtable
