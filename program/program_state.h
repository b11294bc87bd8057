// The whole program state at once, for the tests and the fuzzers that run the program's code
// many times in one process.
#pragma once

namespace randtable {

// Puts every piece of the program's state back as a process starts: the I/O result, the standard
// channels, the generator, the frame records and the error state.
void ResetProgramState();

}  // namespace randtable
