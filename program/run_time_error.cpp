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

namespace {

constexpr std::int32_t DivisionByZeroError = 200;

}  // namespace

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
  const FrameRecord frame{CurrentFrame, reinterpret_cast<CodeAddress>(__builtin_return_address(0))};
  HandleErrorFrame(errorNumber, &frame);
}

void HandleErrorFrame(std::int32_t errorNumber, const FrameRecord* frame) {
  HandleErrorAddrFrame(errorNumber, get_caller_addr(frame), get_caller_frame(frame));
}

void HandleErrorAddrFrame(std::int32_t errorNumber, CodeAddress address, const FrameRecord* frame) {
  ErrorCode = static_cast<std::uint16_t>(errorNumber);
  ErrorAddr = address;
  ErrorBase = frame;
  if (StackWalkRunning) platform::SysLeaveGuarded();
  Halt(static_cast<std::uint8_t>(ErrorCode));
}

__attribute__((noinline)) void DivisionByZero() {
  HandleErrorAddrFrame(DivisionByZeroError,
                       reinterpret_cast<CodeAddress>(__builtin_return_address(0)), CurrentFrame);
}

void Halt(std::uint8_t exitCode) {
  operatingsystem_result = exitCode;
  Do_Exit();
}

}  // namespace randtable
