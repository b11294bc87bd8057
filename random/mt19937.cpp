#include "random/mt19937.h"

#include "platform/platform.h"

namespace randtable {
namespace {

constexpr std::int32_t N = MTStateSize;
constexpr std::int32_t M = 397;
constexpr std::uint32_t UpperMask = 0x80000000U;
constexpr std::uint32_t LowerMask = 0x7FFFFFFFU;
// The twist matrix's last row, added where the twisted word is odd.
constexpr std::uint32_t MatrixA = 0x9908B0DFU;
constexpr std::uint32_t SeedMultiplier = 1812433253U;

using StateBlock = std::uint32_t[N];

[[gnu::always_inline]] inline std::uint32_t Twisted(std::uint32_t word, std::uint32_t next,
                                                    std::uint32_t middle) {
  const std::uint32_t y = (word & UpperMask) | (next & LowerMask);
  // MatrixA where y is odd, as a mask so that the loops below vectorise.
  return middle ^ (y >> 1) ^ (MatrixA & (0U - (y & 1U)));
}

// Steps `from` to `to` of a twist; `ahead` is the distance from a step's word to the one it takes
// as `middle`.
[[gnu::always_inline]] inline void TwistSteps(StateBlock& mt, std::int32_t from, std::int32_t to,
                                              std::int32_t ahead) {
  for (std::int32_t kk = from; kk < to; ++kk) {
    mt[kk] = Twisted(mt[kk], mt[kk + 1], mt[kk + ahead]);
  }
}

// A new block in place: the later steps read words the earlier ones have already replaced. The
// long runs take a multiple of eight steps, so that they vectorise.
[[gnu::always_inline]] inline void TwistBlock(StateBlock& mt) {
  constexpr std::int32_t Lanes = 8;
  constexpr std::int32_t FirstRun = (N - M) / Lanes * Lanes;
  constexpr std::int32_t SecondRun = N - M + (M - 1) / Lanes * Lanes;
  TwistSteps(mt, 0, FirstRun, M);
  TwistSteps(mt, FirstRun, N - M, M);
  TwistSteps(mt, N - M, SecondRun, M - N);
  TwistSteps(mt, SecondRun, N - 1, M - N);
  mt[N - 1] = Twisted(mt[N - 1], mt[0], mt[M - 1]);
}

void TwistPortable(StateBlock& mt) { TwistBlock(mt); }

#if defined(__x86_64__)
// On x86-64 the twist is also built for 256-bit vectors (elsewhere the processor's record never
// reports them).
[[gnu::target("avx2")]] void TwistWide(StateBlock& mt) { TwistBlock(mt); }
#endif

// The C library's record of the processor chooses, at no cost worth keeping the answer for: a
// twist comes once every 624 words.
void Twist(StateBlock& mt) {
#if defined(__x86_64__)
  if (platform::HasWideVectors()) {
    TwistWide(mt);
    return;
  }
#endif
  TwistPortable(mt);
}

// Fills the state from the seed s.
void SeedMT19937(StateBlock& mt, std::uint32_t s) {
  mt[0] = s;
  for (std::int32_t i = 1; i < N; ++i) {
    mt[i] = SeedMultiplier * (mt[i - 1] ^ (mt[i - 1] >> 30)) + static_cast<std::uint32_t>(i);
  }
}

}  // namespace

std::uint32_t MT19937::SeedWord = 0;
std::uint32_t MT19937::SeededWord = 0;
std::int32_t MT19937::OutputIndex = MT19937::NotSeeded;
std::uint32_t MT19937::StateWords[MTStateSize] = {};

void MT19937::StartBlock() {
  if (SeedWord != SeededWord || OutputIndex == NotSeeded) {
    SeedMT19937(StateWords, SeedWord);
    SeedWord = ~SeedWord;
    SeededWord = SeedWord;
  }
  Twist(StateWords);
  OutputIndex = 0;
}

void ResetGenerator() {
  MT19937::SeedWord = 0;
  MT19937::SeededWord = 0;
  MT19937::OutputIndex = MT19937::NotSeeded;
  for (std::uint32_t& word : MT19937::StateWords) word = 0;
}

}  // namespace randtable
