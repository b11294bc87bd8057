// The block loop that every block path runs, written once: the generator's state words a block
// at a time, the fields of a block's numbers stored straight into the channel's buffer, a line end
// after each number whose column is the last of its line, and the buffer written out where the
// statement path writes it out, a run of RunSize numbers between two looks at the end of the
// buffer. A vector path (Lanes a vector of lanes.h) makes the fields of a group of numbers at a
// time, two vectors of state words, with the formula of lane_field.h; the scalar path (Lanes
// std::uint32_t) makes them one number at a time from the digit pairs of scalar_field.h. Only
// number_blocks.cpp includes it, and builds it once for each path and direction of the range.
#pragma once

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

// The numbers stored between two looks at the end of the buffer: their fields and line ends of at
// most 64 bytes hold at most one write-out, and made after them it writes the same 256 bytes as
// the statement that filled the buffer would have.
inline constexpr std::int32_t RunSize = NumberBlockSize;

static_assert(RunSize * (TableFieldLongest + 2) <= SpareBufferBytes,
              "a run's fields and line ends fit the spare bytes past a buffer's 256");

// The numbers of a block: a vector path's group, 8 (16-byte units) or 16 (AVX2), the scalar
// path's a run.
template <class Lanes>
constexpr std::int32_t BlockOf() {
  if constexpr (std::is_integral_v<Lanes>) {
    return RunSize;
  } else {
    return GroupSize<Lanes>;
  }
}

// The 32-bit constants of the vector paths, in one read-only table: the tempering's two masks.
inline constexpr std::uint32_t WordConstants[] = {TemperMaskB, TemperMaskC};

// The 16-bit ones: the field's.
inline constexpr auto& HalfConstants = TableFieldConstants;

// What stays fixed while the blocks run.
struct BlockSettings {
  std::int32_t n;              // Random's n
  std::uint32_t range;         // |n|, or |n + 1| for n < 0, as the blocks draw: 0 to 65536
  std::int32_t first;          // the lower limit
  std::uint32_t perLine;       // |count per line|: 1 to 32768
  std::uint32_t lineEnd;       // the line end's bytes, byte k in bits 8k
  std::uint32_t lineLength;    // 1 or 2
  std::uint32_t fieldLineEnd;  // the line end's bytes as the scalar path stores them (InOrder)
};

inline BlockSettings SettingsOf(const TextChannel& f, const Answers& answers) {
  const std::int32_t n = RangeSize(answers);
  const std::int32_t perLine = answers.perLine;
  BlockSettings s{};
  s.n = n;
  s.range = static_cast<std::uint32_t>(n < 0 ? -(n + 1) : n);
#if defined(__i386__)
  // Hidden from the compiler: knowing it equal to n (where n >= 0), 32-bit x86's GCC multiplied
  // by it as a signed 64-bit value, three instructions where one does.
  asm("" : "+r"(s.range));
#endif
  s.first = answers.lower;
  s.perLine = static_cast<std::uint32_t>(perLine < 0 ? -perLine : perLine);
  const ShortString<3>& lineEnd = LineEndOf(f);
  for (std::int32_t k = lineEnd.length - 1; k >= 0; --k)
    s.lineEnd = (s.lineEnd << 8U) | static_cast<std::uint8_t>(lineEnd.bytes[k]);
  s.lineLength = lineEnd.length;
  s.fieldLineEnd = InOrder(static_cast<std::uint8_t>(lineEnd.bytes[0]),
                           lineEnd.length > 1 ? static_cast<std::uint8_t>(lineEnd.bytes[1]) : 0U);
  return s;
}

// The lengths of a run's fields, each with its line end, and of their line ends: what a failed
// write-out needs to find its statement. Made only where a write-out failed.
struct RunLengths {
  std::int32_t count;
  std::uint16_t fields[RunSize];
  std::uint16_t lineEnds[RunSize];
};

// The columns of a vector path's numbers, a 16-bit lane each: the column from 0 on, plus 2^15, so
// that columns up to 65535 compare as signed lanes, which every vector unit has.
template <class Halves>
struct LaneColumns {
  Halves column;   // each lane's number's column
  Halves last;     // the last column of a line
  Halves perLine;  // |count per line|, modulo 2^16
  Halves step;     // how far a block moves a lane's column: the block modulo perLine
};

template <class Halves>
[[gnu::always_inline]] inline LaneColumns<Halves> FirstColumns(const BlockSettings& s) {
  constexpr std::int32_t Count = sizeof(Halves) / sizeof(std::uint16_t);
  constexpr std::uint16_t Bias = 0x8000U;
  LaneColumns<Halves> columns;
  for (std::int32_t k = 0; k < Count; ++k)
    columns.column[k] =
        static_cast<std::uint16_t>(static_cast<std::uint32_t>(k) % s.perLine ^ Bias);
  columns.last = Broadcast<Halves>(static_cast<std::uint16_t>((s.perLine - 1U) ^ Bias));
  columns.perLine = Broadcast<Halves>(static_cast<std::uint16_t>(s.perLine));
  columns.step =
      Broadcast<Halves>(static_cast<std::uint16_t>(static_cast<std::uint32_t>(Count) % s.perLine));
  return columns;
}

// The columns that a path keeps: the scalar path the count of numbers to the end of the line, its
// next number's included (1 to perLine).
template <class Lanes>
struct ColumnState {
  using Type = LaneColumns<HalvesOf<Lanes>>;
  [[gnu::always_inline]] static Type First(const BlockSettings& s) {
    return FirstColumns<HalvesOf<Lanes>>(s);
  }
};

template <>
struct ColumnState<std::uint32_t> {
  using Type = std::uint32_t;
  static Type First(const BlockSettings& s) { return s.perLine; }
};

// A vector path's group: each number's field and line end, in the 64-bit lanes of Interleaved,
// and their lengths.
template <class Lanes>
struct VectorGroup {
  NumberQuads<HalvesOf<Lanes>> fields;
  HalvesOf<Lanes> lengths;
  HalvesOf<Lanes> lineEndLengths;
  HalvesOf<Lanes> ends;  // each number's end from the start of its 64-bit lane's numbers
};

// A group of numbers from two vectors of state words: tempers them, draws, makes the fields with
// their line ends, and moves the columns on by a group.
template <class Lanes, bool Reversed>
[[gnu::always_inline]] inline void MakeVectorGroup(const BlockSettings& s,
                                                   const std::uint32_t* stateWords,
                                                   LaneColumns<HalvesOf<Lanes>>& columns,
                                                   VectorGroup<Lanes>& group) {
  using Halves = HalvesOf<Lanes>;
  const auto valuesOf = [&s](const std::uint32_t* at) __attribute__((always_inline)) {
    Lanes words;
    std::memcpy(&words, at, sizeof words);
    TemperInPlace(words, Splat<Lanes, WordConstants, TemperMaskB>(),
                  Splat<Lanes, WordConstants, TemperMaskC>());
    // Random(n) + lower of each word, as Random draws it: the high half of word * n, for n < 0
    // of word * (n + 1), which is minus the high half of word * |n + 1|, less one where the low
    // half is not 0. The sum is a 16-bit value: for limits of 16 bits it lies between the limits
    // (from upper + 2 to lower - 1, or lower, for reversed ones).
    const LaneProducts<Lanes> product = Products(words, Lanes{} + s.range);
    Lanes drawn = product.high;
    if constexpr (Reversed) drawn = ~BitsAs<Lanes>(product.low == 0U) - drawn;
    return drawn + static_cast<std::uint32_t>(s.first);
  };
  const Lanes values[2] = {valuesOf(stateWords), valuesOf(stateWords + LaneCount<Lanes>)};
  const FieldPieces<Halves> field = FieldPiecesOf<HalfConstants>(Narrowed(values[0], values[1]));
  using SignedHalves = typename LaneViews<Lanes>::SignedHalves;
  const auto lineEnds = BitsAs<Halves>(columns.column == columns.last);
  // A bitwise operation takes the 16-bit scalar into every lane as it is: no lane of it is lost.
  const Halves lineEndLengths = lineEnds & static_cast<std::uint16_t>(s.lineLength);
  const Halves trailer = lineEnds & static_cast<std::uint16_t>(s.lineEnd);
  columns.column += columns.step;
  columns.column -=
      BitsAs<Halves>(BitsAs<SignedHalves>(columns.column) > BitsAs<SignedHalves>(columns.last)) &
      columns.perLine;
  group.fields = Interleaved(field.head, field.middle, field.tail, trailer);
  const NumberQuads<Halves> skips = Interleaved(field.skipBits, Halves{}, Halves{}, Halves{});
#pragma GCC unroll 4
  for (std::int32_t k = 0; k < 4; ++k)
    group.fields.q[k] = ShiftedRight(group.fields.q[k], skips.q[k]);
  group.lengths = field.length + lineEndLengths;
  group.lineEndLengths = lineEndLengths;
  group.ends = QuadSums(group.lengths);
}

// Stores number First + K of a group at `base`, the start of its 64-bit lane's numbers, plus the
// lengths before it there.
template <std::int32_t First, std::int32_t K, class Lanes>
[[gnu::always_inline]] inline void PutVectorNumber(const VectorGroup<Lanes>& group,
                                                   std::uint8_t* base) {
  constexpr std::int32_t Number = First + K;
  constexpr QuadPlace Place = QuadPlaceOf(Number);
  if constexpr (K % 4 == 0) {
    PutLane<Place.lane>(base, group.fields.q[Place.vector]);
  } else {
    PutLane<Place.lane>(base + group.ends[Number - 1], group.fields.q[Place.vector]);
  }
}

// Stores the run of a group's numbers from First on at `at`, and advances it: each 64-bit lane of
// lengths' sums is the run's from its lane's first number on.
template <std::int32_t First, class Lanes>
[[gnu::always_inline]] inline void PutVectorRun(const VectorGroup<Lanes>& group,
                                                std::uint8_t*& at) {
  std::uint8_t* const start = at;
  std::uint8_t* const middle = start + group.ends[First + 3];
  PutVectorNumber<First, 0>(group, start);
  PutVectorNumber<First, 1>(group, start);
  PutVectorNumber<First, 2>(group, start);
  PutVectorNumber<First, 3>(group, start);
  PutVectorNumber<First, 4>(group, middle);
  PutVectorNumber<First, 5>(group, middle);
  PutVectorNumber<First, 6>(group, middle);
  PutVectorNumber<First, 7>(group, middle);
  at = middle + group.ends[First + RunSize - 1];
}

// After a failed write-out in a run of `count` numbers from `runPosition` on: the statement that
// filled the buffer is the field or the line end that crosses its end, the last one of the run
// whose bytes from its end on reach back to the overflow's first. The buffer keeps that
// statement's bytes past the 256 and none after them, as the statement path leaves it, and the
// blocks stop at that number.
[[gnu::cold]] inline BlockRun FailedInRun(TextChannel& f, const RunLengths& lengths,
                                          std::int32_t runPosition) {
  const std::int32_t overflow = f.Waiting();
  std::int32_t k = lengths.count - 1;
  std::int32_t after = 0;  // the bytes of the fields after field k
  while (after + lengths.fields[k] < overflow) {
    after += lengths.fields[k];
    --k;
  }
  const std::int32_t kept = overflow - after;
  const std::int32_t lineEndLength = lengths.lineEnds[k];
  // The number's own write-out failed: its line end was never written.
  const bool numberFilled = kept > lineEndLength;
  f.KeepWaiting(numberFilled ? kept - lineEndLength : kept);
  return BlockRun{runPosition + k + 1,
                  numberFilled ? FailedStatement::Number : FailedStatement::LineEnd};
}

// A vector path's block, a group, stored at `at`, which advances, a run at a time; a run that
// passes the end of the buffer writes it out. Where a write-out fails, the failed statement's
// place (as FailedInRun finds it); else FailedStatement::None.
template <std::int32_t First, class Lanes>
[[gnu::always_inline]] inline BlockRun PutVectorRuns(TextChannel& f,
                                                     const VectorGroup<Lanes>& group,
                                                     std::uint8_t*& at, const std::uint8_t* limit,
                                                     std::int32_t position) {
  PutVectorRun<First>(group, at);
  if (at > limit) [[unlikely]] {
    at = f.Commit(at);
    if (IoResult != 0) {
      RunLengths lengths{RunSize, {}, {}};
      for (std::int32_t k = 0; k < RunSize; ++k) {
        lengths.fields[k] = group.lengths[First + k];
        lengths.lineEnds[k] = group.lineEndLengths[First + k];
      }
      return FailedInRun(f, lengths, position + First);
    }
  }
  if constexpr (First + RunSize < GroupSize<Lanes>) {
    return PutVectorRuns<First + RunSize>(f, group, at, limit, position);
  } else {
    return BlockRun{position, FailedStatement::None};
  }
}

template <class Lanes, bool Reversed>
[[gnu::always_inline]] inline BlockRun PutVectorBlock(TextChannel& f, const BlockSettings& s,
                                                      const std::uint32_t* words,
                                                      LaneColumns<HalvesOf<Lanes>>& columns,
                                                      std::uint8_t*& at, const std::uint8_t* limit,
                                                      std::int32_t position) {
  VectorGroup<Lanes> group;
  MakeVectorGroup<Lanes, Reversed>(s, words, columns, group);
  return PutVectorRuns<0>(f, group, at, limit, position);
}

// The high 32 bits of word * factor. A 64-bit processor takes the word in the high half of a
// register and keeps the high half of its product with the factor: one multiplication, and no
// zero-extension of the word first.
[[gnu::always_inline]] inline std::uint32_t HighProduct(std::uint32_t word, std::uint32_t factor) {
#if defined(__SIZEOF_INT128__)
  __extension__ using Wide = unsigned __int128;
  return static_cast<std::uint32_t>((static_cast<Wide>(std::uint64_t{word} << 32U) * factor) >>
                                    64U);
#else
  return static_cast<std::uint32_t>((std::uint64_t{word} * factor) >> 32U);
#endif
}

// Random(n) + lower of a state word, for limits in order (not Reversed) as the high half of
// word * n.
template <bool Reversed>
[[gnu::always_inline]] inline std::int32_t ScalarValue(const BlockSettings& s, std::uint32_t word) {
  const std::uint32_t output = TemperMT19937(word);
  if constexpr (Reversed) {
    return ScaledWord(output, s.n) + s.first;
  } else {
    return static_cast<std::int32_t>(HighProduct(output, s.range)) + s.first;
  }
}

// The lengths of the scalar path's run of the state words `words`, whose first number had `left`
// numbers to the end of its line: made again after a failed write-out, so that the run keeps
// none.
template <bool Reversed>
[[gnu::cold]] RunLengths ScalarRunLengths(const BlockSettings& s, const std::uint32_t* words,
                                          std::uint32_t left) {
  RunLengths lengths{RunSize, {}, {}};
  for (std::int32_t k = 0; k < RunSize; ++k) {
    const std::uint32_t lineEnd = --left == 0 ? s.lineLength : 0U;
    if (left == 0) left = s.perLine;
    lengths.lineEnds[k] = static_cast<std::uint16_t>(lineEnd);
    lengths.fields[k] =
        static_cast<std::uint16_t>(ScalarFieldLength(ScalarValue<Reversed>(s, words[k])) + lineEnd);
  }
  return lengths;
}

// The scalar path's block, a run of numbers one at a time, then a look at the end of the buffer.
// `left` is the count of numbers to the end of the line, the next one's included.
template <bool Reversed>
[[gnu::always_inline]] inline BlockRun PutScalarBlock(TextChannel& f, const BlockSettings& s,
                                                      const std::uint32_t* words,
                                                      std::uint32_t& left, std::uint8_t*& at,
                                                      const std::uint8_t* limit,
                                                      std::int32_t position) {
  const std::uint32_t leftBefore = left;
  const auto put = [&s, &left, &at ](std::uint32_t word) __attribute__((always_inline)) {
    at = PutScalarField(at, ScalarValue<Reversed>(s, word));
    if (--left == 0) [[unlikely]] {
      left = s.perLine;
      at = PutScalarLineEnd(at, s.fieldLineEnd, s.lineLength);
    }
  };
  // Two numbers a turn: the loop's own instructions once for both.
  static_assert(RunSize % 2 == 0);
  for (const std::uint32_t* word = words; word != words + RunSize; word += 2) {
    put(word[0]);
    put(word[1]);
  }
  if (at > limit) [[unlikely]] {
    at = f.Commit(at);
    if (IoResult != 0) {
      return FailedInRun(f, ScalarRunLengths<Reversed>(s, words, leftBefore), position);
    }
  }
  return BlockRun{position, FailedStatement::None};
}

// The blocks' loop over f, with the path's twist. Each path is built for each direction of the
// range (Reversed: a lower limit above the upper one).
template <class Lanes, bool Reversed>
[[gnu::always_inline]] inline BlockRun RunBlocks(TextChannel& f, const Answers& answers,
                                                 MT19937::Twister twist) {
  constexpr std::int32_t Block = BlockOf<Lanes>();
  const BlockSettings s = SettingsOf(f, answers);
  typename ColumnState<Lanes>::Type columns = ColumnState<Lanes>::First(s);
  MT19937::StateRun<Block> run(twist);
  std::uint8_t* at = f.Reserve();
  const std::uint8_t* const limit = f.Limit();
  const std::int32_t count = answers.count;
  std::int32_t position = 0;
  while (count - position >= Block) {
    const std::uint32_t* const words = run.NextStateWords();
    BlockRun failed;
    if constexpr (std::is_integral_v<Lanes>) {
      failed = PutScalarBlock<Reversed>(f, s, words, columns, at, limit, position);
    } else {
      failed = PutVectorBlock<Lanes, Reversed>(f, s, words, columns, at, limit, position);
    }
    if (failed.failed != FailedStatement::None) [[unlikely]]
      return failed;
    position += Block;
  }
  f.Commit(at);
  return BlockRun{position, FailedStatement::None};
}

}  // namespace randtable::blocks
