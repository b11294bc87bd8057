// Every 16-bit value in every field width from 1 to 8, against a plain model of the field: the
// decimal text, right-aligned with blanks, never cut. No entry of the ready-made texts waits for
// the random table to draw it.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "console/text_output.h"
#include "tests/support/fake_console_test.h"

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
    std::string field(reinterpret_cast<const char*>(channel.buffer),
                      static_cast<std::size_t>(channel.position));
    channel.position = 0;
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

}  // namespace
}  // namespace randtable
