// The number table: total random integers from lower to upper, 4 columns each.
#pragma once

#include "program/answers.h"
#include "program/table_path.h"

namespace randtable {

// Seeds the generator, then writes the table of the answers on Output with a line end after
// every perLine-th number: in blocks where they may write, through the fastest block path that
// this build has and this processor runs (FastestTablePath).
void NumberTable(const Answers& answers);

// The same through the given path (one that this processor runs), for the tests and benchmarks
// that compare the paths.
void NumberTableThrough(TablePath path, const Answers& answers);

}  // namespace randtable
