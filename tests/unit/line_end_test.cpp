// Where ReadLineEnd leaves the read position: on the first byte of the next line after CR LF, a
// lone CR and a lone LF, and at the end of the input after a CR that ends it, however the
// refills cut the bytes (a CR and its LF may come in different reads).
#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "console/integer_input.h"
#include "console/io_result.h"
#include "tests/support/case_names.h"
#include "tests/support/fake_console_test.h"
#include "tests/support/fake_platform.h"

namespace randtable {
namespace {

constexpr Handle In = 0;

struct LineCase {
  std::string name;   // the line end and what follows it
  std::string input;  // an answer line with its line end, then what follows
  std::string rest;   // what is left to read after ReadInteger and ReadLineEnd
};

void PrintTo(const LineCase& c, std::ostream* out) { *out << ::testing::PrintToString(c.input); }

// The input cut into every pair of chunks, into single bytes, and whole.
std::vector<std::deque<std::string>> Cuts(const std::string& input) {
  std::vector<std::deque<std::string>> cuts{{input}};
  for (std::size_t at = 1; at < input.size(); ++at)
    cuts.push_back({input.substr(0, at), input.substr(at)});
  std::deque<std::string> bytes;
  for (const char byte : input) bytes.emplace_back(1, byte);
  cuts.push_back(bytes);
  return cuts;
}

std::string Joined(const std::deque<std::string>& chunks) {
  std::string text;
  for (const auto& chunk : chunks) text += "[" + chunk + "]";
  return ::testing::PrintToString(text);
}

class LineEndTest : public FakeConsoleTest, public ::testing::WithParamInterface<LineCase> {
 protected:
  // Every byte from the read position to the end of the input, read on through refills.
  std::string Rest() {
    NumberToken token;
    token.length = 0;
    std::string rest;
    if (!CheckRead(channel)) return "failed";
    while (NextChar(channel, token, 1)) {
      rest += token.bytes[0];
      token.length = 0;
    }
    return rest;
  }
};

TEST_P(LineEndTest, ReadPositionIsOnTheFirstByteOfTheNextLine) {
  for (const std::deque<std::string>& chunks : Cuts(GetParam().input)) {
    StartFresh();
    fake::At(In).chunks = chunks;
    BindChannel(ModeInput, In);
    std::int32_t value = 0;
    ReadInteger(channel, value);
    ASSERT_EQ(IoResult, 0);
    ASSERT_EQ(value, 12);
    ReadLineEnd(channel);
    ASSERT_EQ(IoResult, 0);
    EXPECT_EQ(Rest(), GetParam().rest) << "refills " << Joined(chunks);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Ends, LineEndTest,
    ::testing::Values(LineCase{"CR LF", "12\r\nX9\r\n", "X9\r\n"},
                      LineCase{"rest then CR LF", "12 dropped\r\nX9", "X9"},
                      LineCase{"lone CR", "12\rX9", "X9"}, LineCase{"lone LF", "12\nX9", "X9"},
                      LineCase{"CR LF then empty line", "12\r\n\r\nX", "\r\nX"},
                      LineCase{"CR then lone CR", "12\r\rX", "\rX"},
                      LineCase{"LF then lone CR", "12\n\rX", "\rX"},
                      LineCase{"CR at end", "12\r", ""},
                      LineCase{"rest then CR at end", "12 x\r", ""}),
    ByName());

}  // namespace
}  // namespace randtable
