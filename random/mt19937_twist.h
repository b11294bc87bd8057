// The MT19937 twist, which makes a new block of state words from the last: written once and always
// inlined, so that each build of it (the generator's own, and those that the number table's block
// paths make for their vector units) is compiled for the processor its caller is built for.
#pragma once

#include <cstdint>

namespace randtable {

inline constexpr std::int32_t MTStateSize = 624;

using MTStateBlock = std::uint32_t[MTStateSize];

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

}  // namespace randtable
