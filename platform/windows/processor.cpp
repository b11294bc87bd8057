// The processor's vector units on Windows, as the system answers for them: it reports a unit only
// where the processor has it and the system saves its registers. A system too old to know AVX2
// (before Windows 10) answers no, and the program then takes the 16-byte build. Wine answers as
// Windows does.
#include <windows.h>

#include "platform/platform.h"

namespace randtable::platform {

VectorUnit WidestVectorUnit() {
  if (IsProcessorFeaturePresent(PF_AVX2_INSTRUCTIONS_AVAILABLE) != 0) return VectorUnit::Bytes32;
  if (IsProcessorFeaturePresent(PF_XMMI64_INSTRUCTIONS_AVAILABLE) != 0) return VectorUnit::Bytes16;
  return VectorUnit::None;
}

}  // namespace randtable::platform
