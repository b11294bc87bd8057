// Processor faults on Windows. One unhandled-exception filter takes an integer division by zero
// (and an integer overflow) for the whole run, and an access violation only inside
// RunGuarded. The filter does not run the fault handler inside the system's exception
// dispatch: it notes the fault, points the thread's context at ResumeAfterFault and lets the
// thread go on there. The fault handler then runs as ordinary code on the faulting thread's
// stack, and LeaveGuarded can longjmp from it back into RunGuarded.
#include <setjmp.h>
#include <windows.h>

#include "platform/platform.h"

namespace randtable::platform {
namespace {

FaultHandler RegisteredHandler = nullptr;
jmp_buf* ActiveGuard = nullptr;

// The fault that ResumeAfterFault hands on.
FaultKind PendingKind = FaultKind::DivisionByZero;
CodeAddress PendingAddress = 0;
DWORD PendingCode = 0;

// Entered in place of the faulting instruction, with the stack pointer it had. Nothing lives
// below the stack pointer on x86, so the faulting routine's frame stays intact; the stack is
// realigned because the fault may have come at any point of a routine.
[[noreturn]] __attribute__((noinline, force_align_arg_pointer)) void ResumeAfterFault() {
  if (RegisteredHandler != nullptr) RegisteredHandler(PendingKind, PendingAddress);
  // No handler took it: a memory fault leaves the guard, any other ends the process as the
  // system would have.
  if (PendingCode == EXCEPTION_ACCESS_VIOLATION) LeaveGuarded();
  ExitProcess(PendingCode);
}

LONG WINAPI OnUnhandledException(EXCEPTION_POINTERS* pointers) {
  EXCEPTION_RECORD* const record = pointers->ExceptionRecord;
  FaultKind kind = FaultKind::DivisionByZero;
  switch (record->ExceptionCode) {
    case EXCEPTION_INT_DIVIDE_BY_ZERO:
      kind = FaultKind::DivisionByZero;
      break;
    case EXCEPTION_INT_OVERFLOW:
      kind = FaultKind::Overflow;
      break;
    case EXCEPTION_ACCESS_VIOLATION:
      kind = FaultKind::AccessViolation;
      break;
    default:
      return EXCEPTION_CONTINUE_SEARCH;
  }
  const bool taken = record->ExceptionCode == EXCEPTION_ACCESS_VIOLATION
                         ? ActiveGuard != nullptr
                         : RegisteredHandler != nullptr;
  if (!taken) return EXCEPTION_CONTINUE_SEARCH;
  PendingKind = kind;
  PendingAddress = reinterpret_cast<CodeAddress>(record->ExceptionAddress);
  PendingCode = record->ExceptionCode;
  pointers->ContextRecord->Eip =
      static_cast<DWORD>(reinterpret_cast<std::uintptr_t>(&ResumeAfterFault));
  record->ExceptionCode = 0;
  return EXCEPTION_CONTINUE_EXECUTION;
}

}  // namespace

void SetFaultHandler(FaultHandler handler) {
  RegisteredHandler = handler;
  SetUnhandledExceptionFilter(handler != nullptr ? OnUnhandledException : nullptr);
}

bool RunGuarded(void (*body)(void*), void* context) {
  jmp_buf guard;
  jmp_buf* const outer = ActiveGuard;
  const LPTOP_LEVEL_EXCEPTION_FILTER previous = SetUnhandledExceptionFilter(OnUnhandledException);
  volatile bool completed = false;
  if (setjmp(guard) == 0) {
    ActiveGuard = &guard;
    body(context);
    completed = true;
  }
  ActiveGuard = outer;
  SetUnhandledExceptionFilter(previous);
  return completed;
}

void LeaveGuarded() {
  if (ActiveGuard != nullptr) longjmp(*ActiveGuard, 1);
  // A memory fault outside any guard: end the process as the system would.
  ExitProcess(EXCEPTION_ACCESS_VIOLATION);
}

}  // namespace randtable::platform
