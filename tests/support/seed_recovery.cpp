/*
 * Cuts the prompts off a run's output and searches the run's tick window for a seed that gives the
 * rest.
 */
#include "tests/support/seed_recovery.h"

namespace randtable::e2e {

std::string ProblemWithTheTable(const Outcome& run, const Answers& answers) {
  if (run.output.compare(0, Prompts.size(), Prompts) != 0)
    return "the output does not start with the prompts";
  // Output shorter than the prompts has already failed the comparison, so substr cannot throw.
  const std::string table = run.output.substr(Prompts.size());
  if (!RecoverSeed(run.ticksBefore, run.ticksAfter, answers, table)) {
    return "no tick count from " + std::to_string(run.ticksBefore) + " to " +
           std::to_string(run.ticksAfter) + " gives this table of " + std::to_string(table.size()) +
           " bytes";
  }
  return "";
}

}  // namespace randtable::e2e
