// The main routine: start-up, the dialogue, the number table and the exit sequence.
#pragma once

namespace randtable {

// Binds the standard channels and clears the I/O result.
void InitializeConsole();

// The main routine. It ends the process through the exit sequence and never returns, but it is
// not declared [[noreturn]]: its frame record holds the return address of its call in the entry
// code, and a compiler may end the caller at a call that it knows not to return, so that the
// address would lie past the entry code's end.
void ProgramRun();

}  // namespace randtable
