#include "tests/support/fake_process.h"

#include <setjmp.h>
#include <unistd.h>

#include <cstdlib>

#include "platform/platform.h"

// The ELF header of this image, placed by the linker at the image's load address.
extern "C" const char __ehdr_start __attribute__((visibility("hidden")));

namespace randtable::fake {
namespace {

std::uint32_t Ticks = 0;
jmp_buf* ExitPoint = nullptr;
std::uint32_t ExitCode = 0;

}  // namespace

void SetTickCount(std::uint32_t ticks) { Ticks = ticks; }

std::uint32_t RunUntilExit(void (*body)()) {
  jmp_buf point;
  if (setjmp(point) == 0) {
    ExitPoint = &point;
    body();
    // A body that returns breaks the contract: end as a crash would.
    std::abort();
  }
  ExitPoint = nullptr;
  return ExitCode;
}

}  // namespace randtable::fake

namespace randtable::platform {

void InitProcess() {}

std::uint32_t TickCount() { return fake::Ticks; }

CodeAddress ImageBase() { return reinterpret_cast<CodeAddress>(&__ehdr_start); }

void EndProcess(std::uint32_t exitCode) {
  if (fake::ExitPoint == nullptr) _exit(static_cast<int>(exitCode));
  fake::ExitCode = exitCode;
  longjmp(*fake::ExitPoint, 1);
}

}  // namespace randtable::platform
