#include "program/exit_sequence.h"

#include "console/io_result.h"
#include "console/text_output.h"
#include "program/error_report.h"
#include "program/run_time_error.h"

namespace randtable {
namespace {

// A processor fault becomes the run-time error of its kind, raised where the fault happened.
void OnProcessorFault(platform::FaultKind kind, CodeAddress address) {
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
  InternalExit();
  System_exit();
}

}  // namespace randtable
