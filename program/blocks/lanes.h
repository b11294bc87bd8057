// The lanes of the vector block paths: GCC's vector extension (clang has it too) of 32-bit lanes
// in the width of the processor's vector unit, 16 or 32 bytes, never wider (a compiler lowers a
// vector wider than its unit lane by lane or through memory), with the few operations whose best
// form differs from one unit to another. Only the block paths' own files include it: every
// function that takes or returns lanes is always inlined into a path's entry function, which is
// built for that path's unit, so that no vector crosses a call and no copy of a function built for
// a wider unit can stand in for the baseline's.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>

namespace randtable::blocks {

using Lanes16 = std::uint32_t __attribute__((vector_size(16)));
using Lanes32 = std::uint32_t __attribute__((vector_size(32)));

// The same bits as other lanes: signed 32-bit lanes, 16-bit lanes (unsigned and signed) and
// 64-bit lanes.
template <class Lanes>
struct LaneViews;

template <>
struct LaneViews<Lanes16> {
  using Signed = std::int32_t __attribute__((vector_size(16)));
  using Halves = std::uint16_t __attribute__((vector_size(16)));
  using SignedHalves = std::int16_t __attribute__((vector_size(16)));
  using Pairs = std::uint64_t __attribute__((vector_size(16)));
};

template <>
struct LaneViews<Lanes32> {
  using Signed = std::int32_t __attribute__((vector_size(32)));
  using Halves = std::uint16_t __attribute__((vector_size(32)));
  using SignedHalves = std::int16_t __attribute__((vector_size(32)));
  using Pairs = std::uint64_t __attribute__((vector_size(32)));
};

template <class Lanes>
inline constexpr std::int32_t LaneCount = sizeof(Lanes) / sizeof(std::uint32_t);

// x86's 16-byte unit (SSE2) has no shift of each lane by its own count (AVX2 has): there those
// shifts take another form.
#if defined(__x86_64__) || defined(__i386__)
inline constexpr bool IsX86 = true;
#else
inline constexpr bool IsX86 = false;
#endif

template <class Lanes>
inline constexpr bool ShiftsEachLane = !(IsX86 && sizeof(Lanes) == 16);

// The bits of a value as another type of the same size. The builtin and not std::bit_cast: an
// unoptimised build calls the library's template, which is built for the baseline, and would pass
// it the vectors of a wider unit (a different calling convention).
template <class To, class From>
[[gnu::always_inline]] inline To BitsAs(const From& from) {
  return __builtin_bit_cast(To, from);
}

// All ones where x > limit, else 0; x and limit below 2^31, compared as signed lanes, which every
// vector unit has. (Not x < limit: a vector unit's compare takes the constant from memory only as
// its second operand, and an "above" is the test whose constant comes second.)
template <class Lanes>
[[gnu::always_inline]] inline Lanes Above(const Lanes& x, const Lanes& limit) {
  using Signed = typename LaneViews<Lanes>::Signed;
  return BitsAs<Lanes>(BitsAs<Signed>(x) > BitsAs<Signed>(limit));
}

// c where mask is all ones, else x.
template <class Lanes>
[[gnu::always_inline]] inline Lanes Select(const Lanes& mask, const Lanes& c, const Lanes& x) {
  return x ^ ((c ^ x) & mask);
}

// a * b for lanes whose 16-bit halves each hold a product below 2^16: one multiplication of
// 16-bit lanes, which every unit has (SSE2 has none of 32-bit lanes).
template <class Lanes>
[[gnu::always_inline]] inline Lanes Mul16(const Lanes& a, const Lanes& b) {
  using Halves = typename LaneViews<Lanes>::Halves;
  return BitsAs<Lanes>(BitsAs<Halves>(a) * BitsAs<Halves>(b));
}

// x86's 16-byte unit (SSE2) has no multiplication of 32-bit lanes but has two of its own that the
// field and the draw need: of 16-bit lanes keeping the high halves, and of the even 32-bit lanes
// into 64-bit products. Their builtins are declared where the baseline has the unit (x86-64); a
// 32-bit x86 build takes the compiler's own form of the multiplications instead. (The 32-byte
// unit multiplies 32-bit lanes itself.)
#if defined(__SSE2__)
inline constexpr bool BaselineHasSse2 = true;
#else
inline constexpr bool BaselineHasSse2 = false;
#endif

template <class Lanes>
inline constexpr bool HasOwnMultiplications = IsX86&& BaselineHasSse2 && sizeof(Lanes) == 16;

// Each 16-bit half shifted right on its own.
template <class Lanes>
[[gnu::always_inline]] inline Lanes HalvesShiftedRight(const Lanes& a, std::uint32_t bits) {
  using Halves = typename LaneViews<Lanes>::Halves;
  return BitsAs<Lanes>(BitsAs<Halves>(a) >> bits);
}

// (a * b) >> 16 for a and b below 2^16.
template <class Lanes>
[[gnu::always_inline]] inline Lanes MulHigh16(const Lanes& a, const Lanes& b) {
#if defined(__SSE2__)
  if constexpr (HasOwnMultiplications<Lanes>) {
    using SignedHalves = typename LaneViews<Lanes>::SignedHalves;
    return BitsAs<Lanes>(
        __builtin_ia32_pmulhuw128(BitsAs<SignedHalves>(a), BitsAs<SignedHalves>(b)));
  }
#endif
  return (a * b) >> 16U;
}

// The high and the low 32 bits of word * factor, for a factor of at most 65536.
template <class Lanes>
struct LaneProducts {
  Lanes high;
  Lanes low;
};

template <class Lanes>
[[gnu::always_inline]] inline LaneProducts<Lanes> Products(const Lanes& word, const Lanes& factor) {
#if defined(__SSE2__)
  if constexpr (HasOwnMultiplications<Lanes>) {
    // The even lanes' 64-bit products, then the odd lanes' in a second turn.
    using Signed = typename LaneViews<Lanes>::Signed;
    using Pairs = typename LaneViews<Lanes>::Pairs;
    const auto even =
        BitsAs<Pairs>(__builtin_ia32_pmuludq128(BitsAs<Signed>(word), BitsAs<Signed>(factor)));
    const auto odd = BitsAs<Pairs>(__builtin_ia32_pmuludq128(
        BitsAs<Signed>(BitsAs<Pairs>(word) >> 32U), BitsAs<Signed>(factor)));
    const Pairs lowHalf = Pairs{} + 0xFFFFFFFFU;
    return {BitsAs<Lanes>((even >> 32U) | (odd & ~lowHalf)),
            BitsAs<Lanes>((even & lowHalf) | (odd << 32U))};
  }
#endif
  // The word's two halves times the factor, the low one's carried into the high one's.
  const Lanes lowHalf = word & 0xFFFFU;
  const Lanes highHalf = word >> 16U;
  return {(highHalf * factor + ((lowHalf * factor) >> 16U)) >> 16U, word * factor};
}

// Lanes 0 to N/2 - 1 of a and b taken in turn, and then lanes N/2 to N - 1: the pairs (a[k],
// b[k]) side by side as 64-bit lanes. A 32-byte unit takes its two 16-byte halves each on its own
// (its interleave works within them): the first result holds pairs 0, 1, 4 and 5, the second
// pairs 2, 3, 6 and 7 (PairOrder).
template <class Lanes>
struct LanePairs {
  Lanes first;
  Lanes second;
};

// GCC has __builtin_shufflevector from version 12 on; its older __builtin_shuffle does the same
// with the lanes' indices as a vector (clang has only the former).
#if __has_builtin(__builtin_shufflevector)
#define RANDTABLE_SHUFFLE(Lanes, a, b, ...) __builtin_shufflevector(a, b, __VA_ARGS__)
#else
#define RANDTABLE_SHUFFLE(Lanes, a, b, ...) \
  __builtin_shuffle(a, b, typename LaneViews<Lanes>::Signed{__VA_ARGS__})
#endif

template <class Lanes>
[[gnu::always_inline]] inline LanePairs<Lanes> Interleave(const Lanes& a, const Lanes& b) {
  if constexpr (sizeof(Lanes) == 16) {
    return {RANDTABLE_SHUFFLE(Lanes, a, b, 0, 4, 1, 5), RANDTABLE_SHUFFLE(Lanes, a, b, 2, 6, 3, 7)};
  } else {
    return {RANDTABLE_SHUFFLE(Lanes, a, b, 0, 8, 1, 9, 4, 12, 5, 13),
            RANDTABLE_SHUFFLE(Lanes, a, b, 2, 10, 3, 11, 6, 14, 7, 15)};
  }
}

#undef RANDTABLE_SHUFFLE

// Where lane k's pair lies in the two results of Interleave: the index among their 64-bit lanes,
// the first's before the second's.
template <class Lanes>
constexpr std::int32_t PairOrder(std::int32_t k) {
  if constexpr (sizeof(Lanes) == 16) {
    return k;
  } else {
    constexpr std::int32_t Order[8] = {0, 1, 4, 5, 2, 3, 6, 7};
    return Order[k];
  }
}

// Each constant of a list in every lane of a vector, in one read-only table.
template <class Lanes, const auto& Constants>
struct SplatTable {
  Lanes lanes[std::size(Constants)]{};

  constexpr SplatTable() {
    for (std::size_t k = 0; k < std::size(Constants); ++k) lanes[k] = Lanes{} + Constants[k];
  }
};

template <class Lanes, const auto& Constants>
inline constexpr SplatTable<Lanes, Constants> SplatTables{};

// A constant's place in a list of constants.
template <const auto& Constants>
constexpr std::size_t SplatIndex(std::uint32_t constant) {
  std::size_t k = 0;
  while (Constants[k] != constant) ++k;  // not in the list: no constant expression
  return k;
}

// A constant of the list in every lane. On x86 it is read from the table through a pointer whose
// target the compiler cannot see, so that each use is a memory operand of its instruction at a
// fixed offset: knowing the values, a compiler under register pressure would build a constant
// again at every use (three instructions each). The other units take no memory operands but have
// registers enough for every constant, built once before the loop.
template <class Lanes, const auto& Constants, std::uint32_t Constant>
[[gnu::always_inline]] inline Lanes Splat() {
  if constexpr (IsX86) {
    constexpr std::size_t Index = SplatIndex<Constants>(Constant);
    const SplatTable<Lanes, Constants>* table = &SplatTables<Lanes, Constants>;
    asm("" : "+r"(table));
    return table->lanes[Index];
  } else {
    return Lanes{} + Constant;
  }
}

}  // namespace randtable::blocks
