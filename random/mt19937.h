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

// Fills the state from the seed s.
void sgenrand_MT19937(std::uint32_t s);

// The next 32-bit output word, seeding first when RandSeed has changed or nothing was seeded.
std::uint32_t genrand_MT19937();

// One output word scaled to 0..n-1 for n >= 1; 0 for n of 0 and -1; n+1..-1 (or 0 for an output
// word of 0) for n <= -2.
std::int32_t Random(std::int32_t n);

// Stores the tick count in RandSeed.
void Randomize();

}  // namespace randtable
