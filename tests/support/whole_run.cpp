#include "tests/support/whole_run.h"

#include "console/io_result.h"
#include "console/text_channel.h"
#include "program/exit_sequence.h"
#include "program/program_run.h"
#include "program/run_time_error.h"
#include "random/mt19937.h"
#include "tests/support/fake_platform.h"
#include "tests/support/fake_process.h"

namespace randtable::fake {
namespace {

// The program's variables and run-time state as a fresh process has them.
void StartFresh() {
  total = line = number = lower = upper = 0;
  InOutRes = 0;
  Errno = 0;
  ErrorCode = 0;
  ErrorAddr = 0;
  ErrorBase = nullptr;
  StackWalkRunning = false;
  operatingsystem_result = 0;
  mti = MTStateSize + 1;  // not seeded
  CurrentFrame = nullptr;
}

}  // namespace

std::uint32_t RunWholeProgram(const WholeRun& run) {
  Reset();
  FakeHandle& input = At(0);
  for (std::size_t at = 0; at < run.input.size(); at += run.chunkSize)
    input.chunks.push_back(run.input.substr(at, run.chunkSize));
  At(1).device = run.device;
  At(1).failingWrite = run.failingWrite;
  SetTickCount(run.ticks);
  StartFresh();
  platform::SysInitProcess();
  install_exception_handlers();
  return RunUntilExit(ProgramRun);
}

}  // namespace randtable::fake
