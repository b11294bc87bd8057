// Text output over the in-memory handles: when bytes reach the handle, in writes of which size,
// the field layout of texts and integers, and the I/O result of every failure.
#include "console/text_output.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "console/io_result.h"
#include "tests/support/case_names.h"
#include "tests/support/fake_console_test.h"
#include "tests/support/fake_platform.h"
#include "tests/support/text_channel_test_access.h"

namespace randtable {
namespace {

using Sizes = std::vector<std::size_t>;

// Every channel that Bind makes sits on this handle number. The fake platform's record for it
// carries the faults a test asks for (writeError, shortBy) and collects each write call apart, so
// a test can check both the bytes and how they were divided into calls.
constexpr Handle Out = 1;

class TextOutputTest : public FakeConsoleTest {
 protected:
  // The device flag has to be set before the channel is bound: binding picks the statement flush
  // from it, and a change afterwards would not alter that choice.
  TextChannel& Bind(bool device) {
    fake::At(Out).device = device;
    return BindChannel(ModeOutput, Out);
  }
  // Returned by reference, so that a test can switch a fault on or off after the channel is bound.
  static fake::FakeHandle& OutHandle() { return fake::At(Out); }
};

// On a device WriteEnd hands over what the statement left in the buffer, giving one system call
// per statement: 18 bytes for the question, 4 for the number in its field, 2 for the line end.
TEST_F(TextOutputTest, DeviceWritesEachStatementOutAtItsEnd) {
  TextChannel& f = Bind(true);
  WriteText(0, f, "How many integers?");
  EXPECT_TRUE(OutHandle().writes.empty()) << "nothing before the statement ends";
  WriteEnd(f);
  WriteInteger(4, f, 7);
  WriteEnd(f);
  WriteLineEnd(f);
  WriteEnd(f);  // an empty buffer makes no system call
  EXPECT_EQ(OutHandle().WriteSizes(), (Sizes{18, 4, 2}));
  EXPECT_EQ(OutHandle().Written(), "How many integers?   7\r\n");
}

TEST_F(TextOutputTest, FileOrPipeWritesBlocksOf256WhenThe257thByteArrives) {
  TextChannel& f = Bind(false);
  const std::string hundred(100, 'a');
  WriteText(0, f, TextView(hundred.data(), 100));
  // The channel has no statement flush when the handle is no device, so the end of a statement
  // leaves the 100 bytes waiting.
  WriteEnd(f);
  WriteText(0, f, TextView(hundred.data(), 100));
  WriteLineEnd(f);
  EXPECT_TRUE(OutHandle().writes.empty());
  // 202 bytes wait; 54 more fill the buffer exactly, and a full buffer is not yet written out.
  WriteBlanks(f, 54);
  EXPECT_TRUE(OutHandle().writes.empty());
  // The 257th byte finds the buffer full: the 256 waiting bytes go out first, and this one starts
  // the next block. With the 43 blanks that follow, 44 bytes are left for Flush.
  WriteBuffer(f, "b", 1);
  EXPECT_EQ(OutHandle().WriteSizes(), (Sizes{256}));
  WriteBlanks(f, 43);
  Flush(f);
  EXPECT_EQ(OutHandle().WriteSizes(), (Sizes{256, 44}));
  EXPECT_EQ(OutHandle().Written(),
            hundred + hundred + "\r\n" + std::string(54, ' ') + "b" + std::string(43, ' '));
  Flush(f);  // nothing waits: no system call
  EXPECT_EQ(OutHandle().writes.size(), 2U);
}

// A field of 300 for 5 characters needs 295 blanks. The first 256 leave in one write; the other 39
// and the text make up the remaining 44 bytes.
TEST_F(TextOutputTest, LongFieldIsWrittenOutInTheMiddleOfItsBlanks) {
  TextChannel& f = Bind(false);
  WriteText(300, f, "abcde");
  EXPECT_EQ(OutHandle().WriteSizes(), (Sizes{256}));
  Flush(f);
  EXPECT_EQ(OutHandle().WriteSizes(), (Sizes{256, 44}));
  EXPECT_EQ(OutHandle().Written(), std::string(295, ' ') + "abcde");
}

TEST_F(TextOutputTest, BlockBoundaryFallsInsideANumberField) {
  // 64 fields of 4 bytes fill the buffer exactly; wider numbers cross the boundary.
  TextChannel& f = Bind(false);
  std::string expected;
  for (int k = 0; k < 63; ++k) {
    WriteInteger(4, f, k);
    // Pads the expected text to 4 characters by hand, independently of the code under test: three
    // blanks before one digit, two before two digits.
    expected += std::string(k < 10 ? 3 : 2, ' ') + std::to_string(k);
  }
  // The 63 fields before this take 252 bytes, so only 4 of the 6 characters still fit. "-327"
  // completes the block of 256 and "68" waits for the flush.
  WriteInteger(4, f, -32768);
  expected += "-32768";
  EXPECT_EQ(OutHandle().WriteSizes(), (Sizes{256}));
  Flush(f);
  EXPECT_EQ(OutHandle().WriteSizes(), (Sizes{256, 2}));
  EXPECT_EQ(OutHandle().Written(), expected);
}

// One case of WriteInteger: the least width of the field, the number, and the exact bytes
// expected.
struct Field {
  std::int32_t width;
  std::int32_t value;
  std::string text;
};

// GoogleTest finds this overload through the argument's namespace and uses it to show the
// parameter; without it a failure would show the struct's raw bytes.
void PrintTo(const Field& field, std::ostream* out) { *out << field.width << ", " << field.value; }

class IntegerFieldWidthTest : public TextOutputTest, public ::testing::WithParamInterface<Field> {};

TEST_P(IntegerFieldWidthTest, IntegersAreRightAlignedAndNeverCut) {
  const Field& field = GetParam();
  TextChannel& f = Bind(false);
  WriteInteger(field.width, f, field.value);
  Flush(f);
  EXPECT_EQ(OutHandle().Written(), field.text) << field.width << ", " << field.value;
}

// Widths of 0, below 0 or shorter than the number add no blanks, while 12 for -1 gives ten blanks
// and two characters. The lowest 32-bit value is spelled as a subtraction because 2147483648 alone
// does not fit an int.
INSTANTIATE_TEST_SUITE_P(
    Fields, IntegerFieldWidthTest,
    ::testing::Values(Field{4, 7, "   7"}, Field{4, -5, "  -5"}, Field{4, -999, "-999"},
                      Field{4, 0, "   0"}, Field{4, 10000, "10000"}, Field{4, -32768, "-32768"},
                      Field{4, 1234, "1234"}, Field{0, -2147483647 - 1, "-2147483648"},
                      Field{0, 2147483647, "2147483647"}, Field{-3, 12, "12"},
                      Field{12, -1, "          -1"}, Field{20, 99, std::string(18, ' ') + "99"},
                      Field{1, 100, "100"}),
    [](const ::testing::TestParamInfo<Field>& info) {
      // GoogleTest needs a distinct name for each case, so a pair of width and value may stand in
      // the list only once.
      return "Width" + NumberName(info.param.width) + "Value" + NumberName(info.param.value);
    });

TEST_F(TextOutputTest, UnsignedAndTextFields) {
  TextChannel& f = Bind(false);
  WriteUnsigned(0, f, 4294967295U);
  WriteUnsigned(3, f, 0);
  WriteText(0, f, "ab");
  WriteText(-4, f, "ab");
  WriteText(2, f, "ab");
  WriteText(3, f, "ab");
  WriteText(0, f, "");
  Flush(f);
  // The pieces are "4294967295", "  0", then "ab" three times without blanks for widths 0, -4 and
  // 2, then " ab" for width 3. The empty text adds nothing.
  EXPECT_EQ(OutHandle().Written(), "4294967295  0ababab ab");
}

class FailedWriteTest : public TextOutputTest,
                        public ::testing::WithParamInterface<std::uint32_t> {};

// The result is 101 whatever the system code, unlike SetSystemErrorResult, which turns 31 into 162
// and leaves 6 as it is.
TEST_P(FailedWriteTest, FailedWriteSets101AndDropsTheBuffer) {
  const std::uint32_t systemCode = GetParam();
  TextChannel& f = Bind(false);
  OutHandle().writeError = systemCode;
  WriteText(0, f, "lost");
  Flush(f);
  EXPECT_EQ(IoResult, 101) << "system code " << systemCode;
  EXPECT_EQ(TextChannelTestAccess::Position(f), 0);
  // While IoResult is set, writes and flushes do nothing at all.
  OutHandle().writeError = 0;
  // The handle works again by now, so only the IoResult still set can hold these calls back. The
  // one write counted at the end is the failed attempt, which the fake records too.
  WriteText(0, f, "more");
  WriteLineEnd(f);
  Flush(f);
  EXPECT_EQ(TextChannelTestAccess::Position(f), 0);
  EXPECT_EQ(OutHandle().writes.size(), 1U);
}

INSTANTIATE_TEST_SUITE_P(SystemCodes, FailedWriteTest, ::testing::Values(112U, 6U, 31U),
                         [](const ::testing::TestParamInfo<std::uint32_t>& info) {
                           return "SystemCode" + NumberName(info.param);
                         });

// The call reports no system error here; taking fewer bytes than it was given is enough for 101,
// and the buffer is dropped just the same.
TEST_F(TextOutputTest, ShortWriteSets101) {
  TextChannel& f = Bind(false);
  OutHandle().shortBy = 1;
  WriteText(0, f, "abc");
  Flush(f);
  EXPECT_EQ(IoResult, 101);
  EXPECT_EQ(TextChannelTestAccess::Position(f), 0);
}

TEST_F(TextOutputTest, WriteEndStillWritesOutADeviceWhileIoResultIsSet) {
  TextChannel& f = Bind(true);
  WriteBuffer(f, "xy", 2);
  // Set only after the two bytes are in the buffer, because a write made under a set IoResult
  // would store nothing. WriteEnd does not look at IoResult, and it leaves the 106 in place.
  SetIoResult(106);
  WriteEnd(f);
  EXPECT_EQ(OutHandle().Written(), "xy");
  EXPECT_EQ(IoResult, 106);
}

struct ModeCase {
  std::int32_t mode;
  std::uint16_t result;
};

void PrintTo(const ModeCase& m, std::ostream* out) { *out << "mode " << m.mode; }

// The values index the Names array in OperationName, so both must keep the same order and length.
enum class Operation { Text, Integer, LineEnd, Flush };

class WrongOutputModeTest : public TextOutputTest,
                            public ::testing::WithParamInterface<std::tuple<ModeCase, Operation>> {
};

TEST_P(WrongOutputModeTest, WrongModeSets105Or103) {
  const auto& [m, operation] = GetParam();
  TextChannel& f = Bind(false);
  // Changed after binding, so the handle itself still works and the mode alone causes the error:
  // 105 for a channel in input mode, 103 for mode 0. Flush reports it even with nothing in the
  // buffer.
  TextChannelTestAccess::SetMode(f, m.mode);
  switch (operation) {
    case Operation::Text:
      WriteText(0, f, "a");
      break;
    case Operation::Integer:
      WriteInteger(4, f, 1);
      break;
    case Operation::LineEnd:
      WriteLineEnd(f);
      break;
    case Operation::Flush:
      Flush(f);
      break;
  }
  EXPECT_EQ(IoResult, m.result) << "mode " << m.mode << ", operation "
                                << static_cast<int>(operation);
  EXPECT_EQ(TextChannelTestAccess::Position(f), 0);
}

std::string OperationName(Operation operation) {
  static constexpr const char* Names[] = {"WriteText", "WriteInteger", "WriteLineEnd", "Flush"};
  return Names[static_cast<int>(operation)];
}

// Combine pairs both modes with all four operations, eight cases in total.
INSTANTIATE_TEST_SUITE_P(
    Modes, WrongOutputModeTest,
    ::testing::Combine(::testing::Values(ModeCase{ModeInput, 105}, ModeCase{0, 103}),
                       ::testing::Values(Operation::Text, Operation::Integer, Operation::LineEnd,
                                         Operation::Flush)),
    [](const ::testing::TestParamInfo<WrongOutputModeTest::ParamType>& info) {
      return ModeName(std::get<0>(info.param).mode) + OperationName(std::get<1>(info.param));
    });

TEST_F(TextOutputTest, StartUpBindsThreeChannelsAndDecidesTheirPolicyOnce) {
  for (const bool device : {false, true}) {
    fake::Reset();
    // Handle 0 is a device in both rounds, which shows that Input gets no statement flush even
    // then.
    fake::At(0).device = true;
    fake::At(1).device = device;
    BindStdChannels();
    using Access = TextChannelTestAccess;
    EXPECT_EQ(Access::Mode(Input), ModeInput);
    EXPECT_EQ(Access::StatementFlush(Input), nullptr);
    EXPECT_EQ(Access::Transfer(Input), &TextChannel::Refill);
    for (TextChannel* f : {&Output, &StdOut}) {
      EXPECT_EQ(Access::Mode(*f), ModeOutput);
      EXPECT_EQ(Access::HandleOf(*f), 1U);
      EXPECT_EQ(Access::Transfer(*f), &TextChannel::WriteOut);
      EXPECT_EQ(Access::StatementFlush(*f), device ? &TextChannel::WriteOut : nullptr)
          << "device " << device;
      EXPECT_EQ(LineEndOf(*f).length, 2);
    }
  }
  // Output and StdOut share a handle but not a buffer.
  WriteText(0, StdOut, "report");
  // The loop's last round left handle 1 a device, so each WriteEnd writes out its own channel.
  // "report" was buffered first but arrives second, since its channel's statement ends later.
  WriteText(0, Output, "table");
  WriteEnd(Output);
  EXPECT_EQ(fake::At(1).Written(), "table");
  WriteEnd(StdOut);
  EXPECT_EQ(fake::At(1).Written(), "tablereport");
}

struct Mapping {
  std::uint32_t error;
  std::uint16_t result;
};

void PrintTo(const Mapping& m, std::ostream* out) { *out << "system code " << m.error; }

class SystemErrorResultTest : public FakeConsoleTest,
                              public ::testing::WithParamInterface<Mapping> {};

TEST_P(SystemErrorResultTest, MapsSystemCodes) {
  const Mapping& m = GetParam();
  SetSystemErrorResult(m.error);
  EXPECT_EQ(IoResult, m.result) << "system code " << m.error;
}

// The codes 19, 25 and 31 are raised by 131, while 18 just below them stays as it is and 32 just
// above becomes 5, as do 145 and 183. A code wider than 16 bits keeps its low half: 0x12345 gives
// 0x2345.
INSTANTIATE_TEST_SUITE_P(SystemCodes, SystemErrorResultTest,
                         ::testing::Values(Mapping{19, 150}, Mapping{25, 156}, Mapping{31, 162},
                                           Mapping{32, 5}, Mapping{145, 5}, Mapping{183, 5},
                                           Mapping{6, 6}, Mapping{5, 5}, Mapping{112, 112},
                                           Mapping{18, 18}, Mapping{0x12345, 0x2345}),
                         [](const ::testing::TestParamInfo<Mapping>& info) {
                           return "SystemCode" + NumberName(info.param.error) + "Gives" +
                                  NumberName(info.param.result);
                         });

}  // namespace
}  // namespace randtable
