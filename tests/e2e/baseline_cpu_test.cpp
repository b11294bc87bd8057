// On x86-64 the generator's twist and the table's blocks are built twice, for AVX2 and for any
// x86-64 processor, and the C library's record of the processor chooses one. A machine with AVX2
// never runs the other; here the program runs under qemu-x86_64 as a processor without AVX2, so
// that the other build writes a table too (on a pipe, through the block path).
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "tests/support/child_process.h"
#include "tests/support/seed_recovery.h"
#include "tests/support/table_model.h"

namespace randtable::e2e {
namespace {

TEST(BaselineProcessorTest, TableWithoutAvx2IsTheGeneratorsForTheTickCount) {
  const std::string qemu = RANDTABLE_QEMU_X86_64;
  if (qemu.empty() || access(qemu.c_str(), X_OK) != 0) {
    GTEST_SKIP() << "qemu-x86_64 is not installed (qemu-user): the build for processors "
                    "without AVX2 is not run";
  }
  // Several blocks of the generator, over the whole 16-bit range.
  const Answers answers{2000, 16, -32768, 32767};
  Launch launch;
  launch.input = AnswerLines(answers);
  launch.prefix = {qemu, "-cpu", "Nehalem"};
  const Outcome run = RunProgram(launch);
  ASSERT_EQ(run.exitCode, 0);
  EXPECT_EQ(ProblemWithTheTable(run, answers), "");
}

}  // namespace
}  // namespace randtable::e2e
