#include "program/exit_sequence.h"

#include <cstdint>

#include "console/io_result.h"
#include "console/text_output.h"
#include "program/error_report.h"
#include "program/error_state.h"

namespace randtable {
namespace {

void FlushIfOutput(TextChannel& f) {
  if (IsOpenForOutput(f)) Flush(f);
}

}  // namespace

void RunExitSequence() {
  MarkExitBegun();
  const bool errorPending = RunTimeErrorPending();
  std::uint32_t exitCode = errorPending ? static_cast<std::uint8_t>(LastRunTimeError().number) : 0U;
  WriteRuntimeErrorReport(StdOut);
  // Once a write-out has failed, IoResult stops the channels after it.
  FlushIfOutput(Output);
  FlushIfOutput(StdOut);
  // Output that never reached its handle is a failure even where nothing else went wrong.
  if (IoResult != 0 && !errorPending) exitCode = WriteFailed;
  platform::SetFaultHandler(nullptr);
  platform::EndProcess(exitCode);
}

}  // namespace randtable
