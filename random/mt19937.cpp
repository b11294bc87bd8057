#include "random/mt19937.h"

namespace randtable {
namespace {

constexpr std::uint32_t SeedMultiplier = 1812433253U;

// Fills the state from the seed s.
void SeedMT19937(MTStateBlock& mt, std::uint32_t s) {
  mt[0] = s;
  for (std::int32_t i = 1; i < MTStateSize; ++i) {
    mt[i] = SeedMultiplier * (mt[i - 1] ^ (mt[i - 1] >> 30)) + static_cast<std::uint32_t>(i);
  }
}

}  // namespace

std::uint32_t MT19937::SeedWord = 0;
std::uint32_t MT19937::SeededWord = 0;
std::int32_t MT19937::OutputIndex = MT19937::NotSeeded;
alignas(MTStateAlignment) MTStateBlock MT19937::StateWords = {};

// Processors without a vector unit in their baseline twist in their plain registers: two words at
// a time where they are 64 bits wide, else one; the others as the compiler vectorises the twist
// for their unit.
#if defined(__SSE2__) || defined(__ARM_NEON) || defined(__VSX__)
void MT19937::Twist(MTStateBlock& words) { TwistInPlace(words); }
#elif __SIZEOF_POINTER__ == 8
void MT19937::Twist(MTStateBlock& words) { TwistInPairs(words); }
#else
void MT19937::Twist(MTStateBlock& words) { TwistInWords(words); }
#endif

void MT19937::StartBlock(Twister twist) {
  if (SeedWord != SeededWord || OutputIndex == NotSeeded) {
    SeedMT19937(StateWords, SeedWord);
    SeedWord = ~SeedWord;
    SeededWord = SeedWord;
  }
  twist(StateWords);
  OutputIndex = 0;
}

void ResetGenerator() {
  MT19937::SeedWord = 0;
  MT19937::SeededWord = 0;
  MT19937::OutputIndex = MT19937::NotSeeded;
  for (std::uint32_t& word : MT19937::StateWords) word = 0;
}

}  // namespace randtable
