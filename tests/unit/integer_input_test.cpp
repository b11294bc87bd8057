// Reading answers over the in-memory handle: blanks, tokens across refills, line ends, end of
// input, Ctrl-Z, and the I/O results.
#include "console/integer_input.h"

#include <gtest/gtest.h>

#include <deque>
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

constexpr Handle In = 0;

struct Answer {
  std::int32_t value;
  std::uint16_t result;
  bool operator==(const Answer&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Answer& a) {
  return out << "{" << a.value << ", " << a.result << "}";
}

class IntegerInputTest : public FakeConsoleTest {
 protected:
  TextChannel& Bind(std::deque<std::string> chunks) {
    fake::At(In).chunks = std::move(chunks);
    return BindChannel(ModeInput, In);
  }

  // The dialogue's reads: ReadInteger then ReadLineEnd, `count` times, stopping at a failure as
  // the I/O check does.
  std::vector<Answer> Read(int count) {
    std::vector<Answer> answers;
    for (int k = 0; k < count; ++k) {
      std::int32_t value = -1;
      ReadInteger(channel, value);
      answers.push_back({value, IoResult});
      if (IoResult != 0) break;
      ReadLineEnd(channel);
      if (IoResult != 0) break;
    }
    return answers;
  }
};

struct Row {
  const char* name;
  std::string line;  // one answer line, before its CR LF
  Answer answer;
  std::int32_t next;  // what the answer on the following line (99) reads: 99 unless cut off
};

void PrintTo(const Row& row, std::ostream* out) { *out << ::testing::PrintToString(row.line); }

class AnswerLineTest : public IntegerInputTest, public ::testing::WithParamInterface<Row> {};

TEST_P(AnswerLineTest, ReadsTheAnswerAndDropsTheRestOfTheLine) {
  const Row& row = GetParam();
  Bind({row.line + "\r\n99\r\n"});
  const std::vector<Answer> answers = Read(2);
  ASSERT_FALSE(answers.empty());
  EXPECT_EQ(answers[0], row.answer);
  if (row.answer.result == 0) {
    ASSERT_EQ(answers.size(), 2U);
    EXPECT_EQ(answers[1], (Answer{row.next, 0}));
  }
}

const std::string Zeros255(255, '0');

INSTANTIATE_TEST_SUITE_P(
    Lines, AnswerLineTest,
    ::testing::Values(
        Row{"Plain42", "42", {42, 0}, 99}, Row{"BlanksAround42", "  42  ", {42, 0}, 99},
        Row{"MinusZeroX10", "-0x10", {-16, 0}, 99},
        Row{"OutOfRange2147483648Fails", "2147483648", {0, 106}, 0},
        Row{"DollarFFFFFFFF", "$FFFFFFFF", {-1, 0}, 99},
        Row{"Decimal70000", "70000", {70000, 0}, 99},
        Row{"Decimal12Comma34Fails", "12,34", {0, 106}, 0},
        Row{"SecondTokenIsDropped", "12 34", {12, 0}, 99},
        Row{"TabsAroundMinus5", "\t-5\t9", {-5, 0}, 99},
        Row{"ControlBytesAreBlanks",
            std::string("\0\x01"
                        "5",
                        3),
            {5, 0},
            99},
        Row{"Byte7FIsNoBlankFails",
            "\x7f"
            "5",
            {0, 106},
            0},
        Row{"ByteB5IsNoBlankFails",
            "\xb5"
            "5",
            {0, 106},
            0},
        // An empty line is skipped: the read goes on to the next line; so is a line of blanks.
        Row{"EmptyLineIsSkipped", "", {99, 0}, 0}, Row{"LineOfBlanksIsSkipped", "   ", {99, 0}, 0},
        // Cut after 255 bytes; the 7 is dropped.
        Row{"LeadingZeros255CutBefore7", Zeros255 + "7", {0, 0}, 99},
        // Cut to 255 digits: out of range.
        Row{"Ones300CutTo255Fails", std::string(300, '1'), {0, 106}, 0},
        // A lone CR ends the line; of CR CR LF the first CR ends it; of LF CR the CR is a blank
        // for the next.
        Row{"LoneCrEndsTheLine", "12\r34", {12, 0}, 34}, Row{"CrCrLf", "12\r", {12, 0}, 99},
        Row{"LfCr", "12\n\r", {12, 0}, 99}),
    ByName());

TEST_F(IntegerInputTest, EndOfInputGivesZeroWithoutErrorAndRefillsEveryTime) {
  Bind({"12"});
  EXPECT_EQ(Read(4), (std::vector<Answer>{{12, 0}, {0, 0}, {0, 0}, {0, 0}}));
  // One refill brought "12"; ReadNumeric's refill after it and the one of the ReadLineEnd
  // that follows found nothing; then every answer costs two refills, one per operation.
  EXPECT_EQ(fake::At(In).reads, 3 + 2 * 3);
}

TEST_F(IntegerInputTest, CtrlZIsNeverTaken) {
  Bind(
      {"\x1a"
       "\r\n7\r\n"});
  EXPECT_EQ(Read(3), (std::vector<Answer>{{0, 0}, {0, 0}, {0, 0}}));
  EXPECT_EQ(fake::At(In).reads, 1);
  EXPECT_EQ(TextChannelTestAccess::Position(channel), 0);
}

TEST_F(IntegerInputTest, CtrlZEndsATokenAndTheInput) {
  Bind(
      {"12\x1a"
       "34\r\n56\r\n"});
  EXPECT_EQ(Read(3), (std::vector<Answer>{{12, 0}, {0, 0}, {0, 0}}));
}

TEST_F(IntegerInputTest, TokenRunsAcrossRefills) {
  Bind({"  12", "34\r", "\n5", "6\r\n"});
  EXPECT_EQ(Read(2), (std::vector<Answer>{{1234, 0}, {56, 0}}));
}

TEST_F(IntegerInputTest, CrAtTheEndOfARefillMakesReadLineEndLookAtTheNext) {
  // The LF that starts the next refill belongs to the same line end.
  Bind({"7\r", "\n8\r\n"});
  EXPECT_EQ(Read(2), (std::vector<Answer>{{7, 0}, {8, 0}}));
}

TEST_F(IntegerInputTest, CrAtTheEndOfARefillThenAnotherByteStartsTheNextLine) {
  Bind({"7\r", "8\r\n"});
  EXPECT_EQ(Read(2), (std::vector<Answer>{{7, 0}, {8, 0}}));
}

// The bytes in refills of 256.
std::deque<std::string> Refills(const std::string& bytes) {
  std::deque<std::string> chunks;
  for (std::size_t at = 0; at < bytes.size(); at += 256) chunks.push_back(bytes.substr(at, 256));
  return chunks;
}

TEST_F(IntegerInputTest, LineLongerThanOneRefillIsDroppedWhole) {
  Bind(Refills("5 " + std::string(600, 'x') + "\r\n6\r\n"));
  EXPECT_EQ(Read(2), (std::vector<Answer>{{5, 0}, {6, 0}}));
}

TEST_F(IntegerInputTest, TokenLongerThanOneRefillIsOneMalformedToken) {
  Bind(Refills("5" + std::string(600, 'x') + "\r\n6\r\n"));
  EXPECT_EQ(Read(2), (std::vector<Answer>{{0, 106}}));
}

TEST_F(IntegerInputTest, TokenOf255BytesStraddlingRefills) {
  const std::string token = std::string(250, '0') + "12345";
  Bind({"\r\n" + token.substr(0, 100), token.substr(100) + " 9\r\n4\r\n"});
  EXPECT_EQ(Read(2), (std::vector<Answer>{{12345, 0}, {4, 0}}));
}

struct FailedRefill {
  const char* name;
  std::deque<std::string> chunks;  // what the reads hand out before they fail
  std::uint32_t systemCode;        // the failure of every later read
  int count;                       // the answers read
  std::vector<Answer> answers;
};

void PrintTo(const FailedRefill& c, std::ostream* out) { *out << c.name; }

class FailedRefillTest : public IntegerInputTest,
                         public ::testing::WithParamInterface<FailedRefill> {};

TEST_P(FailedRefillTest, AFailedRefillLeavesItsCode) {
  const FailedRefill& c = GetParam();
  Bind(c.chunks);
  fake::At(In).readError = c.systemCode;
  EXPECT_EQ(Read(c.count), c.answers);
}

INSTANTIATE_TEST_SUITE_P(
    Refills, FailedRefillTest,
    ::testing::Values(FailedRefill{"the handle is not open", {}, 6, 1, {{0, 6}}},
                      // The writing end of the pipe was closed: end of input.
                      FailedRefill{"broken pipe", {}, 109, 2, {{0, 0}, {0, 0}}},
                      // A token that then fails to convert replaces the refill's code with 106.
                      FailedRefill{"malformed token", {"1x"}, 5, 1, {{0, 106}}},
                      // One that converts leaves it for the check.
                      FailedRefill{"good token", {"12"}, 5, 1, {{12, 5}}}),
    ByName());

TEST_F(IntegerInputTest, NothingHappensWhileIoResultIsSet) {
  Bind({"5\r\n"});
  SetIoResult(101);
  std::int32_t value = -1;
  ReadInteger(channel, value);
  EXPECT_EQ(value, 0);
  ReadLineEnd(channel);
  EXPECT_EQ(IoResult, 101);
  EXPECT_EQ(fake::At(In).reads, 0);
}

struct ModeCase {
  std::int32_t mode;
  std::uint16_t result;
};

void PrintTo(const ModeCase& m, std::ostream* out) { *out << "mode " << m.mode; }

class WrongInputModeTest : public IntegerInputTest,
                           public ::testing::WithParamInterface<std::tuple<ModeCase, bool>> {};

TEST_P(WrongInputModeTest, WrongModeSets104Or103) {
  const auto& [m, lineEnd] = GetParam();
  TextChannel& f = Bind({"5\r\n"});
  TextChannelTestAccess::SetMode(f, m.mode);
  std::int32_t value = -1;
  if (lineEnd) {
    ReadLineEnd(f);
  } else {
    ReadInteger(f, value);
    EXPECT_EQ(value, 0);
  }
  EXPECT_EQ(IoResult, m.result) << "mode " << m.mode;
  EXPECT_EQ(fake::At(In).reads, 0);
}

INSTANTIATE_TEST_SUITE_P(Modes, WrongInputModeTest,
                         ::testing::Combine(::testing::Values(ModeCase{ModeOutput, 104},
                                                              ModeCase{0, 103}),
                                            ::testing::Bool()),
                         [](const ::testing::TestParamInfo<WrongInputModeTest::ParamType>& info) {
                           return ModeName(std::get<0>(info.param).mode) +
                                  (std::get<1>(info.param) ? "ReadLineEnd" : "ReadInteger");
                         });

TEST_F(IntegerInputTest, ReadLineEndStopsAfterLfWithoutRefilling) {
  Bind({"5\n", "6\n"});
  std::int32_t value = 0;
  ReadInteger(channel, value);
  ReadLineEnd(channel);
  EXPECT_EQ(fake::At(In).reads, 1);
}

}  // namespace
}  // namespace randtable
