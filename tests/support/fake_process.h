// A stand-in for the process side of the platform layer, for running the whole program inside a
// test process: a chosen tick count, and an end of the process that returns to the caller of
// RunUntilExit with the exit code instead.
#pragma once

#include <cstdint>

namespace randtable::fake {

// The tick count that TickCount returns from now on.
void SetTickCount(std::uint32_t ticks);

// Runs `body` until it ends the process through EndProcess, and returns the exit code. The
// body must not return by itself, and must own nothing that needs destroying: the end jumps back
// over its frames.
std::uint32_t RunUntilExit(void (*body)());

}  // namespace randtable::fake
