// What the channels make of the seam's answers, through the in-memory handles: a write either
// takes every byte or fails, and a read hands out what one call delivers.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "console/io_result.h"
#include "console/system_io.h"
#include "console/text_output.h"
#include "platform/platform.h"
#include "tests/support/case_names.h"
#include "tests/support/fake_console_test.h"
#include "tests/support/fake_platform.h"
#include "tests/support/text_channel_test_access.h"

namespace randtable {
namespace {

constexpr Handle Out = 1;
constexpr Handle In = 0;

using SeamContractTest = FakeConsoleTest;

struct ShortWrite {
  std::int32_t shortBy;
  std::int32_t written;  // what the write took before it failed
};
void PrintTo(const ShortWrite& w, std::ostream* out) { *out << "short by " << w.shortBy; }

class ShortWriteTest : public FakeConsoleTest, public ::testing::WithParamInterface<ShortWrite> {};

TEST_P(ShortWriteTest, AWriteThatStopsShortIsAFailureWithTheCountWritten) {
  fake::At(Out).shortBy = GetParam().shortBy;
  const platform::IoOutcome outcome = platform::WriteTo(Out, "0123456789", 10);
  EXPECT_EQ(platform::CountOf(outcome), GetParam().written);
  EXPECT_EQ(platform::SystemErrorOf(outcome), platform::system_error::DiskFull);
  // The channel drops the buffer and reports 101, not the system's code.
  TextChannel& f = BindChannel(ModeOutput, Out);
  WriteText(0, f, "0123456789");
  Flush(f);
  EXPECT_EQ(IoResult, 101);
  EXPECT_EQ(TextChannelTestAccess::Position(f), 0);
}

INSTANTIATE_TEST_SUITE_P(ShortBy, ShortWriteTest,
                         ::testing::Values(ShortWrite{1, 9}, ShortWrite{9, 1}, ShortWrite{10, 0},
                                           ShortWrite{300, 0}),
                         [](const ::testing::TestParamInfo<ShortWrite>& info) {
                           return "ShortBy" + NumberName(info.param.shortBy);
                         });

TEST_F(SeamContractTest, AWholeWriteSucceedsWithEveryByte) {
  EXPECT_EQ(platform::WriteTo(Out, "abc", 3), platform::MakeIoOutcome(3, 0));
  EXPECT_EQ(WriteHandle(Out, "de", 2), 2);
  EXPECT_EQ(IoResult, 0);
  EXPECT_EQ(fake::At(Out).Written(), "abcde");
}

TEST_F(SeamContractTest, AReadDeliversOneCallsBytesAndNoMore) {
  fake::At(In).chunks = {"12\r\n", "34"};
  TextChannel& f = BindChannel(ModeInput, In);
  TextChannel::Refill(f);
  EXPECT_EQ(TextChannelTestAccess::Filled(f), 4) << "a refill does not wait to fill the buffer";
  TextChannel::Refill(f);
  EXPECT_EQ(TextChannelTestAccess::Filled(f), 2);
  TextChannel::Refill(f);
  EXPECT_EQ(TextChannelTestAccess::Filled(f), 0) << "end of input";
  EXPECT_EQ(fake::At(In).reads, 3);
  EXPECT_EQ(IoResult, 0);
}

}  // namespace
}  // namespace randtable
