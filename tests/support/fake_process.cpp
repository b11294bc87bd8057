#include "tests/support/fake_process.h"

#include <setjmp.h>
#include <unistd.h>

#include <cstdlib>

#include "platform/platform.h"

// The ELF header of this image, placed by the linker at the image's load address.
extern "C" const char __ehdr_start __attribute__((visibility("hidden")));

namespace randtable::fake {
namespace {

std::uint32_t tickCount = 0;
jmp_buf* exitPoint = nullptr;
std::uint32_t exitCode = 0;

}  // namespace

void SetTickCount(std::uint32_t ticks) { tickCount = ticks; }

std::uint32_t RunUntilExit(void (*body)()) {
  jmp_buf point;
  if (setjmp(point) == 0) {
    exitPoint = &point;
    body();
    // A body that returns breaks the contract: end as a crash would.
    std::abort();
  }
  exitPoint = nullptr;
  return exitCode;
}

}  // namespace randtable::fake

namespace randtable::platform {

void SysInitProcess() {}

std::uint32_t SysTickCount() { return fake::tickCount; }

CodeAddress SysImageBase() { return reinterpret_cast<CodeAddress>(&__ehdr_start); }

void SysExitProcess(std::uint32_t exitCode) {
  if (fake::exitPoint == nullptr) _exit(static_cast<int>(exitCode));
  fake::exitCode = exitCode;
  longjmp(*fake::exitPoint, 1);
}

}  // namespace randtable::platform
