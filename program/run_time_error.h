// Run-time errors: the I/O check, the division check, processor faults, and the way from each of
// them to the exit sequence.
#pragma once

#include <cstdint>

#include "console/io_result.h"
#include "platform/platform.h"
#include "program/frame_record.h"

namespace randtable {

// The run-time error numbers besides the I/O results, which IOCheck raises as they are.
inline constexpr std::int32_t DivisionByZeroError = 200;
inline constexpr std::int32_t InvalidOperationError = 207;
inline constexpr std::int32_t OverflowError = 215;
inline constexpr std::int32_t AccessViolationError = 216;

// The run-time error number of a processor fault.
std::int32_t FaultErrorNumber(platform::FaultKind kind);

// Registers the processor-fault handler, which raises the fault's run-time error where it
// happened. The exit sequence withdraws it.
void InstallFaultHandler();

// After every console operation: raises the run-time error IoResult holds, if any.
void IOCheck();

// Raises run-time error `errorNumber` at `address` in the routine whose frame record is current:
// records it and runs the exit sequence. During the report's stack walk it goes back to the
// walk's guard instead.
[[noreturn]] void RaiseRunTimeError(std::int32_t errorNumber, CodeAddress address);

// Raises run-time error DivisionByZeroError at the point of the call. It does not return; it
// is not declared so, so that the marker after its call stays (see RANDTABLE_CALL_FOR_GOOD).
void DivisionByZero();

// Names a copy of a routine that is inlined at several places, such as the dialogue's question:
// such a routine is a template whose parameter CheckSite, different for each copy, hides this
// one, so that the checks of each copy stay call sites of their own (see RANDTABLE_CALL_FOR_GOOD).
inline constexpr int CheckSite = 0;

}  // namespace randtable

// Calls `routine(...)` through a pointer that the compiler cannot follow, so that it cannot
// learn that the routine does not return. A routine that ends the program this way is not known
// to end it either (with link-time optimisation the compiler reads every routine's body), and so
// its callers keep the marker after their call (see RANDTABLE_CALL_FOR_GOOD).
#define RANDTABLE_CALL_UNSEEN(routine, ...) \
  do {                                      \
    auto* routineToCall = (routine);        \
    asm("" : "+r"(routineToCall));          \
    routineToCall(__VA_ARGS__);             \
  } while (false)

// Calls `routine`, a routine that takes its caller's return address and never comes back to it,
// so that the return address lies on the caller's source line: addr2line names the line of the
// call, and not the statement after it or no line at all. Three things make it so with every
// compiler and with link-time optimisation, where `routine` ends the program through
// RANDTABLE_CALL_UNSEEN, so that the compiler does not know it never returns and keeps what
// follows the call:
// - a marker instruction follows the call: the return address is the marker's, which belongs to
//   the caller's line;
// - nothing after the marker is reached, so no register is restored between the call and the
//   marker (restored values carry no source line);
// - the marker names its site, by the line and the CheckSite in scope, so that the compiler
//   merges no two sites into one (their code is alike, and nothing follows it).
#define RANDTABLE_CALL_FOR_GOOD(routine)                         \
  do {                                                           \
    routine();                                                   \
    asm volatile("nop" : : "i"(CheckSite * 0x10000 + __LINE__)); \
    __builtin_unreachable();                                     \
  } while (false)

// Calls `raise` (which takes the return address of its call as the error's point) when `failed`
// holds. The return address belongs to the check's line (see RANDTABLE_CALL_FOR_GOOD).
#define RANDTABLE_RAISE_IF(failed, raise) \
  do {                                    \
    if (failed) [[unlikely]] {            \
      RANDTABLE_CALL_FOR_GOOD(raise);     \
    }                                     \
  } while (false)

// The I/O check after a console operation; only a non-zero IoResult calls IOCheck.
#define IO_CHECK() RANDTABLE_RAISE_IF(::randtable::IoResult != 0, ::randtable::IOCheck)

// The 32-bit signed remainder of `dividend` by `divisor`, tested first: a divisor of 0, for which
// C++ defines no result, raises DivisionByZeroError at this line.
#define CHECKED_REMAINDER(dividend, divisor)                 \
  ([](std::int32_t a, std::int32_t b) {                      \
    RANDTABLE_RAISE_IF(b == 0, ::randtable::DivisionByZero); \
    return b == 0 ? 0 : a % b;                               \
  }((dividend), (divisor)))
