// The random number generator: MT19937 with lazy seeding from SeedWord, seed-change detection,
// and the bounded draw by multiply-high.
#pragma once

#include <cstdint>

namespace randtable {

inline constexpr std::int32_t MTStateSize = 624;

// The generator's state, defined in mt19937.cpp. The draw below reads it inline; only the
// functions of this header and of mt19937.cpp write it.
//
// The public seed word. A draw that finds it changed since the last seeding seeds afresh; after
// each seeding it holds the complement of the seed used.
extern std::uint32_t SeedWord;
extern std::uint32_t SeededWord;

// The index of the next output word: 624 when the block is used up, 625 when not seeded.
extern std::int32_t OutputIndex;

// The output words of the current block: the state words tempered, all at once after each twist.
extern std::uint32_t OutputBlock[MTStateSize];

// Stores a new seed word; the next draw seeds from it.
void StoreSeed(std::uint32_t seed);

// The generator as a process starts: not seeded, seed word 0.
void ResetGenerator();

// The part of a draw that starts a block: seeds first when SeedWord has changed or nothing was
// seeded, twists, and sets OutputIndex to the block's first word.
void StartMT19937Block();

// The tempering of a state word into an output word.
constexpr std::uint32_t TemperMT19937(std::uint32_t y) {
  y ^= y >> 11;
  y ^= (y << 7) & 0x9D2C5680U;
  y ^= (y << 15) & 0xEFC60000U;
  y ^= y >> 18;
  return y;
}

// The next 32-bit output word, seeding first when SeedWord has changed or nothing was seeded.
inline std::uint32_t NextMT19937Word() {
  if (SeedWord != SeededWord || OutputIndex >= MTStateSize) [[unlikely]]
    StartMT19937Block();
  return OutputBlock[OutputIndex++];
}

// An output word scaled to 0..n-1 for n >= 1; 0 for n of 0 and -1; n+1..-1 (or 0 for a word of
// 0) for n <= -2.
constexpr std::int32_t ScaledWord(std::uint32_t word, std::int32_t n) {
  if (n < 0) n += 1;
  // |word * n| < 2^63: the signed 64-bit product never overflows. Its high half is
  // floor(p / 2^32).
  const std::int64_t p = static_cast<std::int64_t>(word) * n;
  return static_cast<std::int32_t>(p >> 32);
}

// The next output word, scaled by ScaledWord.
inline std::int32_t Random(std::int32_t n) { return ScaledWord(NextMT19937Word(), n); }

// The block path's access to the output words: it takes them straight from the current block and
// keeps the index of the next one in a local while it runs.
inline bool SeedUnchanged() { return SeedWord == SeededWord; }
inline std::int32_t NextWordIndex() { return OutputIndex; }
inline void SetNextWordIndex(std::int32_t index) { OutputIndex = index; }
inline const std::uint32_t* OutputWords() { return OutputBlock; }

// Stores the tick count in SeedWord.
void Randomize();

}  // namespace randtable
