// The exit sequence that ends every run, and the processor-fault handler it withdraws.
#pragma once

namespace randtable {

// Registers and withdraws the processor-fault handler.
void install_exception_handlers();
void remove_exception_handlers();

// The report of a pending run-time error, then the exit flush of Output and StdOut; then the
// process ends with operatingsystem_result.
[[noreturn]] void Do_Exit();
void InternalExit();
[[noreturn]] void System_exit();

}  // namespace randtable
