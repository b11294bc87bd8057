// Process-wide settings, the program image and the end of the process on Windows.
#include <windows.h>

#include "platform/platform.h"

// The image's DOS header, placed by the linker at the image's load address.
// NOLINTNEXTLINE(bugprone-reserved-identifier): the linker's own name for it
extern "C" const IMAGE_DOS_HEADER __ImageBase;

namespace randtable::platform {

// Nothing to set: a write to a pipe without reader already fails with an error code, and
// console interrupts keep the system's default action.
void InitProcess() {}

CodeAddress ImageBase() { return reinterpret_cast<CodeAddress>(&__ImageBase); }

void EndProcess(std::uint32_t exitCode) { ExitProcess(exitCode); }

}  // namespace randtable::platform
