// The entry code of randtable.
#include "program/program_run.h"
#include "program/run_time_error.h"

int main() {
  using namespace randtable;
  platform::InitProcess();
  InstallFaultHandler();
  // ProgramRun ends the process. Its frame record's return address, the report's last one, lies
  // on this line.
  RANDTABLE_CALL_FOR_GOOD(ProgramRun);
}
