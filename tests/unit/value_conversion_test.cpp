// The number syntax: sign, radix prefixes, digits, the 32-bit limits and the failing position.
#include "console/value_conversion.h"

#include <gtest/gtest.h>

#include <string>

namespace randtable {
namespace {

struct Case {
  std::string token;
  std::int32_t value;
  std::int32_t code;  // 0, or the 1-based position where the conversion stopped
};

void PrintTo(const Case& c, std::ostream* out) { *out << '"' << c.token << '"'; }

TextView View(const std::string& token) {
  return {token.data(), static_cast<std::uint8_t>(token.size())};
}

class ValSignedTest : public ::testing::TestWithParam<Case> {};

TEST_P(ValSignedTest, ConvertsAsTheSyntaxSays) {
  const Case& c = GetParam();
  std::int32_t code = -1;
  EXPECT_EQ(ValSigned(View(c.token), code), c.value) << "token " << c.token;
  EXPECT_EQ(code, c.code) << "token " << c.token;
}

const std::string Ones32(32, '1');

INSTANTIATE_TEST_SUITE_P(
    Syntax, ValSignedTest,
    ::testing::Values(
        // Decimal, signs and leading zeros.
        Case{"42", 42, 0}, Case{"+42", 42, 0}, Case{"-42", -42, 0}, Case{"0042", 42, 0},
        Case{"-0", 0, 0}, Case{"0", 0, 0}, Case{"000", 0, 0}, Case{"$0", 0, 0}, Case{"0x0", 0, 0},
        Case{"00000000000000000000042", 42, 0},
        // The decimal limits depend on the sign.
        Case{"2147483647", 2147483647, 0}, Case{"2147483648", 0, 10}, Case{"+2147483648", 0, 11},
        Case{"-2147483648", -2147483647 - 1, 0}, Case{"-2147483649", 0, 11},
        Case{"70000", 70000, 0}, Case{"-32769", -32769, 0}, Case{"99999999999", 0, 10},
        // Hexadecimal, binary and octal reach 4294967295 with either sign, as two's complement.
        Case{"$7fffffff", 2147483647, 0}, Case{"$80000000", -2147483647 - 1, 0},
        Case{"-$80000000", -2147483647 - 1, 0}, Case{"$FFFFFFFF", -1, 0},
        Case{"-$80000001", 2147483647, 0}, Case{"-$FFFFFFFF", 1, 0}, Case{"$100000000", 0, 10},
        Case{"0x1A", 26, 0}, Case{"0X1a", 26, 0}, Case{"x1A", 26, 0}, Case{"X1a", 26, 0},
        Case{"-0x10", -16, 0}, Case{"+$10", 16, 0}, Case{"$1e3", 483, 0}, Case{"%101", 5, 0},
        Case{"%" + Ones32, -1, 0}, Case{"%" + Ones32 + "1", 0, 34}, Case{"&17", 15, 0},
        Case{"&37777777777", -1, 0}, Case{"&40000000000", 0, 12},
        // Digits that are not below the radix, and bytes that are no digits.
        Case{"&8", 0, 2}, Case{"%2", 0, 2}, Case{"1A", 0, 2}, Case{"12abc", 0, 3},
        Case{"1.5", 0, 2}, Case{"1e3", 0, 2}, Case{"12,34", 0, 3},
        // A sign or prefix without digits fails one past the end.
        Case{"-", 0, 2}, Case{"+", 0, 2}, Case{"$", 0, 2}, Case{"%", 0, 2}, Case{"&", 0, 2},
        Case{"x", 0, 2}, Case{"0x", 0, 3}, Case{"-$", 0, 3},
        // One sign only, before the prefix; "0x" only directly after the sign.
        Case{"--5", 0, 2}, Case{"+-5", 0, 2}, Case{"$-5", 0, 2}, Case{"00x1", 0, 3},
        Case{"0x0x1", 0, 4},
        // Bytes above 127 are token bytes like any other.
        Case{"\x7f"
             "5",
             0, 1},
        Case{"\xb5"
             "5",
             0, 1},
        // Blanks before the sign are passed over (a token from the input holds none).
        Case{" \t-7", -7, 0}, Case{"", 0, 1}));

TEST(InitValTest, PassesOverZerosButNeverTheLastByte) {
  bool negative = true;
  std::uint32_t radix = 0;
  EXPECT_EQ(InitVal(View("000"), negative, radix), 3);
  EXPECT_FALSE(negative);
  EXPECT_EQ(radix, 10U);
  EXPECT_EQ(InitVal(View("-$0012"), negative, radix), 5);
  EXPECT_TRUE(negative);
  EXPECT_EQ(radix, 16U);
  EXPECT_EQ(InitVal(View("%"), negative, radix), 2);
  EXPECT_EQ(radix, 2U);
}

}  // namespace
}  // namespace randtable
