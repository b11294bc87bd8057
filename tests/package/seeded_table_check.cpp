// Runs one randtable binary on a pipe, with answers whose table depends on the seed, and checks
// the table against the model for a tick count taken during the run (the seed recovery of
// tests/support). For the package checks, which run an installed or unpacked program:
//   seeded_table_check [WORD...] BINARY
// The words (an emulator, or chroot and its root) go before the binary. Exits with 0 when the
// table is the model's, else with 1 and the problem on standard error.
#include <iostream>
#include <string>
#include <vector>

#include "tests/support/child_process.h"
#include "tests/support/seed_recovery.h"
#include "tests/support/table_model.h"

int main(int argc, char** argv) {
  using namespace randtable::e2e;
  const std::vector<std::string> words(argv + 1, argv + argc);
  if (words.empty()) {
    std::cerr << "usage: seeded_table_check [WORD...] BINARY\n";
    return 2;
  }
  // Several blocks of the generator, over the whole 16-bit range, with a short last line.
  const Answers answers{2000, 7, -32768, 32767};
  Launch launch;
  launch.input = AnswerLines(answers);
  launch.prefix.assign(words.begin(), words.end() - 1);
  launch.binary = words.back();
  launch.emulated = false;
  const Outcome run = RunProgram(launch);
  std::string problem;
  if (run.exitCode != 0) {
    problem = "the run ended with " + std::to_string(run.exitCode) + ", signal " +
              std::to_string(run.signal) + ": " + run.errors;
  } else {
    problem = ProblemWithTheTable(run, answers);
  }
  if (!problem.empty()) {
    std::cerr << "seeded_table_check: " << launch.binary << ": " << problem << "\n";
    return 1;
  }
  std::cout << "seeded_table_check: " << launch.binary << " wrote the table of its seed\n";
  return 0;
}
