// The processor's features on Windows: the 32-bit program has only its portable build.
#include "platform/platform.h"

namespace randtable::platform {

bool HasWideVectors() { return false; }

}  // namespace randtable::platform
