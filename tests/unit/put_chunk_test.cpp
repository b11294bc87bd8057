// How a statement puts its bytes into an output buffer (PutChunk), at every position of the buffer,
// against a plain byte-by-byte model of the rule: a byte that finds the buffer full first has it
// written out.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "console/io_result.h"
#include "console/text_output.h"
#include "tests/support/fake_console_test.h"
#include "tests/support/fake_platform.h"
#include "tests/support/text_channel_test_access.h"

namespace randtable {
namespace {

constexpr Handle Out = 1;

// The buffer and the writes that the rule gives, one byte at a time.
struct ByteModel {
  std::string waiting;
  std::vector<std::string> writes;

  void Put(const std::string& bytes) {
    for (const char byte : bytes) {
      if (waiting.size() == TextBufferSize) {
        writes.push_back(waiting);
        waiting.clear();
      }
      waiting += byte;
    }
  }
};

class PutChunkTest : public FakeConsoleTest {
 protected:
  // From fresh state, a file channel holding `pos` bytes, the model holding the same.
  TextChannel& Prefilled(std::int32_t pos) {
    StartFresh();
    TextChannel& f = BindChannel(ModeOutput, Out);
    model = ByteModel{};
    std::string before;
    for (std::int32_t k = 0; k < pos; ++k) before += static_cast<char>('A' + k % 26);
    TextChannelTestAccess::SetWaiting(f, before);
    model.waiting = before;
    return f;
  }

  // The channel's writes and its waiting bytes are the model's.
  void ExpectModel(const TextChannel& f) const {
    EXPECT_EQ(fake::At(Out).writes, model.writes);
    EXPECT_EQ(TextChannelTestAccess::Waiting(f), model.waiting);
  }

  ByteModel model;
};

// Sixteen distinct bytes, the widest chunk.
const std::string Chunk = "0123456789abcdef";

TEST_F(PutChunkTest, EveryPositionAndLengthMatchesTheByteModel) {
  for (std::int32_t pos = 0; pos < TextBufferSize; ++pos) {
    for (std::int32_t length = 1; length <= TextChunkSize; ++length) {
      SCOPED_TRACE(testing::Message() << "position " << pos << ", length " << length);
      TextChannel& f = Prefilled(pos);
      f.PutChunk<TextChunkSize>(Chunk.data(), length);
      model.Put(Chunk.substr(0, static_cast<std::size_t>(length)));
      ExpectModel(f);
    }
  }
}

TEST_F(PutChunkTest, AFullBufferWaitsForTheNextByte) {
  TextChannel& f = Prefilled(TextBufferSize - 4);
  f.PutChunk<TextChunkSize>(Chunk.data(), 4);
  EXPECT_TRUE(fake::At(Out).writes.empty());
  EXPECT_EQ(TextChannelTestAccess::Position(f), TextBufferSize);
  f.PutChunk<TextChunkSize>(Chunk.data(), 1);
  EXPECT_EQ(fake::At(Out).WriteSizes(), (std::vector<std::size_t>{256}));
  EXPECT_EQ(TextChannelTestAccess::Position(f), 1);
}

TEST_F(PutChunkTest, AFailedWriteOutStillLetsTheOverflowGoOn) {
  TextChannel& f = Prefilled(TextBufferSize - 3);
  fake::At(Out).writeError = 29;
  f.PutChunk<TextChunkSize>(Chunk.data(), 10);
  EXPECT_EQ(IoResult, 101);
  EXPECT_EQ(TextChannelTestAccess::Bytes(f, 7), Chunk.substr(3, 7));
  EXPECT_EQ(TextChannelTestAccess::Position(f), 7);
}

// Fields through the operations built on the chunk: blanks, texts and numbers of every width,
// starting at every position.
TEST_F(PutChunkTest, FieldsOfEveryWidthAtEveryPositionMatchTheByteModel) {
  for (std::int32_t pos = 0; pos < TextBufferSize; ++pos) {
    for (std::int32_t width = 1; width <= 16; ++width) {
      SCOPED_TRACE(testing::Message() << "position " << pos << ", width " << width);
      TextChannel& f = Prefilled(pos);
      WriteText(width, f, "xy");
      WriteInteger(width, f, -4071);
      WriteUnsigned(width, f, 4294967295U);
      const auto blanks = [](std::int32_t count) {
        return std::string(static_cast<std::size_t>(count > 0 ? count : 0), ' ');
      };
      model.Put(blanks(width - 2) + "xy");
      model.Put(blanks(width - 5) + "-4071");
      model.Put(blanks(width - 10) + "4294967295");
      ExpectModel(f);
    }
  }
}

TEST_F(PutChunkTest, LongTextsAndBlankRunsCrossSeveralBlocks) {
  struct Case {
    std::int32_t pos;
    std::int32_t count;
  };
  for (const Case c : {Case{0, 600}, Case{255, 257}, Case{100, 512}, Case{17, 16}, Case{0, 0}}) {
    SCOPED_TRACE(testing::Message() << "position " << c.pos << ", count " << c.count);
    TextChannel& f = Prefilled(c.pos);
    std::string text;
    for (std::int32_t k = 0; k < c.count; ++k) text += static_cast<char>('a' + k % 23);
    WriteBuffer(f, text.data(), c.count);
    WriteBlanks(f, c.count);
    model.Put(text);
    model.Put(std::string(static_cast<std::size_t>(c.count), ' '));
    ExpectModel(f);
  }
}

}  // namespace
}  // namespace randtable
