#include "random/mt19937.h"

#include "platform/platform.h"

namespace randtable {
namespace {

constexpr std::int32_t N = MTStateSize;
constexpr std::int32_t M = 397;
constexpr std::uint32_t UpperMask = 0x80000000U;
constexpr std::uint32_t LowerMask = 0x7FFFFFFFU;
constexpr std::uint32_t mag01[2] = {0x00000000U, 0x9908B0DFU};
constexpr std::uint32_t SeedMultiplier = 1812433253U;
constexpr std::int32_t NotSeeded = N + 1;

// The state words.
std::uint32_t mt[MTStateSize] = {};

[[gnu::always_inline]] inline std::uint32_t Twisted(std::uint32_t word, std::uint32_t next,
                                                    std::uint32_t middle) {
  const std::uint32_t y = (word & UpperMask) | (next & LowerMask);
  // mag01[y & 1], as a mask so that the loops below vectorise.
  return middle ^ (y >> 1) ^ (mag01[1] & (0U - (y & 1U)));
}

// Steps `from` to `to` of a twist, each followed by the tempering of its new word; `ahead` is the
// distance from a step's word to the one it takes as `middle`.
[[gnu::always_inline]] inline void TwistSteps(std::int32_t from, std::int32_t to,
                                              std::int32_t ahead) {
  for (std::int32_t kk = from; kk < to; ++kk) {
    mt[kk] = Twisted(mt[kk], mt[kk + 1], mt[kk + ahead]);
    mtOutput[kk] = TemperMT19937(mt[kk]);
  }
}

// A new block in place, and its output words: the later steps read words the earlier ones have
// already replaced. The long runs take a multiple of eight steps, so that they vectorise.
[[gnu::always_inline]] inline void TwistBlock() {
  constexpr std::int32_t Lanes = 8;
  constexpr std::int32_t FirstRun = (N - M) / Lanes * Lanes;
  constexpr std::int32_t SecondRun = N - M + (M - 1) / Lanes * Lanes;
  TwistSteps(0, FirstRun, M);
  TwistSteps(FirstRun, N - M, M);
  TwistSteps(N - M, SecondRun, M - N);
  TwistSteps(SecondRun, N - 1, M - N);
  mt[N - 1] = Twisted(mt[N - 1], mt[0], mt[M - 1]);
  mtOutput[N - 1] = TemperMT19937(mt[N - 1]);
}

void TwistPortable() { TwistBlock(); }

// On x86-64 the twist is also built for 256-bit vectors; the processor's record chooses.
#if defined(__x86_64__)
[[gnu::target("avx2")]] void TwistWide() { TwistBlock(); }
#else
void TwistWide() { TwistBlock(); }
#endif

enum class TwistBuild : std::uint8_t { Unchosen, Portable, Wide };
TwistBuild twistBuild = TwistBuild::Unchosen;

void Twist() {
  if (twistBuild == TwistBuild::Unchosen) [[unlikely]]
    twistBuild = platform::SysHasWideVectors() ? TwistBuild::Wide : TwistBuild::Portable;
  if (twistBuild == TwistBuild::Wide) {
    TwistWide();
  } else {
    TwistPortable();
  }
}

}  // namespace

std::uint32_t RandSeed = 0;
std::uint32_t OldRandSeed = 0;
std::int32_t mti = NotSeeded;
std::uint32_t mtOutput[MTStateSize] = {};

namespace {

// Fills the state from the seed s.
void sgenrand_MT19937(std::uint32_t s) {
  mt[0] = s;
  for (std::int32_t i = 1; i < N; ++i) {
    mt[i] = SeedMultiplier * (mt[i - 1] ^ (mt[i - 1] >> 30)) + static_cast<std::uint32_t>(i);
  }
  mti = N;
}

}  // namespace

void StoreSeed(std::uint32_t seed) { RandSeed = seed; }

void ResetGenerator() {
  RandSeed = 0;
  OldRandSeed = 0;
  mti = NotSeeded;
  for (std::uint32_t& word : mt) word = 0;
  for (std::uint32_t& word : mtOutput) word = 0;
}

void genrand_MT19937_NewBlock() {
  if (RandSeed != OldRandSeed) mti = NotSeeded;
  if (mti == NotSeeded) {
    sgenrand_MT19937(RandSeed);
    RandSeed = ~RandSeed;
    OldRandSeed = RandSeed;
  }
  Twist();
  mti = 0;
}

}  // namespace randtable
