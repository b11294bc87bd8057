// Every function here and in program/table_field.h that takes or returns lanes is inlined into
// the block loop: no vector crosses a call, so GCC's note that the vector calling convention
// differs between builds with and without wide vectors does not apply. (Clang takes the pragma
// as GCC does.)
#pragma GCC diagnostic ignored "-Wpsabi"

#include "program/number_blocks.h"

#include <array>
#include <bit>
#include <cstring>

#include "console/io_result.h"
#include "program/table_field.h"
#include "random/mt19937.h"

namespace randtable {
namespace {

constexpr std::int32_t Block = NumberBlockSize;
static_assert(TableFieldLongest + 2 <= FieldWordSize,
              "a field and a line end of up to 2 bytes fill at most a field word");

// A block's lanes: GCC's vector extension, which each processor's compiler turns into its own
// vector instructions, or into plain ones where it has none.
using Lanes = std::uint32_t __attribute__((vector_size(Block * sizeof(std::uint32_t))));
using SignedLanes = std::int32_t __attribute__((vector_size(sizeof(Lanes))));

// The constants of the block loop, in one read-only table: the field's, then the tempering's
// two masks.
constexpr auto BlockConstants = [] {
  std::array<std::uint32_t, std::size(TableFieldConstants) + 2> constants{};
  std::size_t k = 0;
  for (const std::uint32_t constant : TableFieldConstants) constants[k++] = constant;
  constants[k++] = TemperMaskB;
  constants[k] = TemperMaskC;
  return constants;
}();

// One of those constants in every lane.
template <std::uint32_t Constant>
[[gnu::always_inline]] inline Lanes Splat() {
  return table_field_detail::Splat<Lanes, BlockConstants, Constant>();
}

// A block's fields (with their line ends), ready to be put into the buffer: the FieldWords in
// `words`, 8 bytes each.
struct BlockFields {
  Lanes words[2];
  Lanes lengths;
  Lanes lineEndLengths;

  [[nodiscard]] FieldWord Word(std::int32_t k) const {
    FieldWord word;
    std::memcpy(&word,
                reinterpret_cast<const unsigned char*>(words) +
                    static_cast<std::ptrdiff_t>(k) * FieldWordSize,
                sizeof word);
    return word;
  }
};

// What stays fixed while the blocks run.
struct BlockSettings {
  std::uint32_t range;       // |Random's n| as the draw takes it: 0 to 65536
  std::uint32_t first;       // the lower limit
  std::uint32_t perLine;     // |count per line|: 1 to 32768
  std::uint32_t lineStep;    // Block modulo perLine: how far a block moves the column
  std::uint32_t lineEnd;     // the line end's bytes, byte k in bits 8k
  std::uint32_t lineLength;  // 1 or 2
};

// The high 32 bits of word * range for a range of at most 65536, in 32-bit products: the
// word's two halves times the range, the low one's carried into the high one's.
[[gnu::always_inline]] inline Lanes HighProduct(const Lanes& word, std::uint32_t range) {
  return ((word >> 16U) * range + (((word & Splat<0xFFFFU>()) * range) >> 16U)) >> 16U;
}

// Random(n) + lower of each word, as Random draws it: the high half of word * n, for n < 0 of
// word * (n + 1), which is minus the high half of word * |n + 1|, less one where the low half is
// not 0. The sum needs no cut to 16 bits, as the table's store makes: for limits of 16 bits it
// lies between the limits (from upper + 2 to lower - 1, or lower, for reversed ones).
template <bool Reversed>
[[gnu::always_inline]] inline Lanes Draw(const Lanes& word, const BlockSettings& s) {
  Lanes drawn = HighProduct(word, s.range);
  if constexpr (Reversed) {
    const Lanes lowNotZero = ~table_field_detail::BitsAs<Lanes>(word * s.range == 0U);
    drawn = lowNotZero - drawn;
  }
  return drawn + s.first;
}

// The fields of one block and a line end after each whose column is the last of its line. The
// columns advance by a block.
template <bool Reversed>
[[gnu::always_inline]] inline void FormatBlock(const BlockSettings& s, MT19937Run<Block>& words,
                                               Lanes& columns, BlockFields& out) {
  // The block's state words, tempered here into its output words.
  auto outputWords = words.NextStateWords<Lanes>();
  TemperInPlace(outputWords, Splat<TemperMaskB>(), Splat<TemperMaskC>());
  const Lanes values = Draw<Reversed>(outputWords, s);
  const auto lineEnds = table_field_detail::BitsAs<Lanes>(columns == s.perLine);
  const Lanes lineEndLengths = lineEnds & s.lineLength;
  const TableFieldText<Lanes> text =
      TableFieldOf<BlockConstants>(values, lineEnds & s.lineEnd, lineEndLengths);
  columns += s.lineStep;
  // Columns stay below 2^31, so that they compare as signed lanes, which every vector unit has.
  const auto perLine = static_cast<std::int32_t>(s.perLine);
  columns -= table_field_detail::BitsAs<Lanes>(table_field_detail::BitsAs<SignedLanes>(columns) >
                                               perLine) &
             s.perLine;
  // Each lane's low and high word side by side, so that each pair reads back as its FieldWord.
  Lanes firstHalf;
  Lanes secondHalf;
  if constexpr (std::endian::native == std::endian::little) {
    firstHalf = __builtin_shufflevector(text.low, text.high, 0, 8, 1, 9, 2, 10, 3, 11);
    secondHalf = __builtin_shufflevector(text.low, text.high, 4, 12, 5, 13, 6, 14, 7, 15);
  } else {
    firstHalf = __builtin_shufflevector(text.high, text.low, 0, 8, 1, 9, 2, 10, 3, 11);
    secondHalf = __builtin_shufflevector(text.high, text.low, 4, 12, 5, 13, 6, 14, 7, 15);
  }
  out.words[0] = firstHalf;
  out.words[1] = secondHalf;
  out.lengths = text.length;
  out.lineEndLengths = lineEndLengths;
}

[[gnu::always_inline]] inline std::ptrdiff_t Length(const Lanes& lengths, std::int32_t k) {
  return static_cast<std::ptrdiff_t>(lengths[k]);
}

// After a failed write-out of a block: the statement that filled the buffer is the field or the
// line end that crosses its end, the last one of the block whose bytes from its end on reach
// back to the overflow's first. The buffer keeps that statement's bytes past the 256 and none
// after them, as the statement path leaves it, and the run stops at that number.
BlockRun FailedInBlock(BufferRun& buffer, const BlockFields& fields, std::int32_t position) {
  const std::ptrdiff_t overflow = buffer.Waiting();
  std::int32_t k = Block - 1;
  std::ptrdiff_t after = 0;  // the bytes of the fields after field k
  while (after + Length(fields.lengths, k) < overflow) {
    after += Length(fields.lengths, k);
    --k;
  }
  const std::ptrdiff_t kept = overflow - after;
  const std::ptrdiff_t lineEndLength = Length(fields.lineEndLengths, k);
  // The number's own write-out failed: its line end was never written.
  const bool numberFilled = kept > lineEndLength;
  buffer.KeepWaiting(numberFilled ? kept - lineEndLength : kept);
  return BlockRun{position + k + 1,
                  numberFilled ? FailedStatement::Number : FailedStatement::LineEnd};
}

// The blocks' loop over f, for one direction of the range.
template <bool Reversed>
[[gnu::always_inline]] inline BlockRun RunBlocks(TextChannel& f, const Answers& answers) {
  const std::int32_t n = RangeSize(answers);
  const std::int32_t perLine = answers.perLine;
  BlockSettings s{};
  s.range = static_cast<std::uint32_t>(n < 0 ? -(n + 1) : n);
  s.first = static_cast<std::uint32_t>(std::int32_t{answers.lower});
  s.perLine = static_cast<std::uint32_t>(perLine < 0 ? -perLine : perLine);
  s.lineStep = static_cast<std::uint32_t>(Block) % s.perLine;
  const ShortString<3>& lineEnd = LineEndOf(f);
  s.lineEnd = static_cast<std::uint32_t>(FieldWordOf(lineEnd.bytes, lineEnd.length));
  s.lineLength = lineEnd.length;
  // The column of each lane's number in the first block: 1 to perLine.
  Lanes columns;
  for (std::int32_t k = 0; k < Block; ++k) {
    columns[k] = static_cast<std::uint32_t>(k) % s.perLine + 1U;
  }
  BufferRun buffer(f);
  MT19937Run<Block> words;
  const std::int32_t count = answers.count;
  std::int32_t position = 0;
  BlockFields fields{};
  while (count - position >= Block) {
    FormatBlock<Reversed>(s, words, columns, fields);
    // The whole block goes in as one run. A block of at most 64 bytes holds at most one
    // write-out: made after it, it writes the same 256 bytes as the statement that filled the
    // buffer would have.
    position += Block;
    if (!buffer.PutRun<Block>([&](std::int32_t k) { return fields.Word(k); },
                              [&](std::int32_t k) { return Length(fields.lengths, k); }))
      continue;
    if (!buffer.WriteOut()) [[unlikely]]
      return FailedInBlock(buffer, fields, position - Block);
  }
  return BlockRun{position, FailedStatement::None};
}

BlockRun RunPortable(TextChannel& f, const Answers& answers) {
  return RangeSize(answers) < 0 ? RunBlocks<true>(f, answers) : RunBlocks<false>(f, answers);
}

#if defined(__x86_64__)
// On x86-64 the blocks are also built for 256-bit vectors, for processors that have them
// (elsewhere the processor's record never reports them, and no caller asks for them).
[[gnu::target("avx2")]] BlockRun RunWide(TextChannel& f, const Answers& answers) {
  return RangeSize(answers) < 0 ? RunBlocks<true>(f, answers) : RunBlocks<false>(f, answers);
}
#endif

}  // namespace

bool BlocksMayWrite(const TextChannel& f, std::int32_t perLine) {
  return TakesBufferRuns(f) && IoResult == 0 && perLine != 0 &&
         LineEndOf(f).length <= FieldWordSize - TableFieldLongest;
}

BlockRun WriteNumberBlocks(TextChannel& f, const Answers& answers, [[maybe_unused]] bool wide) {
#if defined(__x86_64__)
  if (wide) return RunWide(f, answers);
#endif
  return RunPortable(f, answers);
}

}  // namespace randtable
