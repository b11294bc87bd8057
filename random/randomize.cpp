/*
 * Takes the seed from the tick count; seeding waits for a draw.
 */
#include "platform/platform.h"
#include "random/mt19937.h"

namespace randtable {

void Randomize() { StoreSeed(platform::TickCount()); }

}  // namespace randtable
