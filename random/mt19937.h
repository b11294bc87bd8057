// The random number generator: MT19937 with lazy seeding from RandSeed, seed-change detection,
// and the bounded draw by multiply-high.
#pragma once

#include <cstdint>

namespace randtable {

inline constexpr std::int32_t MTStateSize = 624;

// The public seed word. A draw that finds it changed since the last seeding seeds afresh; after
// each seeding it holds the complement of the seed used.
extern std::uint32_t RandSeed;
extern std::uint32_t OldRandSeed;

// The twister state: mti is the index of the next word, 624 when the block is used up, 625 when
// not seeded.
extern std::uint32_t mt[MTStateSize];
extern std::int32_t mti;

// The output words of the current block: mt tempered, all at once after each twist.
extern std::uint32_t mtOutput[MTStateSize];

// Fills the state from the seed s.
void sgenrand_MT19937(std::uint32_t s);

// The part of a draw that starts a block: seeds first when RandSeed has changed or nothing was
// seeded, twists, and sets mti to the block's first word.
void genrand_MT19937_NewBlock();

// The tempering of a state word into an output word.
constexpr std::uint32_t TemperMT19937(std::uint32_t y) {
  y ^= y >> 11;
  y ^= (y << 7) & 0x9D2C5680U;
  y ^= (y << 15) & 0xEFC60000U;
  y ^= y >> 18;
  return y;
}

// The next 32-bit output word, seeding first when RandSeed has changed or nothing was seeded.
inline std::uint32_t genrand_MT19937() {
  if (RandSeed != OldRandSeed || mti >= MTStateSize) [[unlikely]]
    genrand_MT19937_NewBlock();
  return mtOutput[mti++];
}

// One output word scaled to 0..n-1 for n >= 1; 0 for n of 0 and -1; n+1..-1 (or 0 for an output
// word of 0) for n <= -2.
inline std::int32_t Random(std::int32_t n) {
  if (n < 0) n += 1;
  const std::uint32_t r = genrand_MT19937();
  // |r * n| < 2^63: the signed 64-bit product never overflows. Its high half is floor(p / 2^32).
  const std::int64_t p = static_cast<std::int64_t>(r) * n;
  return static_cast<std::int32_t>(p >> 32);
}

// Stores the tick count in RandSeed.
void Randomize();

}  // namespace randtable
