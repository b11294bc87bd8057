// The whole program over the in-memory handles with a set tick count: the table must be the
// generator's for exactly that tick count, which a run of the real binary can only bracket.
#include "tests/support/whole_run.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "tests/support/byte_difference.h"
#include "tests/support/fake_platform.h"
#include "tests/support/table_model.h"

namespace randtable {
namespace {

TEST(WholeRunTest, TableIsTheGeneratorsForExactlyTheTickCount) {
  // Over the whole 16-bit range, on a line of 7 and with reversed limits, from tick counts at
  // both ends of the 32-bit range and between.
  const e2e::Answers answerSets[] = {{300, 10, -32768, 32767}, {50, 7, 10, 5}};
  e2e::FirstDifferingCase differences;
  for (const std::uint32_t ticks : {0U, 1U, 86400000U, 0x7FFFFFFFU, 0xFFFFFFFFU}) {
    for (const e2e::Answers& answers : answerSets) {
      const std::string name = "tick count " + std::to_string(ticks) + ", answers " +
                               e2e::Printable(e2e::AnswerLines(answers));
      fake::WholeRun run;
      run.input = e2e::AnswerLines(answers);
      run.ticks = ticks;
      EXPECT_EQ(fake::RunWholeProgram(run), 0U) << name;
      differences.Compare(name, e2e::Prompts + e2e::ModelTable(ticks, answers),
                          fake::At(1).Written());
    }
  }
  differences.Report();
}

}  // namespace
}  // namespace randtable
