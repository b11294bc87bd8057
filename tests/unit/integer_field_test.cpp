// Every 16-bit value in every field width from 1 to 8, and the 32-bit extremes in wider fields,
// against a plain model of the field: the decimal text, right-aligned with blanks, never cut. (The
// number table's block paths are held to the same model for every value the table can draw in
// table_paths_test.cpp.)
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <limits>
#include <string>

#include "console/text_output.h"
#include "tests/support/fake_console_test.h"
#include "tests/support/text_channel_test_access.h"

namespace randtable {
namespace {

constexpr Handle Out = 1;
constexpr int MaxReported = 8;

// The field as printf makes it.
std::string ModelField(int width, long long value) {
  char text[32];
  std::snprintf(text, sizeof text, "%*lld", width, value);
  return text;
}

class IntegerFieldTest : public FakeConsoleTest {
 protected:
  // The bytes `write` put into the buffer; the buffer is emptied for the next field.
  template <typename Write>
  std::string Field(Write write) {
    write();
    std::string field = TextChannelTestAccess::Waiting(channel);
    TextChannelTestAccess::DropWaiting(channel);
    return field;
  }
};

TEST_F(IntegerFieldTest, EverySixteenBitValueInEveryWidth) {
  TextChannel& f = BindChannel(ModeOutput, Out);
  int wrong = 0;
  for (std::int32_t width = 1; width <= 8; ++width) {
    // The signed 16-bit values and the magnitudes of the unsigned ones, with either sign.
    for (std::int32_t value = -65535; value <= 65535; ++value) {
      const std::string field = Field([&] { WriteInteger(width, f, value); });
      if (field != ModelField(width, value) && ++wrong <= MaxReported)
        ADD_FAILURE() << "WriteInteger(" << width << ", " << value << ") wrote "
                      << ::testing::PrintToString(field);
    }
    for (std::uint32_t value = 0; value <= 65535; ++value) {
      const std::string field = Field([&] { WriteUnsigned(width, f, value); });
      if (field != ModelField(width, value) && ++wrong <= MaxReported)
        ADD_FAILURE() << "WriteUnsigned(" << width << ", " << value << ") wrote "
                      << ::testing::PrintToString(field);
    }
  }
  EXPECT_EQ(wrong, 0) << "fields that differ from the model";
  EXPECT_EQ(IoResult, 0);
  EXPECT_TRUE(fake::At(Out).writes.empty()) << "no field filled the buffer";
}

TEST_F(IntegerFieldTest, ThirtyTwoBitValuesInFieldsWiderThanTheirText) {
  TextChannel& f = BindChannel(ModeOutput, Out);
  constexpr std::int32_t Least = std::numeric_limits<std::int32_t>::min();
  constexpr std::int32_t Most = std::numeric_limits<std::int32_t>::max();
  for (std::int32_t width = 0; width <= 13; ++width) {
    for (const std::int32_t value : {Least, Least + 1, -1000000000, -99999999, -100000, -99999,
                                     99999, 100000, 1234567, 999999999, 1000000000, Most}) {
      EXPECT_EQ(Field([&] { WriteInteger(width, f, value); }), ModelField(width, value))
          << "WriteInteger(" << width << ", " << value << ")";
    }
    for (const std::uint32_t value : {100000U, 4000000000U, 4294967295U}) {
      EXPECT_EQ(Field([&] { WriteUnsigned(width, f, value); }), ModelField(width, value))
          << "WriteUnsigned(" << width << ", " << value << ")";
    }
  }
}

}  // namespace
}  // namespace randtable
