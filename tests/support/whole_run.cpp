/*
 * Sets up the in-memory handles and tick count, then resets the program's state and runs start-up
 * and the program through to its exit code.
 */
#include "tests/support/whole_run.h"

#include "program/program_run.h"
#include "program/program_state.h"
#include "program/run_time_error.h"
#include "tests/support/fake_platform.h"
#include "tests/support/fake_process.h"

namespace randtable::fake {
std::uint32_t RunWholeProgram(const WholeRun& run) {
  Reset();
  FakeHandle& input = At(0);
  // chunkSize must be above 0, or non-empty input would keep this loop going.
  for (std::size_t at = 0; at < run.input.size(); at += run.chunkSize)
    input.chunks.push_back(run.input.substr(at, run.chunkSize));
  At(1).device = run.device;
  At(1).failingWrite = run.failingWrite;
  SetTickCount(run.ticks);
  ResetProgramState();
  platform::InitProcess();
  InstallFaultHandler();
  return RunUntilExit(ProgramRun);
}

}  // namespace randtable::fake
