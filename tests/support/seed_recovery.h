// Checks a run's table against the model for the tick count the program seeded its generator
// with. A run of the real binary can only bracket that tick count by the clock before and after
// it: the table must be the model's for one tick count in that window.
#pragma once

#include <string>

#include "tests/support/child_process.h"
#include "tests/support/table_model.h"

namespace randtable::e2e {

// What is wrong with a run whose output should be the four prompts and then the table for a
// tick count taken during the run; "" when nothing is.
std::string ProblemWithTheTable(const Outcome& run, const Answers& answers);

}  // namespace randtable::e2e
