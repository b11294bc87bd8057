#include "program/run_time_error.h"

#include "console/io_result.h"
#include "program/error_state.h"
#include "program/exit_sequence.h"

namespace randtable {
namespace {

// A processor fault becomes the run-time error of its kind, raised where the fault happened. Once
// the exit sequence has begun, only a fault of the report's guarded walk is taken (it goes back to
// the walk's guard): any other is left to the system, which ends the process by it, so nothing
// enters the exit sequence a second time.
void OnProcessorFault(platform::FaultKind kind, CodeAddress address) {
  if (ExitBegun() && !StackWalkRunning()) return;
  RaiseRunTimeError(FaultErrorNumber(kind), address);
}

}  // namespace

std::int32_t FaultErrorNumber(platform::FaultKind kind) {
  switch (kind) {
    case platform::FaultKind::DivisionByZero:
      return DivisionByZeroError;
    case platform::FaultKind::Overflow:
      return OverflowError;
    case platform::FaultKind::AccessViolation:
      return AccessViolationError;
    case platform::FaultKind::InvalidOperation:
      break;
  }
  return InvalidOperationError;
}

void InstallFaultHandler() { platform::SetFaultHandler(OnProcessorFault); }

__attribute__((noinline)) void IOCheck() {
  if (IoResult == 0) return;
  const std::int32_t errorNumber = TakeIoResult();
  // The error's point is where this check returns to, in the caller.
  RANDTABLE_CALL_UNSEEN(RaiseRunTimeError, errorNumber,
                        reinterpret_cast<CodeAddress>(__builtin_return_address(0)));
}

void RaiseRunTimeError(std::int32_t errorNumber, CodeAddress address) {
  RecordRunTimeError(errorNumber, address, CurrentFrameRecord());
  if (StackWalkRunning()) platform::LeaveGuarded();
  RunExitSequence();
}

__attribute__((noinline)) void DivisionByZero() {
  RANDTABLE_CALL_UNSEEN(RaiseRunTimeError, DivisionByZeroError,
                        reinterpret_cast<CodeAddress>(__builtin_return_address(0)));
}

}  // namespace randtable
