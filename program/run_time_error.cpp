#include "program/run_time_error.h"

#include "console/io_result.h"
#include "program/exit_sequence.h"

namespace randtable {

const FrameRecord* CurrentFrame = nullptr;

std::uint16_t ErrorCode = 0;
CodeAddress ErrorAddr = 0;
const FrameRecord* ErrorBase = nullptr;
bool StackWalkRunning = false;
std::uint32_t operatingsystem_result = 0;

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

// The stack walk reads records wherever their links lead; a bad link faults into the walk's
// guard, so these reads are left unchecked by the sanitizers.
__attribute__((no_sanitize("address", "undefined"))) const FrameRecord* get_caller_frame(
    const FrameRecord* record) {
  if (record == nullptr) return nullptr;
  return *reinterpret_cast<const FrameRecord* const volatile*>(&record->link);
}

__attribute__((no_sanitize("address", "undefined"))) CodeAddress get_caller_addr(
    const FrameRecord* record) {
  if (record == nullptr) return 0;
  return *reinterpret_cast<const volatile CodeAddress*>(&record->returnAddress);
}

__attribute__((noinline)) void IOCheck() {
  if (InOutRes == 0) return;
  const std::int32_t errorNumber = InOutRes;
  InOutRes = 0;
  // The error's point is where this check returns to, in the caller.
  HandleErrorFrame(errorNumber, reinterpret_cast<CodeAddress>(__builtin_return_address(0)));
}

void HandleErrorFrame(std::int32_t errorNumber, CodeAddress address) {
  HandleErrorAddrFrame(errorNumber, address, CurrentFrame);
}

void HandleErrorAddrFrame(std::int32_t errorNumber, CodeAddress address, const FrameRecord* frame) {
  ErrorCode = static_cast<std::uint16_t>(errorNumber);
  ErrorAddr = address;
  ErrorBase = frame;
  if (StackWalkRunning) platform::SysLeaveGuarded();
  Halt(static_cast<std::uint8_t>(ErrorCode));
}

__attribute__((noinline)) void DivisionByZero() {
  HandleErrorFrame(DivisionByZeroError, reinterpret_cast<CodeAddress>(__builtin_return_address(0)));
}

void Halt(std::uint8_t exitCode) {
  operatingsystem_result = exitCode;
  Do_Exit();
}

}  // namespace randtable
