// The number table: total random integers from lower to upper, 4 columns each.
#pragma once

#include <cstdint>

#include "program/answers.h"

namespace randtable {

// The ways the table can be written. Statements: one number at a time, each statement followed
// by its I/O check. Blocks, WideBlocks: runs of numbers at a time (WideBlocks in the build for
// wide vectors, only where the processor has them) wherever nothing can be observed between two
// numbers, and statements everywhere else. Every way writes the same bytes in the same writes.
enum class TablePath : std::uint8_t { Statements, Blocks, WideBlocks };

// Seeds the generator, then writes the table of the answers on Output with a line end after
// every perLine-th number: in blocks where they may write, in the widest build the processor runs.
void NumberTable(const Answers& answers);

// The same through the given path, for the tests and benchmarks that compare the paths.
void NumberTableThrough(TablePath path, const Answers& answers);

}  // namespace randtable
