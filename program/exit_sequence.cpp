#include "program/exit_sequence.h"

#include "console/io_result.h"
#include "console/text_output.h"
#include "program/error_report.h"
#include "program/run_time_error.h"

namespace randtable {
namespace {

// Set when the exit sequence begins: it runs once.
bool exitBegun = false;

// A processor fault becomes the run-time error of its kind, raised where the fault happened. Once
// the exit sequence has begun, only a fault of the report's guarded walk is taken (it goes back to
// the walk's guard): any other is left to the system, which ends the process by it, so nothing
// enters the exit sequence a second time.
void OnProcessorFault(platform::FaultKind kind, CodeAddress address) {
  if (exitBegun && !StackWalkRunning) return;
  HandleErrorFrame(FaultErrorNumber(kind), address);
}

void FlushIfOutput(TextChannel& f) {
  if (f.mode == ModeOutput) Flush(f);
}

}  // namespace

void install_exception_handlers() { platform::SysSetFaultHandler(OnProcessorFault); }

void remove_exception_handlers() { platform::SysSetFaultHandler(nullptr); }

void InternalExit() {
  const bool errorPending = ErrorAddr != 0;
  WriteRuntimeErrorReport(StdOut);
  // Once a write-out has failed, InOutRes stops the channels after it.
  FlushIfOutput(Output);
  FlushIfOutput(StdOut);
  // Output that never reached its handle is a failure even where nothing else went wrong.
  if (InOutRes != 0 && !errorPending) operatingsystem_result = WriteFailed;
}

void System_exit() {
  remove_exception_handlers();
  platform::SysExitProcess(operatingsystem_result);
}

void Do_Exit() {
  exitBegun = true;
  InternalExit();
  System_exit();
}

}  // namespace randtable
