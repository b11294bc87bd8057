// The entry code of randtable.
#include "program/frame_record.h"
#include "program/program_run.h"
#include "program/run_time_error.h"

int main() {
  using namespace randtable;
  platform::InitProcess();
  InstallFaultHandler();
  // The main routine's record links to none: the chain of frame records ends there.
  EnterFrameRecord(nullptr);
  ProgramRun();
  // Never reached, since ProgramRun ends the process; the statement keeps the return address of
  // the call inside main.
  return 0;
}
