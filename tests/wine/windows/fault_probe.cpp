// Runs randtable's start-up and exit sequence around a fault that the program itself never
// causes, so that the Windows fault routes can be seen from outside:
//   fault_probe divide   an integer division by a zero that the compiler cannot see: the
//                        processor's fault must become run-time error 200 at the division
//   fault_probe walk     run-time error 103 whose frame record links to memory that cannot be
//                        read: the report's stack walk must end quietly at that link
//   fault_probe error300 run-time error 300: the process must end with 300 modulo 256, 44
//   fault_probe exit300  runs `fault_probe error300` and writes the exit code that Windows
//                        gives it, all 32 bits of it, after the child's own output
//   fault_probe partial  the layer's write over a handle that takes part of every call: every
//                        byte must arrive once, in order (partial_write.cpp)
//   fault_probe nothing  the layer's write over a handle that takes a few bytes and then nothing:
//                        the write must end at the first call that takes nothing, with the bytes
//                        taken before it and the layer's error code (partial_write.cpp)
// Exit code 2 means the probe could not set its case up.
#include <windows.h>

#include <cstdio>
#include <cstring>

#include "console/io_result.h"
#include "console/text_channel.h"
#include "program/exit_sequence.h"
#include "program/frame_record.h"
#include "program/program_run.h"
#include "program/run_time_error.h"

namespace {

using namespace randtable;

volatile std::int32_t Dividend = 7;
volatile std::int32_t Divisor = 0;
volatile std::int32_t Quotient = 0;

// Like the main routine: a frame record whose return address leads into main.
__attribute__((noinline)) void Divide() {
  const MainRoutineFrame frame;
  InitializeConsole();
  Quotient = Dividend / Divisor;
  RunExitSequence();
}

// The frame record links to a reserved page above it that has no access.
__attribute__((noinline)) void Walk() {
  void* const unreadable = VirtualAlloc(nullptr, 4096, MEM_RESERVE | MEM_TOP_DOWN, PAGE_NOACCESS);
  if (unreadable == nullptr) ExitProcess(2);
  const MainRoutineFrame frame(static_cast<const FrameRecord*>(unreadable));
  // The walk follows only links to higher addresses: the page must lie above the record.
  if (reinterpret_cast<std::uintptr_t>(unreadable) <=
      reinterpret_cast<std::uintptr_t>(CurrentFrameRecord())) {
    ExitProcess(2);
  }
  InitializeConsole();
  SetIoResult(103);
  IO_CHECK();
  RunExitSequence();
}

// A run-time error whose number does not fit the 8 bits of a Linux exit code.
__attribute__((noinline)) void Error300() {
  const MainRoutineFrame frame;
  InitializeConsole();
  SetIoResult(300);
  IO_CHECK();
  RunExitSequence();
}

// The exit code of `fault_probe error300` as a Windows parent sees it.
int ShowExitCodeOf300() {
  char self[MAX_PATH];
  if (GetModuleFileNameA(nullptr, self, sizeof self) == 0) return 2;
  char command[MAX_PATH + 16];
  std::snprintf(command, sizeof command, "\"%s\" error300", self);
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION child{};
  if (CreateProcessA(nullptr, command, nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup,
                     &child) == FALSE) {
    return 2;
  }
  WaitForSingleObject(child.hProcess, INFINITE);
  DWORD code = 0;
  GetExitCodeProcess(child.hProcess, &code);
  CloseHandle(child.hThread);
  CloseHandle(child.hProcess);
  char text[32];
  const int length = std::snprintf(text, sizeof text, "exit code %lu", code);
  DWORD shown = 0;
  WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), text, static_cast<DWORD>(length), &shown, nullptr);
  return 0;
}

}  // namespace

int RunPartialWrite();
int RunWriteThatTakesNothing();

int main(int argc, char** argv) {
  platform::InitProcess();
  InstallFaultHandler();
  if (argc == 2 && std::strcmp(argv[1], "divide") == 0) Divide();
  if (argc == 2 && std::strcmp(argv[1], "walk") == 0) Walk();
  if (argc == 2 && std::strcmp(argv[1], "error300") == 0) Error300();
  if (argc == 2 && std::strcmp(argv[1], "exit300") == 0) return ShowExitCodeOf300();
  if (argc == 2 && std::strcmp(argv[1], "partial") == 0) return RunPartialWrite();
  if (argc == 2 && std::strcmp(argv[1], "nothing") == 0) return RunWriteThatTakesNothing();
  return 2;
}
