// Processor faults on Linux: SIGFPE goes to the registered fault handler for the whole run;
// SIGSEGV and SIGBUS are caught only inside SysRunGuarded, which siglongjmp ends.
#include <setjmp.h>
#include <signal.h>
#include <unistd.h>

#include "platform/platform.h"

namespace randtable::platform {
namespace {

FaultHandler faultHandler = nullptr;
sigjmp_buf* activeGuard = nullptr;

void OnArithmeticFault(int /*signal*/, siginfo_t* info, void* /*context*/) {
  const FaultKind kind = info->si_code == FPE_INTDIV   ? FaultKind::DivisionByZero
                         : info->si_code == FPE_INTOVF ? FaultKind::Overflow
                                                       : FaultKind::InvalidOperation;
  if (faultHandler != nullptr) {
    faultHandler(kind, reinterpret_cast<CodeAddress>(info->si_addr));
  }
  // No handler: let the fault end the process as the system would.
  signal(SIGFPE, SIG_DFL);
}

void OnMemoryFault(int /*signal*/, siginfo_t* info, void* /*context*/) {
  if (faultHandler != nullptr) {
    faultHandler(FaultKind::AccessViolation, reinterpret_cast<CodeAddress>(info->si_addr));
  }
  SysLeaveGuarded();
}

void Catch(int signalNumber, void (*handler)(int, siginfo_t*, void*), struct sigaction* previous) {
  struct sigaction action {};
  action.sa_sigaction = handler;
  action.sa_flags = SA_SIGINFO | SA_NODEFER;
  sigemptyset(&action.sa_mask);
  sigaction(signalNumber, &action, previous);
}

}  // namespace

void SysSetFaultHandler(FaultHandler handler) {
  faultHandler = handler;
  if (handler != nullptr) {
    Catch(SIGFPE, OnArithmeticFault, nullptr);
  } else {
    signal(SIGFPE, SIG_DFL);
  }
}

bool SysRunGuarded(void (*body)(void*), void* context) {
  sigjmp_buf guard;
  sigjmp_buf* const outer = activeGuard;
  struct sigaction previousSegv {};
  struct sigaction previousBus {};
  Catch(SIGSEGV, OnMemoryFault, &previousSegv);
  Catch(SIGBUS, OnMemoryFault, &previousBus);
  bool completed = false;
  if (sigsetjmp(guard, 1) == 0) {
    activeGuard = &guard;
    body(context);
    completed = true;
  }
  activeGuard = outer;
  sigaction(SIGSEGV, &previousSegv, nullptr);
  sigaction(SIGBUS, &previousBus, nullptr);
  return completed;
}

void SysLeaveGuarded() {
  if (activeGuard != nullptr) siglongjmp(*activeGuard, 1);
  // A fault outside any guard: end the process as the system would.
  signal(SIGSEGV, SIG_DFL);
  raise(SIGSEGV);
  _exit(128 + SIGSEGV);
}

}  // namespace randtable::platform
