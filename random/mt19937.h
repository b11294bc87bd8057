// The random number generator: MT19937 with lazy seeding from the seed word, seed-change
// detection, and the bounded draw by multiply-high.
#pragma once

#include <cstdint>
#include <cstring>

#include "random/mt19937_twist.h"

namespace randtable {

// The tempering's two masks.
inline constexpr std::uint32_t TemperMaskB = 0x9D2C5680U;
inline constexpr std::uint32_t TemperMaskC = 0xEFC60000U;

// The tempering of state words into output words, in place: of one word or of each lane of a
// vector of them (a GCC vector, which never crosses a call: the function is always inlined). The
// masks come from the caller, which for a vector holds them where it keeps its other constants.
template <class Words>
[[gnu::always_inline]] constexpr void TemperInPlace(Words& y, const Words& maskB,
                                                    const Words& maskC) {
  y ^= y >> 11U;
  y ^= (y << 7U) & maskB;
  y ^= (y << 15U) & maskC;
  y ^= y >> 18U;
}

// The tempering of a state word into an output word.
constexpr std::uint32_t TemperMT19937(std::uint32_t y) {
  TemperInPlace(y, TemperMaskB, TemperMaskC);
  return y;
}

// The program's one generator, whose state is its own: only its members (its run of state words,
// StateRun, among them) read or write it. The state is static, one for the program, and constant-
// initialised: there is no instance to make, and start-up does no work for it. The draw is
// inline; seeding and the twist are in mt19937.cpp.
class MT19937 {
 public:
  MT19937() = delete;

  // Stores a new seed word; the next draw seeds from it.
  static void StoreSeed(std::uint32_t seed) { SeedWord = seed; }

  // The public seed word: after each seeding it holds the complement of the seed used.
  [[nodiscard]] static std::uint32_t CurrentSeedWord() { return SeedWord; }

  // A block's twist: the generator's own (Twist), or a build of the same for a wider vector unit
  // that the number table's block path brings along with its run of state words.
  using Twister = void (*)(MTStateBlock& words);

  // The generator's own twist, built for the baseline processor.
  static void Twist(MTStateBlock& words);

  // The next state word, the output word before its tempering, seeding first when the seed word
  // has changed or nothing was seeded, and twisting with `twist` where a block starts.
  static std::uint32_t NextStateWord(Twister twist = Twist) {
    if (SeedWord != SeededWord || OutputIndex >= MTStateSize) [[unlikely]]
      StartBlock(twist);
    return StateWords[OutputIndex++];
  }

  // The next 32-bit output word.
  static std::uint32_t NextWord() { return TemperMT19937(NextStateWord()); }

  // The state words taken Count at a time, for a caller that makes no other draw while it holds
  // the run (the number table's blocks) and tempers the words itself, all at once: the index of
  // the next word stays in the run, a local of the caller, not in the generator, which every store
  // through a byte pointer would make the compiler read again. Tempered, the words are those that
  // Count draws of NextWord would give; the index goes back to the generator when the run ends.
  template <std::int32_t Count>
  class StateRun {
   public:
    // A changed seed (or none yet) sends the first words through the draw, which seeds. Where a
    // block ends, the run twists with `twist`.
    explicit StateRun(Twister twist)
        : twist_(twist), next_(SeedWord == SeededWord ? OutputIndex : MTStateSize) {}
    StateRun(const StateRun&) = delete;
    StateRun& operator=(const StateRun&) = delete;
    ~StateRun() { OutputIndex = next_; }

    // The next Count state words: straight from the current block while it holds them, else
    // drawn one at a time into the run's own words, which twists where a draw would. The words
    // stay valid until the next call.
    [[gnu::always_inline]] const std::uint32_t* NextStateWords() {
      if (next_ <= MTStateSize - Count) [[likely]] {
        const std::uint32_t* const words = StateWords + next_;
        next_ += Count;
        return words;
      }
      return DrawStateWords();
    }

   private:
    const std::uint32_t* DrawStateWords() {
      OutputIndex = next_;
      for (std::uint32_t& word : drawn_) word = NextStateWord(twist_);
      next_ = OutputIndex;
      return drawn_;
    }

    Twister twist_;
    std::int32_t next_;
    std::uint32_t drawn_[Count] = {};
  };

 private:
  friend class MT19937TestAccess;  // the unit tests' view of the seeding rules
  friend void ResetGenerator();

  // The output index of a generator not seeded yet.
  static constexpr std::int32_t NotSeeded = MTStateSize + 1;

  // The part of a draw that starts a block: seeds first when the seed word has changed or
  // nothing was seeded, twists with `twist`, and sets the output index to the block's first word.
  static void StartBlock(Twister twist);

  // A draw that finds SeedWord changed since the last seeding seeds afresh: SeededWord is the
  // seed word as that seeding left it.
  static std::uint32_t SeedWord;
  static std::uint32_t SeededWord;
  // The index of the next output word: 624 when the block is used up, NotSeeded before the first
  // seeding.
  static std::int32_t OutputIndex;
  // The state words of the current block. A draw tempers the word it takes: the twist only
  // replaces them, and the number table's blocks temper theirs a block at a time, in lanes.
  alignas(MTStateAlignment) static MTStateBlock StateWords;
};

// The generator as a process starts: not seeded, seed word 0.
void ResetGenerator();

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
inline std::int32_t Random(std::int32_t n) { return ScaledWord(MT19937::NextWord(), n); }

// Stores the tick count in the seed word.
void Randomize();

}  // namespace randtable
