// The generator's twist for the vector block paths, a vector of state words at a time in the
// lanes of the path's unit (lanes.h), written out rather than left to the compiler's vectoriser:
// the same steps as MT19937's own (random/mt19937_twist.h), each vector of steps reading the
// words it needs before it writes its own, in the order that the twist's rules allow.
#pragma once

#include <cstdint>
#include <cstring>

#include "program/blocks/lanes.h"
#include "random/mt19937_twist.h"

namespace randtable::blocks {

// All ones in the lanes of x whose low bit is set: ARM's unit tests bits in one instruction; the
// others move the bit to the top and spread it with a signed shift.
template <class Lanes>
[[gnu::always_inline]] inline Lanes LowBitMask(const Lanes& x) {
  using Signed = typename LaneViews<Lanes>::Signed;
  if constexpr (IsX86) {
    return BitsAs<Lanes>(BitsAs<Signed>(x << 31U) >> 31);
  } else {
    return BitsAs<Lanes>((x & 1U) != 0U);
  }
}

// Twist steps at `at` to `at` + LaneCount - 1 at once: their words, the words after them and the
// middle words Ahead places on, all read before the steps' words are written.
template <class Lanes, std::int32_t Ahead>
[[gnu::always_inline]] inline void TwistLaneSteps(std::uint32_t* at) {
  Lanes word;
  Lanes next;
  Lanes middle;
  std::memcpy(&word, at, sizeof word);
  std::memcpy(&next, at + 1, sizeof next);
  std::memcpy(&middle, at + Ahead, sizeof middle);
  // Few values are live here: the constants stay in registers on every unit.
  const Lanes upper = Lanes{} + mt19937_twist_detail::UpperMask;
  const Lanes y = (word & upper) | (next & ~upper);
  const Lanes twisted = middle ^ (y >> 1U) ^ (LowBitMask(y) & mt19937_twist_detail::MatrixA);
  std::memcpy(at, &twisted, sizeof twisted);
}

// A new block in place, LaneCount steps at a time where they read no word that a step of the same
// vector writes; the steps left over one at a time.
template <class Lanes>
[[gnu::always_inline]] inline void TwistLanes(MTStateBlock& mt) {
  using namespace mt19937_twist_detail;  // NOLINT(google-build-using-namespace): the twist's own
  constexpr std::int32_t Width = LaneCount<Lanes>;
  // Steps 0 to N - M - 1 take their middle words from the old block, the later ones from the
  // new: each run of vectors stays on its side.
  constexpr std::int32_t FirstRun = (N - M) / Width * Width;
  constexpr std::int32_t SecondRun = N - M + (M - 1) / Width * Width;
  // One pointer steps through each run: every word is at a fixed distance from it.
#pragma GCC unroll 2
  for (std::uint32_t* at = mt; at < mt + FirstRun; at += Width) TwistLaneSteps<Lanes, M>(at);
  for (std::int32_t k = FirstRun; k < N - M; ++k) mt[k] = Twisted(mt[k], mt[k + 1], mt[k + M]);
#pragma GCC unroll 2
  for (std::uint32_t* at = mt + N - M; at < mt + SecondRun; at += Width)
    TwistLaneSteps<Lanes, M - N>(at);
  for (std::int32_t k = SecondRun; k < N - 1; ++k) mt[k] = Twisted(mt[k], mt[k + 1], mt[k + M - N]);
  mt[N - 1] = Twisted(mt[N - 1], mt[0], mt[M - 1]);
}

}  // namespace randtable::blocks
