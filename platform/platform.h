// The narrow seam between randtable and the operating system. Everything above platform/ reaches
// the system only through these calls; each system has one set of files that implements them.
#pragma once

#include <cstdint>

namespace randtable::platform {

// A system handle as the channels keep it: 32 bits wide.
using Handle = std::uint32_t;

// A code address in the running image.
using CodeAddress = std::uintptr_t;

// The standard handles, numbered as the POSIX descriptors are.
enum class StdHandleKind : std::uint8_t { Input = 0, Output = 1 };

// Process-wide settings made once before anything else runs.
void InitProcess();

// The standard handle of the given kind, taken unchanged; no failure is tested.
Handle StdHandle(StdHandleKind kind);

// True when the handle is a character device (a console or terminal, the null device).
bool IsCharDevice(Handle handle);

// What one read or write did: the bytes it moved and, when it failed, why. The system error is 0
// when the call did all it could (a read may still deliver fewer bytes than asked); otherwise one
// of system_error's codes or another code of the system's. It comes back with the count, so that
// nothing is left behind to be read after the call. The two travel in one 64-bit scalar, which
// every processor's calling convention returns in registers: a struct comes back through memory
// on 32-bit x86 and ARM and on s390x, and a local whose address escapes costs each caller a stack
// guard, while the write-out of every buffer passes through WriteTo. Made and read only through
// the three functions below.
enum class IoOutcome : std::uint64_t {};

constexpr IoOutcome MakeIoOutcome(std::int32_t count, std::uint32_t systemError) {
  return static_cast<IoOutcome>(static_cast<std::uint64_t>(systemError) << 32U |
                                static_cast<std::uint32_t>(count));
}

constexpr std::int32_t CountOf(IoOutcome outcome) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(outcome));
}

constexpr std::uint32_t SystemErrorOf(IoOutcome outcome) {
  return static_cast<std::uint32_t>(static_cast<std::uint64_t>(outcome) >> 32U);
}

// One system read of at most `capacity` bytes; the count read (0 at end of input) may be fewer
// than asked: whatever one call of the system delivers. The Linux layer makes the call again when
// a signal interrupted it before any byte came, and on a non-blocking descriptor with no data yet
// it waits with poll until the descriptor is ready, so that a read waits as a console's does. The
// Windows layer makes one ReadFile and no more: a pipe in non-blocking mode (PIPE_NOWAIT) with no
// data fails with error 232 (ERROR_NO_DATA), so the read after the first prompt fails. A failed
// read has the count 0.
IoOutcome ReadFrom(Handle handle, void* buffer, std::int32_t capacity);

// One system write of all `count` bytes (0 or more); the count written is `count` exactly when
// every byte is written. A system call that takes fewer is followed by another for the rest; when
// the system fails, or takes nothing, the outcome has the number written before that and the
// error.
IoOutcome WriteTo(Handle handle, const void* bytes, std::int32_t count);

// The system error codes of an IoOutcome, numbered as Windows numbers them: the Windows layer
// passes the system's own codes on, the Linux layer translates errno into these.
namespace system_error {
inline constexpr std::uint32_t AccessDenied = 5;
inline constexpr std::uint32_t InvalidHandle = 6;
inline constexpr std::uint32_t WriteProtect = 19;    // the first of the device and medium errors
inline constexpr std::uint32_t GeneralFailure = 31;  // the last of them
inline constexpr std::uint32_t SharingViolation = 32;
inline constexpr std::uint32_t BrokenPipe = 109;  // the writing end of the pipe has been closed
inline constexpr std::uint32_t DiskFull = 112;
inline constexpr std::uint32_t DirNotEmpty = 145;
inline constexpr std::uint32_t AlreadyExists = 183;
}  // namespace system_error

// The system's millisecond tick count, low 32 bits.
std::uint32_t TickCount();

// The kinds of processor fault that reach the fault handler.
enum class FaultKind : std::uint8_t {
  DivisionByZero,    // an integer division by zero
  Overflow,          // an integer overflow
  InvalidOperation,  // any other arithmetic fault
  AccessViolation,   // a memory fault, caught only inside RunGuarded
};

// Called on a processor fault with its kind and its code address. It does not return when it
// takes the fault; when it returns, the fault ends the process as the system would (a memory fault
// inside RunGuarded still ends only the guarded body). A signal that another process sends is
// never a processor fault: it ends the process by its default action without reaching the handler.
using FaultHandler = void (*)(FaultKind kind, CodeAddress address);

// Registers the process-wide processor-fault handler; nullptr withdraws it.
void SetFaultHandler(FaultHandler handler);

// Runs body(context) with memory faults caught: a fault while it runs goes to the fault handler
// (if one is registered), which leaves through LeaveGuarded. Returns false when a fault ended
// the body, true when it returned by itself.
bool RunGuarded(void (*body)(void*), void* context);

// Ends the innermost RunGuarded at once, which then returns false.
[[noreturn]] void LeaveGuarded();

// The vector units that the number table's block path is built for: 16 bytes wide (SSE2 on x86,
// NEON on ARM, VSX on POWER) and 32 bytes (AVX2 on x86).
enum class VectorUnit : std::uint8_t { None, Bytes16, Bytes32 };

// The widest of them that this processor has and the system saves the registers of. Where the
// processor's baseline guarantees the unit, the answer needs no question; elsewhere it comes from
// what the system already knows (on Linux the C library's record of the processor, or the
// auxiliary vector's hardware capabilities; on Windows the system's own answer): no instruction
// of the program asks the processor itself unless the system cannot tell.
VectorUnit WidestVectorUnit();

// The load address of the program image: code addresses are reported as offsets from it.
CodeAddress ImageBase();

// Ends the process with the exit code.
[[noreturn]] void EndProcess(std::uint32_t exitCode);

}  // namespace randtable::platform
