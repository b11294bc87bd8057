// Through the fault probe under Wine: a run-time error above 255 ends the process with its number
// modulo 256 as Windows itself keeps it (all 32 bits), and the layer's write over a handle that
// takes part of every call gets every byte through once, in order, and over one that then takes
// nothing ends at once and says why.
#include <gtest/gtest.h>

#include <string>

#include "tests/wine/wine_run.h"

namespace randtable::wine {
namespace {

using WineExitAndWrite = ProbeTest;

TEST_F(WineExitAndWrite, ErrorAbove255EndsWithItsNumberModulo256) {
  ASSERT_TRUE(ProbeReport("error300", 44, "300"));
  // A Linux parent sees only 8 bits of any exit code: a Windows parent sees them all.
  const e2e::Outcome parent = RunProbe("exit300");
  EXPECT_EQ(parent.exitCode, 0);
  const std::size_t at = parent.output.rfind("exit code ");
  ASSERT_NE(at, std::string::npos) << parent.output;
  EXPECT_EQ(parent.output.substr(at), "exit code 44");
  EXPECT_TRUE(e2e::ReportAtEnd(parent.output.substr(0, at))) << "the child's report first";
}

TEST_F(WineExitAndWrite, HandleThatTakesPartOfEachWriteGetsEveryByteOnceInOrder) {
  const e2e::Outcome run = RunProbe("partial");
  std::string sent;
  for (int k = 0; k < 1000; ++k) sent += static_cast<char>('a' + k % 26);
  EXPECT_EQ(run.output, sent);
  EXPECT_EQ(run.exitCode, 0) << "WriteTo must report every byte written";
}

TEST_F(WineExitAndWrite, HandleThatTakesNothingEndsTheWriteWithTheBytesBefore) {
  // The stand-in takes 1, 2, 3, 4 and 2 bytes, then nothing: the write ends at that call, with
  // the 12 bytes written before it and ERROR_WRITE_FAULT (29). A layer that asks again fails here
  // too: the stand-in gives up at the 100th call that takes nothing.
  const e2e::Outcome run = RunProbe("nothing");
  EXPECT_EQ(run.output, "abcdefghijkl\nwritten 12, calls 6, of nothing 1, error 29");
  EXPECT_EQ(run.exitCode, 0);
}

}  // namespace
}  // namespace randtable::wine
