// Runs randtable's start-up and exit sequence around a fault that the program itself never
// causes, so that the Windows fault routes can be seen from outside:
//   fault_probe divide   an integer division by a zero that the compiler cannot see: the
//                        processor's fault must become run-time error 200 at the division
//   fault_probe walk     run-time error 103 whose frame record links to memory that cannot be
//                        read: the report's stack walk must end quietly at that link
// Exit code 2 means the probe could not set its case up.
#include <windows.h>

#include <cstring>

#include "console/io_result.h"
#include "console/text_channel.h"
#include "program/exit_sequence.h"
#include "program/program_run.h"
#include "program/run_time_error.h"

namespace {

using namespace randtable;

volatile std::int32_t dividend = 7;
volatile std::int32_t divisor = 0;
volatile std::int32_t quotient = 0;

// Like the main routine: a frame record whose return address leads into main.
__attribute__((noinline)) void Divide() {
  const FrameRecord frame{CurrentFrame, reinterpret_cast<CodeAddress>(__builtin_return_address(0))};
  CurrentFrame = &frame;
  InitializeUnits();
  quotient = dividend / divisor;
  Do_Exit();
}

// The frame record links to a reserved page above it that has no access.
__attribute__((noinline)) void Walk() {
  void* const unreadable = VirtualAlloc(nullptr, 4096, MEM_RESERVE | MEM_TOP_DOWN, PAGE_NOACCESS);
  const FrameRecord frame{static_cast<const FrameRecord*>(unreadable),
                          reinterpret_cast<CodeAddress>(__builtin_return_address(0))};
  if (unreadable == nullptr ||
      reinterpret_cast<std::uintptr_t>(unreadable) <= reinterpret_cast<std::uintptr_t>(&frame)) {
    ExitProcess(2);
  }
  CurrentFrame = &frame;
  InitializeUnits();
  InOutRes = 103;
  IO_CHECK();
  Do_Exit();
}

}  // namespace

int main(int argc, char** argv) {
  IsConsole = true;
  platform::SysInitProcess();
  install_exception_handlers();
  CurrentFrame = nullptr;
  if (argc == 2 && std::strcmp(argv[1], "divide") == 0) Divide();
  if (argc == 2 && std::strcmp(argv[1], "walk") == 0) Walk();
  return 2;
}
