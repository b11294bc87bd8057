// The number syntax: sign, radix prefixes, digits, the 32-bit limits and the failing position.
#include "console/value_conversion.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/case_names.h"

namespace randtable {
namespace {

struct Case {
  const char* name;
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
  EXPECT_EQ(SignedValue(View(c.token), code), c.value) << "token " << c.token;
  EXPECT_EQ(code, c.code) << "token " << c.token;
}

const std::string Ones32(32, '1');

INSTANTIATE_TEST_SUITE_P(
    Syntax, ValSignedTest,
    ::testing::Values(
        // Decimal, signs and leading zeros.
        Case{"Decimal42", "42", 42, 0}, Case{"Plus42", "+42", 42, 0},
        Case{"Minus42", "-42", -42, 0}, Case{"LeadingZeros0042", "0042", 42, 0},
        Case{"MinusZero", "-0", 0, 0}, Case{"Zero", "0", 0, 0}, Case{"ThreeZeros", "000", 0, 0},
        Case{"DollarZero", "$0", 0, 0}, Case{"ZeroXZero", "0x0", 0, 0},
        Case{"LeadingZeros21Then42", "00000000000000000000042", 42, 0},
        // The decimal limits depend on the sign.
        Case{"MaxInt32", "2147483647", 2147483647, 0},
        Case{"MaxInt32PlusOneFails", "2147483648", 0, 10},
        Case{"PlusMaxInt32PlusOneFails", "+2147483648", 0, 11},
        Case{"MinInt32", "-2147483648", -2147483647 - 1, 0},
        Case{"MinInt32MinusOneFails", "-2147483649", 0, 11},
        Case{"Decimal70000", "70000", 70000, 0}, Case{"Minus32769", "-32769", -32769, 0},
        Case{"ElevenNinesFails", "99999999999", 0, 10},
        // Hexadecimal, binary and octal reach 4294967295 with either sign, as two's complement.
        Case{"Dollar7fffffff", "$7fffffff", 2147483647, 0},
        Case{"Dollar80000000", "$80000000", -2147483647 - 1, 0},
        Case{"MinusDollar80000000", "-$80000000", -2147483647 - 1, 0},
        Case{"DollarFFFFFFFF", "$FFFFFFFF", -1, 0},
        Case{"MinusDollar80000001", "-$80000001", 2147483647, 0},
        Case{"MinusDollarFFFFFFFF", "-$FFFFFFFF", 1, 0},
        Case{"Dollar100000000Fails", "$100000000", 0, 10}, Case{"LowerZeroX1A", "0x1A", 26, 0},
        Case{"UpperZeroX1a", "0X1a", 26, 0}, Case{"LowerX1A", "x1A", 26, 0},
        Case{"UpperX1a", "X1a", 26, 0}, Case{"MinusZeroX10", "-0x10", -16, 0},
        Case{"PlusDollar10", "+$10", 16, 0}, Case{"Dollar1e3", "$1e3", 483, 0},
        Case{"Percent101", "%101", 5, 0}, Case{"Percent32Ones", "%" + Ones32, -1, 0},
        Case{"Percent33OnesFails", "%" + Ones32 + "1", 0, 34}, Case{"Ampersand17", "&17", 15, 0},
        Case{"Ampersand37777777777", "&37777777777", -1, 0},
        Case{"Ampersand40000000000Fails", "&40000000000", 0, 12},
        // Digits that are not below the radix, and bytes that are no digits.
        Case{"Ampersand8Fails", "&8", 0, 2}, Case{"Percent2Fails", "%2", 0, 2},
        Case{"Decimal1AFails", "1A", 0, 2}, Case{"Decimal12abcFails", "12abc", 0, 3},
        Case{"Decimal1Dot5Fails", "1.5", 0, 2}, Case{"Decimal1e3Fails", "1e3", 0, 2},
        Case{"Decimal12Comma34Fails", "12,34", 0, 3},
        // A sign or prefix without digits fails one past the end.
        Case{"MinusAloneFails", "-", 0, 2}, Case{"PlusAloneFails", "+", 0, 2},
        Case{"DollarAloneFails", "$", 0, 2}, Case{"PercentAloneFails", "%", 0, 2},
        Case{"AmpersandAloneFails", "&", 0, 2}, Case{"LowerXAloneFails", "x", 0, 2},
        Case{"ZeroXAloneFails", "0x", 0, 3}, Case{"MinusDollarAloneFails", "-$", 0, 3},
        // One sign only, before the prefix; "0x" only directly after the sign.
        Case{"TwoMinusSignsFail", "--5", 0, 2}, Case{"PlusMinusFails", "+-5", 0, 2},
        Case{"MinusAfterDollarFails", "$-5", 0, 2}, Case{"ZeroXAfterAZeroFails", "00x1", 0, 3},
        Case{"TwoZeroXPrefixesFail", "0x0x1", 0, 4},
        // Bytes above 127 are token bytes like any other.
        Case{"Byte7FThen5Fails",
             "\x7f"
             "5",
             0, 1},
        Case{"ByteB5Then5Fails",
             "\xb5"
             "5",
             0, 1},
        // Blanks before the sign are passed over (a token from the input holds none).
        Case{"BlanksBeforeMinus7", " \t-7", -7, 0}, Case{"EmptyFails", "", 0, 1}),
    ByName());

TEST(InitValTest, PassesOverZerosButNeverTheLastByte) {
  bool negative = true;
  std::uint32_t radix = 0;
  EXPECT_EQ(FirstDigitPosition(View("000"), negative, radix), 3);
  EXPECT_FALSE(negative);
  EXPECT_EQ(radix, 10U);
  EXPECT_EQ(FirstDigitPosition(View("-$0012"), negative, radix), 5);
  EXPECT_TRUE(negative);
  EXPECT_EQ(radix, 16U);
  EXPECT_EQ(FirstDigitPosition(View("%"), negative, radix), 2);
  EXPECT_EQ(radix, 2U);
}

}  // namespace
}  // namespace randtable
