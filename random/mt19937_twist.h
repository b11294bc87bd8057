// The MT19937 twist, which makes a new block of state words from the last: written once and always
// inlined, so that each build of it (the generator's own, and those that the number table's block
// paths make for their vector units) is compiled for the processor its caller is built for; and
// the same twist two words at a time in 64-bit registers, for processors that have them but no
// vector unit for the other.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace randtable {

inline constexpr std::int32_t MTStateSize = 624;

using MTStateBlock = std::uint32_t[MTStateSize];

// The alignment of a block that is twisted two words at a time (TwistInPairs).
inline constexpr std::size_t MTStateAlignment = 8;

namespace mt19937_twist_detail {

constexpr std::int32_t N = MTStateSize;
constexpr std::int32_t M = 397;
constexpr std::uint32_t UpperMask = 0x80000000U;
constexpr std::uint32_t LowerMask = 0x7FFFFFFFU;
// The twist matrix's last row, added where the twisted word is odd.
constexpr std::uint32_t MatrixA = 0x9908B0DFU;

[[gnu::always_inline]] inline std::uint32_t Twisted(std::uint32_t word, std::uint32_t next,
                                                    std::uint32_t middle) {
  const std::uint32_t y = (word & UpperMask) | (next & LowerMask);
  // MatrixA where y is odd, as a mask so that the loops below vectorise.
  return middle ^ (y >> 1) ^ (MatrixA & (0U - (y & 1U)));
}

// Steps `from` to `to` of a twist; `ahead` is the distance from a step's word to the one it takes
// as `middle`.
[[gnu::always_inline]] inline void TwistSteps(MTStateBlock& mt, std::int32_t from, std::int32_t to,
                                              std::int32_t ahead) {
  for (std::int32_t kk = from; kk < to; ++kk) {
    mt[kk] = Twisted(mt[kk], mt[kk + 1], mt[kk + ahead]);
  }
}

// Two state words as one 64-bit value, as memory holds them: the first in the low half on a
// little-endian processor, in the high half on a big-endian one.
[[gnu::always_inline]] inline std::uint64_t PairAt(const std::uint32_t* words) {
  std::uint64_t pair;
  std::memcpy(&pair, words, sizeof pair);
  return pair;
}

[[gnu::always_inline]] inline void PutPair(std::uint32_t* words, std::uint64_t pair) {
  std::memcpy(words, &pair, sizeof pair);
}

// The pair one word later (the second word of `pair` and the first of `next`), from two pairs
// at even places, which every processor loads as one.
[[gnu::always_inline]] inline std::uint64_t PairAfter(std::uint64_t pair, std::uint64_t next) {
  if constexpr (std::endian::native == std::endian::little) {
    return (pair >> 32U) | (next << 32U);
  } else {
    return (pair << 32U) | (next >> 32U);
  }
}

// A 32-bit constant in both halves.
constexpr std::uint64_t BothHalves(std::uint32_t value) {
  return (std::uint64_t{value} << 32U) | value;
}

// Twisted for both words of a pair: `next` is the pair one word later, `middle` the pair of
// their middle words. The low bit of each half times MatrixA is below 2^32: it carries into
// nothing.
[[gnu::always_inline]] inline std::uint64_t TwistedPair(std::uint64_t pair, std::uint64_t next,
                                                        std::uint64_t middle) {
  const std::uint64_t y = (pair & BothHalves(UpperMask)) | (next & BothHalves(LowerMask));
  return middle ^ ((y >> 1U) & BothHalves(LowerMask)) ^ ((y & BothHalves(1U)) * MatrixA);
}

// Steps `from` to `to` (even, `to` - `from` a multiple of 2) two at a time; `ahead` (odd) is the
// distance from a step's word to the one it takes as `middle`. Each pair is loaded once: the
// loop carries the next pair of the words and of the middle words.
[[gnu::always_inline]] inline void TwistPairs(MTStateBlock& block, std::int32_t from,
                                              std::int32_t to, std::int32_t ahead) {
  auto* const mt = static_cast<std::uint32_t*>(__builtin_assume_aligned(block, MTStateAlignment));
  std::uint64_t pair = PairAt(mt + from);
  std::uint64_t middleBefore = PairAt(mt + from + ahead - 1);
#pragma GCC unroll 2
  for (std::int32_t kk = from; kk < to; kk += 2) {
    const std::uint64_t next = PairAt(mt + kk + 2);
    const std::uint64_t middleAfter = PairAt(mt + kk + ahead + 1);
    PutPair(mt + kk,
            TwistedPair(pair, PairAfter(pair, next), PairAfter(middleBefore, middleAfter)));
    pair = next;
    middleBefore = middleAfter;
  }
}

// Steps `from` to `to` one word at a time in plain registers: each step's next word is the
// following step's word, kept in a register, and the matrix term is the next word's low bit times
// MatrixA (the low bit of y is the next word's), which a processor without a vector unit takes in
// fewer instructions than a mask.
[[gnu::always_inline]] inline void TwistWords(MTStateBlock& mt, std::int32_t from, std::int32_t to,
                                              std::int32_t ahead) {
  std::uint32_t word = mt[from];
#pragma GCC unroll 2
  for (std::int32_t kk = from; kk < to; ++kk) {
    const std::uint32_t next = mt[kk + 1];
    const std::uint32_t y = next ^ ((word ^ next) & UpperMask);
    mt[kk] = mt[kk + ahead] ^ (y >> 1) ^ ((next & 1U) * MatrixA);
    word = next;
  }
}

}  // namespace mt19937_twist_detail

// A new block in place: the later steps read words the earlier ones have already replaced. The
// long runs take a multiple of eight steps, so that they vectorise.
[[gnu::always_inline]] inline void TwistInPlace(MTStateBlock& mt) {
  using namespace mt19937_twist_detail;  // NOLINT(google-build-using-namespace): the twist's own
  constexpr std::int32_t Lanes = 8;
  constexpr std::int32_t FirstRun = (N - M) / Lanes * Lanes;
  constexpr std::int32_t SecondRun = N - M + (M - 1) / Lanes * Lanes;
  TwistSteps(mt, 0, FirstRun, M);
  TwistSteps(mt, FirstRun, N - M, M);
  TwistSteps(mt, N - M, SecondRun, M - N);
  TwistSteps(mt, SecondRun, N - 1, M - N);
  mt[N - 1] = Twisted(mt[N - 1], mt[0], mt[M - 1]);
}

// The same block two words at a time in 64-bit registers, for a block aligned to
// MTStateAlignment. The pairs start at even places, so that every load and store of a pair is
// aligned; the words between the long runs go one at a time.
[[gnu::always_inline]] inline void TwistInPairs(MTStateBlock& mt) {
  using namespace mt19937_twist_detail;  // NOLINT(google-build-using-namespace): the twist's own
  static_assert(N % 2 == 0 && M % 2 == 1, "the pairs' places below");
  constexpr std::int32_t FirstRun = N - M - 1;  // 226: steps 0 to 225
  TwistPairs(mt, 0, FirstRun, M);
  TwistSteps(mt, FirstRun, N - M, M);
  TwistSteps(mt, N - M, N - M + 1, M - N);  // 227, the first to take a replaced word
  TwistPairs(mt, N - M + 1, N - 2, M - N);
  TwistSteps(mt, N - 2, N - 1, M - N);
  mt[N - 1] = Twisted(mt[N - 1], mt[0], mt[M - 1]);
}

// The same block one word at a time in plain registers, for a processor with neither a vector
// unit nor 64-bit registers.
[[gnu::always_inline]] inline void TwistInWords(MTStateBlock& mt) {
  using namespace mt19937_twist_detail;  // NOLINT(google-build-using-namespace): the twist's own
  TwistWords(mt, 0, N - M, M);
  TwistWords(mt, N - M, N - 1, M - N);
  mt[N - 1] = Twisted(mt[N - 1], mt[0], mt[M - 1]);
}

}  // namespace randtable
