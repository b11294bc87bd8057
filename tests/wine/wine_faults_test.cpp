// The Windows fault routes under Wine, through the fault probe: a processor's integer division
// by zero becomes run-time error 200 at the division, and a memory fault in the report's stack
// walk ends the walk quietly.
#include <gtest/gtest.h>

#include <string>

#include "tests/wine/wine_run.h"

namespace randtable::wine {
namespace {

using WineFaults = ProbeTest;

TEST_F(WineFaults, DivisionFaultBecomesError200AtTheDivision) {
  const auto report = ProbeReport("divide", 200, "200");
  ASSERT_TRUE(report);
  EXPECT_EQ(report->before, "");
  if (const std::string missing = MissingObjdump(); !missing.empty())
    GTEST_SKIP() << "the instruction at the address not checked: " << missing;
  EXPECT_EQ(InstructionAt(ProbePath(), AddressValue(report->errorAddress)), "idiv");
}

TEST_F(WineFaults, FaultInTheStackWalkEndsItQuietly) {
  // The record's link leads to a page that cannot be read: the record's own line is written,
  // the walk ends at the fault, the report closes with its empty line, and the exit code stays
  // the error's.
  const auto report = ProbeReport("walk", 103, "103");
  ASSERT_TRUE(report);
  EXPECT_EQ(report->before, "");
}

}  // namespace
}  // namespace randtable::wine
