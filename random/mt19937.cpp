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
constexpr std::int32_t NotSeeded = N + 1;

[[gnu::always_inline]] inline std::uint32_t Twisted(std::uint32_t word, std::uint32_t next,
                                                    std::uint32_t middle) {
  const std::uint32_t y = (word & UpperMask) | (next & LowerMask);
  // MatrixA where y is odd, as a mask so that the loops below vectorise.
  return middle ^ (y >> 1) ^ (MatrixA & (0U - (y & 1U)));
}

// Steps `from` to `to` of a twist; `ahead` is the distance from a step's word to the one it takes
// as `middle`.
[[gnu::always_inline]] inline void TwistSteps(std::int32_t from, std::int32_t to,
                                              std::int32_t ahead) {
  for (std::int32_t kk = from; kk < to; ++kk) {
    StateWords[kk] = Twisted(StateWords[kk], StateWords[kk + 1], StateWords[kk + ahead]);
  }
}

// A new block in place: the later steps read words the earlier ones have already replaced. The
// long runs take a multiple of eight steps, so that they vectorise.
[[gnu::always_inline]] inline void TwistBlock() {
  constexpr std::int32_t Lanes = 8;
  constexpr std::int32_t FirstRun = (N - M) / Lanes * Lanes;
  constexpr std::int32_t SecondRun = N - M + (M - 1) / Lanes * Lanes;
  TwistSteps(0, FirstRun, M);
  TwistSteps(FirstRun, N - M, M);
  TwistSteps(N - M, SecondRun, M - N);
  TwistSteps(SecondRun, N - 1, M - N);
  StateWords[N - 1] = Twisted(StateWords[N - 1], StateWords[0], StateWords[M - 1]);
}

void TwistPortable() { TwistBlock(); }

// On x86-64 the twist is also built for 256-bit vectors; the processor's record chooses.
#if defined(__x86_64__)
[[gnu::target("avx2")]] void TwistWide() { TwistBlock(); }
#else
void TwistWide() { TwistBlock(); }
#endif

// The C library's record of the processor chooses, at no cost worth keeping the answer for: a
// twist comes once every 624 words.
void Twist() {
  if (platform::HasWideVectors()) {
    TwistWide();
  } else {
    TwistPortable();
  }
}

}  // namespace

std::uint32_t SeedWord = 0;
std::uint32_t SeededWord = 0;
std::int32_t OutputIndex = NotSeeded;
std::uint32_t StateWords[MTStateSize] = {};

namespace {

// Fills the state from the seed s.
void SeedMT19937(std::uint32_t s) {
  StateWords[0] = s;
  for (std::int32_t i = 1; i < N; ++i) {
    StateWords[i] = SeedMultiplier * (StateWords[i - 1] ^ (StateWords[i - 1] >> 30)) +
                    static_cast<std::uint32_t>(i);
  }
  OutputIndex = N;
}

}  // namespace

void StoreSeed(std::uint32_t seed) { SeedWord = seed; }

void ResetGenerator() {
  SeedWord = 0;
  SeededWord = 0;
  OutputIndex = NotSeeded;
  for (std::uint32_t& word : StateWords) word = 0;
}

void StartMT19937Block() {
  if (SeedWord != SeededWord) OutputIndex = NotSeeded;
  if (OutputIndex == NotSeeded) {
    SeedMT19937(SeedWord);
    SeedWord = ~SeedWord;
    SeededWord = SeedWord;
  }
  Twist();
  OutputIndex = 0;
}

}  // namespace randtable
