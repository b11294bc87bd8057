// The number table's block paths for vector units that the baseline lacks are built beside the
// baseline's, and the program chooses among them from what the system says of the processor. A
// machine with the widest unit never runs the others; here the program runs under qemu-user as
// processors that lack a unit (the list that the build gives: the emulator, its processor model
// and the path that processor takes), so that the narrower paths write a whole table too, on a
// pipe, through the block path. They also show that no code built for a wider unit runs on the
// narrower processor: an instruction it lacks would end the program with SIGILL.
#include <gtest/gtest.h>
#include <unistd.h>

#include <sstream>
#include <string>
#include <vector>

#include "tests/support/child_process.h"
#include "tests/support/seed_recovery.h"
#include "tests/support/table_model.h"

namespace randtable::e2e {
namespace {

struct NarrowerProcessor {
  std::string emulator;
  std::string model;
  std::string path;
};

// RANDTABLE_NARROWER_PROCESSORS: "EMULATOR MODEL PATH" triples, blank-separated.
std::vector<NarrowerProcessor> NarrowerProcessors() {
  std::istringstream words(RANDTABLE_NARROWER_PROCESSORS);
  std::vector<NarrowerProcessor> processors;
  NarrowerProcessor processor;
  while (words >> processor.emulator >> processor.model >> processor.path)
    processors.push_back(processor);
  return processors;
}

TEST(BaselineProcessorTest, TablesOnNarrowerProcessorsAreTheGeneratorsForTheTickCount) {
  const std::vector<NarrowerProcessor> processors = NarrowerProcessors();
  ASSERT_FALSE(processors.empty());
  for (const NarrowerProcessor& processor : processors) {
    if (processor.emulator == "-" || access(processor.emulator.c_str(), X_OK) != 0) {
      GTEST_SKIP() << "qemu-user is not installed: the " << processor.path
                   << " path is not run on a processor that lacks the wider units";
    }
    SCOPED_TRACE("qemu processor " + processor.model + ", " + processor.path + " path");
    // Several blocks of the generator, over the whole 16-bit range.
    const Answers answers{2000, 16, -32768, 32767};
    Launch launch;
    launch.input = AnswerLines(answers);
    launch.prefix = {processor.emulator, "-cpu", processor.model};
    // The emulator given here stands for the build's own (a cross build's runs the target's
    // libraries from its sysroot: the same options follow).
    const std::vector<std::string>& emulator = Emulator();
    if (!emulator.empty()) {
      launch.prefix.insert(launch.prefix.end(), emulator.begin() + 1, emulator.end());
      launch.emulated = false;
    }
    const Outcome run = RunProgram(launch);
    ASSERT_EQ(run.exitCode, 0);
    EXPECT_EQ(ProblemWithTheTable(run, answers), "");
  }
}

}  // namespace
}  // namespace randtable::e2e
