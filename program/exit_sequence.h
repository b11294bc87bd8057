// The exit sequence that ends every run.
#pragma once

namespace randtable {

// Writes the report of a pending run-time error, makes the exit flush of Output and StdOut,
// withdraws the processor-fault handler and ends the process: with the error's number (its low
// 8 bits) when one was raised, else 101 when output never reached its handle, else 0.
[[noreturn]] void RunExitSequence();

}  // namespace randtable
