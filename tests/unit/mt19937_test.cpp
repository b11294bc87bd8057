// The generator against the standard library's MT19937, its seeding rules, and the bounded draw.
#include "random/mt19937.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <iterator>
#include <random>
#include <vector>

#include "tests/support/table_model.h"

namespace randtable {

// The generator's seeding record, which no caller of the program reads.
class MT19937TestAccess {
 public:
  static std::uint32_t SeededWord() { return MT19937::SeededWord; }
};

namespace {

// The state as the program has it at load: not seeded, seed word 0.
void Unload() { ResetGenerator(); }

std::vector<std::uint32_t> Draw(int count) {
  std::vector<std::uint32_t> words;
  words.reserve(static_cast<std::size_t>(count));
  for (int k = 0; k < count; ++k) words.push_back(MT19937::NextWord());
  return words;
}

std::vector<std::uint32_t> Reference(std::uint32_t seed, int count) {
  std::mt19937 reference(seed);
  std::vector<std::uint32_t> words;
  words.reserve(static_cast<std::size_t>(count));
  for (int k = 0; k < count; ++k) words.push_back(static_cast<std::uint32_t>(reference()));
  return words;
}

TEST(MT19937Test, OutputWordsAreThoseOfTheStandardGenerator) {
  // 1300 words cross the block boundaries after the 624th and the 1248th word.
  for (const std::uint32_t seed : {0U, 1U, 5489U, 0x12345678U, 0x7FFFFFFFU, 0xFFFFFFFFU}) {
    Unload();
    MT19937::StoreSeed(seed);
    EXPECT_EQ(Draw(1300), Reference(seed, 1300)) << "seed " << seed;
  }
}

TEST(MT19937Test, RunsOfStateWordsTemperedGiveTheWordsOfSingleDraws) {
  // A run from no seed, from the middle of a block and from a seed changed there, each across
  // the block boundaries, with single draws before it and after it.
  struct Start {
    std::uint32_t seed;
    int drawsBefore;
    std::uint32_t seedOfRun;  // stored after the draws before the run
  };
  for (const Start start : {Start{0, 0, 0}, Start{5489, 0, 5489}, Start{77, 3, 77},
                            Start{77, 620, 77}, Start{77, 3, 99}}) {
    Unload();
    if (start.seed != 0) MT19937::StoreSeed(start.seed);
    const std::vector<std::uint32_t> before = Draw(start.drawsBefore);
    if (start.seedOfRun != start.seed) MT19937::StoreSeed(start.seedOfRun);
    std::vector<std::uint32_t> words;
    {
      MT19937::StateRun<8> run(MT19937::Twist);
      for (int k = 0; k < 160; ++k) {
        const std::uint32_t* const next = run.NextStateWords();
        for (int w = 0; w < 8; ++w) words.push_back(TemperMT19937(next[w]));
      }
    }
    for (const std::uint32_t word : Draw(5)) words.push_back(word);
    // A changed seed starts its sequence afresh; the same one goes on after the draws before.
    const int skipped = start.seedOfRun == start.seed ? start.drawsBefore : 0;
    std::vector<std::uint32_t> expected = Reference(start.seedOfRun, skipped + 1285);
    expected.erase(expected.begin(), expected.begin() + skipped);
    EXPECT_EQ(before, Reference(start.seed, start.drawsBefore));
    EXPECT_EQ(words, expected) << "seed " << start.seed << ", " << start.drawsBefore
                               << " draws before, then seed " << start.seedOfRun;
  }
}

TEST(MT19937Test, EveryFormOfTheTwistMakesTheSameBlocks) {
  // Blocks of the standard generator's words, each twisted three times each way.
  std::mt19937 source(2024);
  for (int block = 0; block < 4; ++block) {
    alignas(MTStateAlignment) MTStateBlock inPlace;
    alignas(MTStateAlignment) MTStateBlock inPairs;
    alignas(MTStateAlignment) MTStateBlock inWords;
    for (std::uint32_t& word : inPlace) word = static_cast<std::uint32_t>(source());
    std::copy(std::begin(inPlace), std::end(inPlace), std::begin(inPairs));
    std::copy(std::begin(inPlace), std::end(inPlace), std::begin(inWords));
    for (int twist = 1; twist <= 3; ++twist) {
      TwistInPlace(inPlace);
      TwistInPairs(inPairs);
      TwistInWords(inWords);
      EXPECT_TRUE(std::equal(std::begin(inPlace), std::end(inPlace), std::begin(inPairs)))
          << "in pairs: block " << block << ", twist " << twist;
      EXPECT_TRUE(std::equal(std::begin(inPlace), std::end(inPlace), std::begin(inWords)))
          << "in words: block " << block << ", twist " << twist;
    }
  }
}

TEST(MT19937Test, AfterSeedingRandSeedHoldsTheComplement) {
  Unload();
  MT19937::StoreSeed(1000);
  MT19937::NextWord();
  EXPECT_EQ(MT19937::CurrentSeedWord(), ~1000U);
  EXPECT_EQ(MT19937TestAccess::SeededWord(), ~1000U);
}

TEST(MT19937Test, FirstDrawWithoutSeedSeedsFromZero) {
  Unload();
  EXPECT_EQ(Draw(3), Reference(0, 3));
}

TEST(MT19937Test, StoringTheSameSeedAgainRestartsTheSequence) {
  Unload();
  MT19937::StoreSeed(42);
  const std::vector<std::uint32_t> first = Draw(10);
  MT19937::StoreSeed(42);
  EXPECT_EQ(Draw(10), first);
  // Storing what the seed word already holds changes nothing: the sequence goes on.
  MT19937::StoreSeed(~42U);
  const std::vector<std::uint32_t> reference = Reference(42, 15);
  EXPECT_EQ(Draw(5), std::vector<std::uint32_t>(reference.begin() + 10, reference.end()));
}

TEST(MT19937Test, NewSeedInTheMiddleOfABlockRestartsAtOnce) {
  Unload();
  MT19937::StoreSeed(7);
  Draw(100);
  MT19937::StoreSeed(8);
  EXPECT_EQ(Draw(700), Reference(8, 700));
}

TEST(RandomTest, ScalesOneOutputWordByMultiplyHigh) {
  struct Case {
    std::uint32_t word;
    std::int32_t n;
    std::int32_t result;
  };
  const std::vector<Case> cases = {{0xFFFFFFFFU, 10, 9},
                                   {0xFFFFFFFFU, 65536, 65535},
                                   {0x80000000U, 10, 5},
                                   {0x80000000U, 65536, 32768},
                                   {0, 10, 0},
                                   {0, 65536, 0},
                                   {0, -2, 0},
                                   {0, -65534, 0},
                                   {0xFFFFFFFFU, 1, 0},
                                   {0xFFFFFFFFU, 0, 0},
                                   {0xFFFFFFFFU, -1, 0},
                                   {1, -2, -1},
                                   {0xFFFFFFFFU, -2, -1},
                                   {0x80000000U, -3, -1},
                                   {0x80000001U, -3, -2},
                                   {0xFFFFFFFFU, -65534, -65533},
                                   {0x7FFFFFFFU, 2147483647, 1073741823},
                                   {0xFFFFFFFFU, -2147483647 - 1, -2147483647}};
  for (const Case& c : cases) {
    EXPECT_EQ(ScaledWord(c.word, c.n), c.result) << "word " << c.word << ", n " << c.n;
  }
}

TEST(RandomTest, EveryCallConsumesOneWord) {
  Unload();
  MT19937::StoreSeed(3);
  const std::vector<std::uint32_t> words = Reference(3, 6);
  const std::int32_t ranges[] = {1, 0, -1, -2, 10};
  for (std::size_t k = 0; k < std::size(ranges); ++k) {
    EXPECT_EQ(Random(ranges[k]), ScaledWord(words[k], ranges[k])) << "n " << ranges[k];
  }
  EXPECT_EQ(MT19937::NextWord(), words[5]);
}

TEST(RandomTest, StaysInItsRangeForASeededSequence) {
  // The model of the draw over a stretch of real output words.
  for (const std::int32_t n : {1, 2, 3, 6, 1000, 65535, 65536, -2, -3, -65534}) {
    Unload();
    MT19937::StoreSeed(99);
    std::mt19937 reference(99);
    for (int k = 0; k < 2000; ++k) {
      const auto word = static_cast<std::uint32_t>(reference());
      ASSERT_EQ(Random(n), e2e::ModelDraw(word, n)) << "n " << n << ", draw " << k;
    }
  }
}

}  // namespace
}  // namespace randtable
