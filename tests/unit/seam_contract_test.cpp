// What the channels make of the seam's answers, through the in-memory handles: a write either
// takes every byte or fails, and a read hands out what one call delivers.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "console/io_result.h"
#include "console/system_io.h"
#include "console/text_output.h"
#include "platform/platform.h"
#include "tests/support/fake_console_test.h"
#include "tests/support/fake_platform.h"

namespace randtable {
namespace {

constexpr Handle Out = 1;
constexpr Handle In = 0;

using SeamContractTest = FakeConsoleTest;

TEST_F(SeamContractTest, AWriteThatStopsShortIsAFailureWithTheCountWritten) {
  struct Case {
    std::int32_t shortBy;
    std::int32_t written;
  };
  for (const Case c : {Case{1, 9}, Case{9, 1}, Case{10, 0}, Case{300, 0}}) {
    SCOPED_TRACE(testing::Message() << "short by " << c.shortBy);
    SetUp();
    fake::At(Out).shortBy = c.shortBy;
    std::int32_t written = -1;
    EXPECT_FALSE(platform::SysWrite(Out, "0123456789", 10, written));
    EXPECT_EQ(written, c.written);
    // The channel drops the buffer and reports 101, not the system's code.
    TextChannel& f = BindChannel(ModeOutput, Out);
    WriteText(0, f, "0123456789");
    Flush(f);
    EXPECT_EQ(InOutRes, 101);
    EXPECT_EQ(Errno, 0U);
    EXPECT_EQ(f.bufPos, 0);
  }
}

TEST_F(SeamContractTest, AWholeWriteSucceedsWithEveryByte) {
  std::int32_t written = -1;
  EXPECT_TRUE(platform::SysWrite(Out, "abc", 3, written));
  EXPECT_EQ(written, 3);
  EXPECT_EQ(Do_Write(Out, "de", 2), 2);
  EXPECT_EQ(InOutRes, 0);
  EXPECT_EQ(fake::At(Out).Written(), "abcde");
}

TEST_F(SeamContractTest, AReadDeliversOneCallsBytesAndNoMore) {
  fake::At(In).chunks = {"12\r\n", "34"};
  TextChannel& f = BindChannel(ModeInput, In);
  FileReadFunc(f);
  EXPECT_EQ(f.bufEnd, 4) << "a refill does not wait to fill the buffer";
  FileReadFunc(f);
  EXPECT_EQ(f.bufEnd, 2);
  FileReadFunc(f);
  EXPECT_EQ(f.bufEnd, 0) << "end of input";
  EXPECT_EQ(fake::At(In).reads, 3);
  EXPECT_EQ(InOutRes, 0);
}

}  // namespace
}  // namespace randtable
