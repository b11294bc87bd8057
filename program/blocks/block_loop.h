// The block loop that every block path runs, written once: the generator's state words a block
// at a time, the fields of a block's numbers stored straight into the channel's buffer, a line end
// after each number whose column is the last of its line, and the buffer written out where the
// statement path writes it out. A vector path (Lanes a vector of lanes.h) makes the fields of a
// vector of numbers at a time with the formula of lane_field.h; the scalar path (Lanes
// std::uint32_t) makes them one number at a time with the decimal text of scalar_field.h. Only
// number_blocks.cpp includes it, and builds it once for each path.
#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "console/io_result.h"
#include "console/text_channel.h"
#include "program/answers.h"
#include "program/blocks/lane_field.h"
#include "program/blocks/number_blocks.h"
#include "program/blocks/scalar_field.h"
#include "random/mt19937.h"

namespace randtable::blocks {

inline constexpr std::int32_t Block = NumberBlockSize;

static_assert(Block * (TableFieldLongest + 2) <= SpareBufferBytes,
              "a block's fields and line ends fit the spare bytes past a buffer's 256");

// The constants of the vector paths, in one read-only table: the field's, then the tempering's
// two masks.
constexpr auto BlockConstants = [] {
  std::array<std::uint32_t, std::size(TableFieldConstants) + 2> constants{};
  std::size_t k = 0;
  for (const std::uint32_t constant : TableFieldConstants) constants[k++] = constant;
  constants[k++] = TemperMaskB;
  constants[k] = TemperMaskC;
  return constants;
}();

// What stays fixed while the blocks run.
struct BlockSettings {
  std::int32_t n;            // Random's n
  std::uint32_t range;       // |Random's n| as the vector draw takes it: 0 to 65536
  std::int32_t first;        // the lower limit
  std::uint32_t perLine;     // |count per line|: 1 to 32768
  std::uint32_t lineStep;    // Block modulo perLine: how far a block moves a lane's column
  std::uint32_t lineEnd;     // the line end's bytes, byte k in bits 8k
  std::uint32_t lineLength;  // 1 or 2
};

inline BlockSettings SettingsOf(const TextChannel& f, const Answers& answers) {
  const std::int32_t n = RangeSize(answers);
  const std::int32_t perLine = answers.perLine;
  BlockSettings s{};
  s.n = n;
  s.range = static_cast<std::uint32_t>(n < 0 ? -(n + 1) : n);
  s.first = answers.lower;
  s.perLine = static_cast<std::uint32_t>(perLine < 0 ? -perLine : perLine);
  s.lineStep = static_cast<std::uint32_t>(Block) % s.perLine;
  const ShortString<3>& lineEnd = LineEndOf(f);
  for (std::int32_t k = lineEnd.length - 1; k >= 0; --k)
    s.lineEnd = (s.lineEnd << 8U) | static_cast<std::uint8_t>(lineEnd.bytes[k]);
  s.lineLength = lineEnd.length;
  return s;
}

// The lengths of a group of fields, each with its line end, and of their line ends: what a
// failed write-out needs to find its statement.
template <class Lanes>
struct GroupLengths {
  Lanes fields;
  Lanes lineEnds;
};

template <class Lanes>
[[gnu::always_inline]] inline std::int32_t LaneOf(const Lanes& lanes, std::int32_t k) {
  if constexpr (std::is_integral_v<Lanes>) {
    return static_cast<std::int32_t>(lanes);
  } else {
    return static_cast<std::int32_t>(lanes[k]);
  }
}

// The number of lanes: 1 for the scalar path.
template <class Lanes>
constexpr std::int32_t LanesIn() {
  if constexpr (std::is_integral_v<Lanes>) {
    return 1;
  } else {
    return LaneCount<Lanes>;
  }
}

// A vector of numbers: tempers the state words, draws, makes the fields with their line ends,
// stores them at `at` and advances it, and moves the columns on by a block.
template <class Lanes, bool Reversed>
[[gnu::always_inline]] inline GroupLengths<Lanes> PutVectorGroup(const BlockSettings& s,
                                                                 const std::uint32_t* stateWords,
                                                                 Lanes& columns,
                                                                 std::uint8_t*& at) {
  Lanes words;
  std::memcpy(&words, stateWords, sizeof words);
  TemperInPlace(words, Splat<Lanes, BlockConstants, TemperMaskB>(),
                Splat<Lanes, BlockConstants, TemperMaskC>());
  // Random(n) + lower of each word, as Random draws it: the high half of word * n, for n < 0 of
  // word * (n + 1), which is minus the high half of word * |n + 1|, less one where the low half
  // is not 0. The sum needs no cut to 16 bits, as the table's store makes: for limits of 16 bits
  // it lies between the limits (from upper + 2 to lower - 1, or lower, for reversed ones).
  const LaneProducts<Lanes> product = Products(words, Lanes{} + s.range);
  Lanes drawn = product.high;
  if constexpr (Reversed) drawn = ~BitsAs<Lanes>(product.low == 0U) - drawn;
  const Lanes values = drawn + static_cast<std::uint32_t>(s.first);
  const auto lineEnds = BitsAs<Lanes>(columns == s.perLine);
  const Lanes lineEndLengths = lineEnds & s.lineLength;
  const auto text = TableFieldOf<BlockConstants>(values, lineEnds & s.lineEnd, lineEndLengths);
  // Columns stay below 2^31, so that they compare as signed lanes, which every vector unit has.
  columns += s.lineStep;
  columns -= Above(columns, Lanes{} + s.perLine) & s.perLine;
  // Each lane's low and high word side by side, so that each pair is the field's 8 bytes in
  // order (the vector paths are built for little-endian processors only).
  const LanePairs<Lanes> pairs = Interleave(text.low, text.high);
  // Each field's word and its length, as the compiler best takes them from the vectors.
  constexpr std::int32_t Count = LaneCount<Lanes>;
  std::uint64_t fields[Count];
  std::uint32_t lengths[Count];
  std::memcpy(fields, &pairs.first, sizeof pairs.first);
  std::memcpy(fields + Count / 2, &pairs.second, sizeof pairs.second);
  std::memcpy(lengths, &text.length, sizeof lengths);
  std::uint8_t* const base = at;
  std::uint32_t offset = 0;
#pragma GCC unroll 8
  for (std::int32_t k = 0; k < Count; ++k) {
    std::memcpy(base + offset, &fields[PairOrder<Lanes>(k)], sizeof fields[0]);
    offset += lengths[k];
  }
  at = base + offset;
  return {text.length, lineEndLengths};
}

// One number: its field and, where its column is the last of its line, the line end.
[[gnu::always_inline]] inline GroupLengths<std::uint32_t> PutScalarNumber(const BlockSettings& s,
                                                                          std::uint32_t stateWord,
                                                                          std::uint32_t& column,
                                                                          std::uint8_t*& at) {
  const std::int32_t value = ScaledWord(TemperMT19937(stateWord), s.n) + s.first;
  std::uint8_t* const end = PutScalarField(at, value);
  const bool lineEnd = column == s.perLine;
  column = lineEnd ? 1U : column + 1U;
  // The line end's two bytes (the second 0 for a line end of one), stored byte by byte as the
  // field's are; they count only where the line ends.
  end[0] = static_cast<std::uint8_t>(s.lineEnd);
  end[1] = static_cast<std::uint8_t>(s.lineEnd >> 8U);
  const std::uint32_t lineEndLength = lineEnd ? s.lineLength : 0U;
  const auto fieldLength = static_cast<std::uint32_t>(end - at) + lineEndLength;
  at = end + lineEndLength;
  return {fieldLength, lineEndLength};
}

// After a failed write-out in a group: the statement that filled the buffer is the field or the
// line end that crosses its end, the last one of the group whose bytes from its end on reach
// back to the overflow's first. The buffer keeps that statement's bytes past the 256 and none
// after them, as the statement path leaves it, and the run stops at that number.
template <class Lanes>
BlockRun FailedInGroup(TextChannel& f, const GroupLengths<Lanes>& lengths,
                       std::int32_t groupPosition) {
  const std::int32_t overflow = f.Waiting();
  std::int32_t k = LanesIn<Lanes>() - 1;
  std::int32_t after = 0;  // the bytes of the fields after field k
  while (after + LaneOf(lengths.fields, k) < overflow) {
    after += LaneOf(lengths.fields, k);
    --k;
  }
  const std::int32_t kept = overflow - after;
  const std::int32_t lineEndLength = LaneOf(lengths.lineEnds, k);
  // The number's own write-out failed: its line end was never written.
  const bool numberFilled = kept > lineEndLength;
  f.KeepWaiting(numberFilled ? kept - lineEndLength : kept);
  return BlockRun{groupPosition + k + 1,
                  numberFilled ? FailedStatement::Number : FailedStatement::LineEnd};
}

// A block's numbers, group by group, stored at `at`, which advances; a group that passes the
// end of the buffer writes it out. Where a write-out fails, the failed statement's place (as
// FailedInGroup finds it); else FailedStatement::None.
template <class Lanes, bool Reversed>
[[gnu::always_inline]] inline BlockRun PutBlock(TextChannel& f, const BlockSettings& s,
                                                const std::uint32_t* words, Lanes* columns,
                                                std::uint8_t*& at, const std::uint8_t* limit,
                                                std::int32_t position) {
  constexpr std::int32_t Width = LanesIn<Lanes>();
  constexpr std::int32_t Groups = Block / Width;
#pragma GCC unroll 2
  for (std::int32_t g = 0; g < Groups; ++g) {
    GroupLengths<Lanes> lengths;
    if constexpr (std::is_integral_v<Lanes>) {
      lengths = PutScalarNumber(s, words[g], columns[0], at);
    } else {
      lengths = PutVectorGroup<Lanes, Reversed>(s, words + static_cast<std::ptrdiff_t>(g) * Width,
                                                columns[g], at);
    }
    if (at > limit) [[unlikely]] {
      at = f.Commit(at);
      if (IoResult != 0) return FailedInGroup(f, lengths, position + g * Width);
    }
  }
  return BlockRun{position, FailedStatement::None};
}

// The blocks' loop over f, with the path's twist. A vector path is built for each direction of
// the range (Reversed: a lower limit above the upper one); the scalar path's draw is Random's own.
template <class Lanes, bool Reversed>
[[gnu::always_inline]] inline BlockRun RunBlocks(TextChannel& f, const Answers& answers,
                                                 MT19937::Twister twist) {
  constexpr std::int32_t Width = LanesIn<Lanes>();
  constexpr std::int32_t Groups = Block / Width;
  static_assert(Groups * Width == Block, "a block is a whole number of groups");
  const BlockSettings s = SettingsOf(f, answers);
  // The column of each lane's number in the first block: 1 to perLine.
  Lanes columns[Groups];
  if constexpr (std::is_integral_v<Lanes>) {
    columns[0] = 1;
  } else {
    for (std::int32_t g = 0; g < Groups; ++g) {
      for (std::int32_t k = 0; k < Width; ++k)
        columns[g][k] = static_cast<std::uint32_t>(g * Width + k) % s.perLine + 1U;
    }
  }
  MT19937::StateRun<Block> run(twist);
  std::uint8_t* at = f.Reserve();
  const std::uint8_t* const limit = f.Limit();
  const std::int32_t count = answers.count;
  std::int32_t position = 0;
  while (count - position >= Block) {
    const std::uint32_t* const words = run.NextStateWords();
    // A group's fields and line ends of at most 64 bytes hold at most one write-out: made after
    // them, it writes the same 256 bytes as the statement that filled the buffer would have.
    const BlockRun failed = PutBlock<Lanes, Reversed>(f, s, words, columns, at, limit, position);
    if (failed.failed != FailedStatement::None) [[unlikely]]
      return failed;
    position += Block;
  }
  f.Commit(at);
  return BlockRun{position, FailedStatement::None};
}

}  // namespace randtable::blocks
