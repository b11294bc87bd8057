// Processor faults on Linux: SIGFPE goes to the registered fault handler for the whole run;
// SIGSEGV and SIGBUS are caught only inside RunGuarded, which siglongjmp ends. Only a signal
// that the kernel raised for an instruction of this program is a fault: one that another process
// sent ends the program by the signal's default action, as any other signal does.
#include <setjmp.h>
#include <signal.h>
#include <unistd.h>

#include "platform/platform.h"

namespace randtable::platform {
namespace {

FaultHandler RegisteredHandler = nullptr;
sigjmp_buf* ActiveGuard = nullptr;

// The kernel gives a fault of an instruction a positive si_code; kill, sigqueue and tgkill give 0
// or less (SI_USER, SI_QUEUE, SI_TKILL).
bool SentByAProcess(const siginfo_t* info) { return info->si_code <= 0; }

// Ends the process by the signal's default action, as though no handler had been set.
[[noreturn]] void EndBySignal(int signalNumber) {
  signal(signalNumber, SIG_DFL);
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, signalNumber);
  sigprocmask(SIG_UNBLOCK, &only, nullptr);
  raise(signalNumber);
  _exit(128 + signalNumber);
}

void OnArithmeticFault(int signalNumber, siginfo_t* info, void* /*context*/) {
  if (SentByAProcess(info)) EndBySignal(signalNumber);
  const FaultKind kind = info->si_code == FPE_INTDIV   ? FaultKind::DivisionByZero
                         : info->si_code == FPE_INTOVF ? FaultKind::Overflow
                                                       : FaultKind::InvalidOperation;
  if (RegisteredHandler != nullptr) {
    RegisteredHandler(kind, reinterpret_cast<CodeAddress>(info->si_addr));
  }
  // No handler took it: the faulting instruction runs again and the fault ends the process as
  // the system would.
  signal(SIGFPE, SIG_DFL);
}

void OnMemoryFault(int signalNumber, siginfo_t* info, void* /*context*/) {
  if (SentByAProcess(info)) EndBySignal(signalNumber);
  if (RegisteredHandler != nullptr) {
    RegisteredHandler(FaultKind::AccessViolation, reinterpret_cast<CodeAddress>(info->si_addr));
  }
  LeaveGuarded();
}

void Catch(int signalNumber, void (*handler)(int, siginfo_t*, void*), struct sigaction* previous) {
  struct sigaction action {};
  action.sa_sigaction = handler;
  action.sa_flags = SA_SIGINFO | SA_NODEFER;
  sigemptyset(&action.sa_mask);
  sigaction(signalNumber, &action, previous);
}

}  // namespace

void SetFaultHandler(FaultHandler handler) {
  RegisteredHandler = handler;
  if (handler != nullptr) {
    Catch(SIGFPE, OnArithmeticFault, nullptr);
  } else {
    signal(SIGFPE, SIG_DFL);
  }
}

bool RunGuarded(void (*body)(void*), void* context) {
  sigjmp_buf guard;
  sigjmp_buf* const outer = ActiveGuard;
  struct sigaction previousSegv {};
  struct sigaction previousBus {};
  Catch(SIGSEGV, OnMemoryFault, &previousSegv);
  Catch(SIGBUS, OnMemoryFault, &previousBus);
  bool completed = false;
  if (sigsetjmp(guard, 1) == 0) {
    ActiveGuard = &guard;
    body(context);
    completed = true;
  }
  ActiveGuard = outer;
  sigaction(SIGSEGV, &previousSegv, nullptr);
  sigaction(SIGBUS, &previousBus, nullptr);
  return completed;
}

void LeaveGuarded() {
  if (ActiveGuard != nullptr) siglongjmp(*ActiveGuard, 1);
  // A fault outside any guard: end the process as the system would.
  EndBySignal(SIGSEGV);
}

}  // namespace randtable::platform
