// Process-wide settings, the program image and the end of the process on Linux.
#include <signal.h>
#include <unistd.h>

#include "platform/platform.h"

// The ELF header of this image, placed by the linker at the image's load address.
extern "C" const char __ehdr_start __attribute__((visibility("hidden")));

#ifdef RANDTABLE_GCOV
// The coverage build's counters, which _exit would otherwise drop.
extern "C" void __gcov_dump();
#endif

namespace randtable::platform {

void InitProcess() {
  // A write to a pipe without reader then fails with EPIPE like any other failed write.
  signal(SIGPIPE, SIG_IGN);
}

CodeAddress ImageBase() { return reinterpret_cast<CodeAddress>(&__ehdr_start); }

void EndProcess(std::uint32_t exitCode) {
#ifdef RANDTABLE_GCOV
  __gcov_dump();
#endif
  _exit(static_cast<int>(exitCode));
}

}  // namespace randtable::platform
