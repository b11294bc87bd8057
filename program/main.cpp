// The entry code of randtable.
#include "program/program_run.h"
#include "program/run_time_error.h"

int main() {
  using namespace randtable;
  platform::InitProcess();
  InstallFaultHandler();
  ProgramRun();
  // Never reached, since ProgramRun ends the process; the statement keeps the return address of
  // the call inside main.
  return 0;
}
