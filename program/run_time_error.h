// Run-time errors: the I/O check, the error state, frame records and the end of the program.
#pragma once

#include <cstdint>

#include "console/io_result.h"
#include "platform/platform.h"

namespace randtable {

using platform::CodeAddress;

// A frame record: the link to the caller's record and the return address into the caller. The
// main routine keeps one while it runs; the chain ends at its record.
struct FrameRecord {
  const FrameRecord* link;
  CodeAddress returnAddress;
};

// The record of the routine that runs now; the entry code sets it to none before the main routine.
extern const FrameRecord* CurrentFrame;

// A record's link and return address; none (0) for no record.
const FrameRecord* get_caller_frame(const FrameRecord* record);
CodeAddress get_caller_addr(const FrameRecord* record);

// The run-time error numbers besides the I/O results, which IOCheck raises as they are.
inline constexpr std::int32_t DivisionByZeroError = 200;
inline constexpr std::int32_t InvalidOperationError = 207;
inline constexpr std::int32_t OverflowError = 215;
inline constexpr std::int32_t AccessViolationError = 216;

// The run-time error number of a processor fault.
std::int32_t FaultErrorNumber(platform::FaultKind kind);

// The run-time error state. A report is due exactly when ErrorAddr is set.
extern std::uint16_t ErrorCode;
extern CodeAddress ErrorAddr;
extern const FrameRecord* ErrorBase;

// True while the report's stack walk runs: a fault then returns to the walk's guard.
extern bool StackWalkRunning;

// The process's exit code: Halt sets it to the code it is given, and the exit sequence to 101 when
// output never reached its handle on an otherwise normal end.
extern std::uint32_t operatingsystem_result;

// After every console operation: raises the run-time error InOutRes holds, if any.
void IOCheck();

// Raises run-time error `errorNumber` at `address` in the routine whose frame record is current:
// the point a failed check returns to, or a faulting instruction.
[[noreturn]] void HandleErrorFrame(std::int32_t errorNumber, CodeAddress address);

// Records the error, its address and its frame record, and ends the program; during the report's
// stack walk it goes back to the walk's guard instead.
[[noreturn]] void HandleErrorAddrFrame(std::int32_t errorNumber, CodeAddress address,
                                       const FrameRecord* frame);

// Raises run-time error DivisionByZeroError at the point of the call. It does not return; it
// is not declared so, so that the marker after its call stays (see RANDTABLE_RAISE_IF).
void DivisionByZero();

// Sets the exit code and runs the exit sequence.
[[noreturn]] void Halt(std::uint8_t exitCode);

}  // namespace randtable

// Calls `raise` (which takes the return address of its call as the error's point) when `failed`
// holds. The marker instruction after the call is that point: it belongs to the caller's source
// line, so addr2line names the line of the check and not the statement after it. A compiler drops
// code after a call it knows not to return, so `raise` is not declared [[noreturn]].
#define RANDTABLE_RAISE_IF(failed, raise) \
  do {                                    \
    if (failed) [[unlikely]] {            \
      raise();                            \
      asm volatile("nop");                \
    }                                     \
  } while (false)

// The I/O check after a console operation; only a non-zero InOutRes calls IOCheck.
#define IO_CHECK() RANDTABLE_RAISE_IF(::randtable::InOutRes != 0, ::randtable::IOCheck)

// The 32-bit signed remainder of `dividend` by `divisor`, tested first: a divisor of 0, for which
// C++ defines no result, raises DivisionByZeroError at this line.
#define CHECKED_REMAINDER(dividend, divisor)                 \
  ([](std::int32_t a, std::int32_t b) {                      \
    RANDTABLE_RAISE_IF(b == 0, ::randtable::DivisionByZero); \
    return b == 0 ? 0 : a % b;                               \
  }((dividend), (divisor)))
