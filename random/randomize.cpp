/*
 * Seeds MT19937 from the platform's tick count; equal counts pass equal seeds.
 */
#include "platform/platform.h"
#include "random/mt19937.h"

namespace randtable {

void Randomize() { MT19937::StoreSeed(platform::TickCount()); }

}  // namespace randtable
