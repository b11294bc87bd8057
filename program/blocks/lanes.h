// The lanes of the vector block paths: GCC's vector extension (clang has it too) in the width of
// the processor's vector unit, 16 or 32 bytes, never wider (a compiler lowers a vector wider than
// its unit lane by lane or through memory), with the few operations whose best form differs from
// one unit to another. A path's lane type is its vector of 32-bit lanes, which the generator's
// words fill; the numbers drawn from them are narrowed to 16-bit lanes (twice as many a vector),
// and each number's field is put together in a 64-bit lane. Only the block paths' own files
// include it: every function that takes or returns lanes is always inlined into a path's entry
// function, which is built for that path's unit, so that no vector crosses a call and no copy of
// a function built for a wider unit can stand in for the baseline's.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <type_traits>
#include <utility>

namespace randtable::blocks {

using Lanes16 = std::uint32_t __attribute__((vector_size(16)));
using Lanes32 = std::uint32_t __attribute__((vector_size(32)));

// The vectors of a unit's width, by their lanes: 16-bit (unsigned and signed), 32-bit (unsigned
// and signed), 64-bit, and the 32-bit lanes of twice the width that a widening multiplication of
// 16-bit lanes makes.
template <std::size_t Bytes>
struct Vectors;

template <>
struct Vectors<16> {
  using Halves = std::uint16_t __attribute__((vector_size(16)));
  using SignedHalves = std::int16_t __attribute__((vector_size(16)));
  using Words = std::uint32_t __attribute__((vector_size(16)));
  using Signed = std::int32_t __attribute__((vector_size(16)));
  using Quads = std::uint64_t __attribute__((vector_size(16)));
  using WideWords = std::uint32_t __attribute__((vector_size(32)));
};

template <>
struct Vectors<32> {
  using Halves = std::uint16_t __attribute__((vector_size(32)));
  using SignedHalves = std::int16_t __attribute__((vector_size(32)));
  using Words = std::uint32_t __attribute__((vector_size(32)));
  using Signed = std::int32_t __attribute__((vector_size(32)));
  using Quads = std::uint64_t __attribute__((vector_size(32)));
  using WideWords = std::uint32_t __attribute__((vector_size(64)));
};

// The same bits as other lanes, for a vector of any of them.
template <class Vector>
using LaneViews = Vectors<sizeof(Vector)>;

template <class Lanes>
using HalvesOf = typename LaneViews<Lanes>::Halves;
template <class Lanes>
using QuadsOf = typename LaneViews<Lanes>::Quads;

// The 32-bit lanes of a vector, and its 16-bit lanes: the numbers of a group.
template <class Lanes>
inline constexpr std::int32_t LaneCount = sizeof(Lanes) / sizeof(std::uint32_t);
template <class Lanes>
inline constexpr std::int32_t GroupSize = sizeof(Lanes) / sizeof(std::uint16_t);

#if defined(__x86_64__) || defined(__i386__)
inline constexpr bool IsX86 = true;
#else
inline constexpr bool IsX86 = false;
#endif

// The bits of a value as another type of the same size. The builtin and not std::bit_cast: an
// unoptimised build calls the library's template, which is built for the baseline, and would pass
// it the vectors of a wider unit (a different calling convention).
template <class To, class From>
[[gnu::always_inline]] inline To BitsAs(const From& from) {
  return __builtin_bit_cast(To, from);
}

#if defined(__x86_64__) || defined(__i386__)
// The instructions of x86's vector units that the block paths take where GCC's vectors do not
// express them in one: a signed saturating pack, the products of the even 32-bit lanes, the high
// halves of 16-bit products and a shift of 64-bit lanes by a vector's count. GCC takes them as
// its builtins, which it declares for a unit that the baseline lacks (32-bit x86 has neither
// unit, x86-64 the 16-byte one) only once a pragma names the unit; they are expanded only in the
// paths' entry functions, which are built for their unit. Clang declares them always but wants
// the unit of every function that calls one, so it takes the vectors' own forms, which it lowers
// to the same instructions.
#if !defined(__clang__)
#pragma GCC push_options
#pragma GCC target("avx2")
#pragma GCC pop_options
#define RANDTABLE_X86_BUILTINS 1
#endif

namespace x86 {

using Shorts16 = short __attribute__((vector_size(16)));
using Ints16 = int __attribute__((vector_size(16)));
using Longs16 = long long __attribute__((vector_size(16)));
using Shorts32 = short __attribute__((vector_size(32)));
using Ints32 = int __attribute__((vector_size(32)));
using Longs32 = long long __attribute__((vector_size(32)));
using Ints64 = int __attribute__((vector_size(64)));

// The x86 view of a vector of the same bits.
template <class Vector>
using Shorts = std::conditional_t<sizeof(Vector) == 16, Shorts16, Shorts32>;
template <class Vector>
using Ints = std::conditional_t<sizeof(Vector) == 16, Ints16, Ints32>;
template <class Vector>
using Longs = std::conditional_t<sizeof(Vector) == 16, Longs16, Longs32>;

// 32-bit lanes packed into 16-bit ones with signed saturation: a's, then b's (in each 16-byte
// half of the 32-byte unit apart).
template <class Vector>
[[gnu::always_inline]] inline Shorts<Vector> Pack(const Vector& a, const Vector& b) {
  const auto x = __builtin_bit_cast(Ints<Vector>, a);
  const auto y = __builtin_bit_cast(Ints<Vector>, b);
#if defined(RANDTABLE_X86_BUILTINS)
  if constexpr (sizeof(Vector) == 16) {
    return __builtin_ia32_packssdw128(x, y);
  } else {
    return __builtin_ia32_packssdw256(x, y);
  }
#else
  std::conditional_t<sizeof(Vector) == 16, Ints32, Ints64> both;
  if constexpr (sizeof(Vector) == 16) {
    both = __builtin_shufflevector(x, y, 0, 1, 2, 3, 4, 5, 6, 7);
  } else {
    // The same lanes as the instruction's: each 16-byte half of a, then of b, in turn.
    both = __builtin_shufflevector(x, y, 0, 1, 2, 3, 8, 9, 10, 11, 4, 5, 6, 7, 12, 13, 14, 15);
  }
  both = both < -32768 ? -32768 : both;
  both = both > 32767 ? 32767 : both;
  return __builtin_convertvector(both, Shorts<Vector>);
#endif
}

// The 64-bit products of the even 32-bit lanes.
template <class Vector>
[[gnu::always_inline]] inline Longs<Vector> MulEven(const Vector& a, const Vector& b) {
#if defined(RANDTABLE_X86_BUILTINS)
  if constexpr (sizeof(Vector) == 16) {
    return __builtin_ia32_pmuludq128(__builtin_bit_cast(Ints16, a), __builtin_bit_cast(Ints16, b));
  } else {
    return __builtin_ia32_pmuludq256(__builtin_bit_cast(Ints32, a), __builtin_bit_cast(Ints32, b));
  }
#else
  using Quads =
      std::conditional_t<sizeof(Vector) == 16, unsigned long long __attribute__((vector_size(16))),
                         unsigned long long __attribute__((vector_size(32)))>;
  const Quads low = Quads{} + 0xFFFFFFFFU;
  return __builtin_bit_cast(
      Longs<Vector>, (__builtin_bit_cast(Quads, a) & low) * (__builtin_bit_cast(Quads, b) & low));
#endif
}

// The high halves of the products of 16-bit lanes.
template <class Vector>
[[gnu::always_inline]] inline Vector MulHigh(const Vector& a, const Vector& b) {
#if defined(RANDTABLE_X86_BUILTINS)
  if constexpr (sizeof(Vector) == 16) {
    return __builtin_bit_cast(Vector, __builtin_ia32_pmulhuw128(__builtin_bit_cast(Shorts16, a),
                                                                __builtin_bit_cast(Shorts16, b)));
  } else {
    return __builtin_bit_cast(Vector, __builtin_ia32_pmulhuw256(__builtin_bit_cast(Shorts32, a),
                                                                __builtin_bit_cast(Shorts32, b)));
  }
#else
  using Wide = std::conditional_t<sizeof(Vector) == 16, unsigned __attribute__((vector_size(32))),
                                  unsigned __attribute__((vector_size(64)))>;
  return __builtin_convertvector(
      (__builtin_convertvector(a, Wide) * __builtin_convertvector(b, Wide)) >> 16U, Vector);
#endif
}

}  // namespace x86
#endif

// A value in every lane. As the vector's initializer, one element a lane, as GCC's vector
// arithmetic takes a scalar only where it sees the scalar fit a lane: an unoptimised build sees
// no such thing of a 16-bit value, which arithmetic has made an int.
template <class Vector, class Lane, std::size_t... Index>
[[gnu::always_inline]] inline Vector Broadcast(Lane value,
                                               std::index_sequence<Index...> /*lanes*/) {
  return Vector{((void)Index, value)...};
}

template <class Vector, class Lane>
[[gnu::always_inline]] inline Vector Broadcast(Lane value) {
  return Broadcast<Vector>(value, std::make_index_sequence<sizeof(Vector) / sizeof(Lane)>{});
}

// GCC has __builtin_shufflevector from version 12 on; its older __builtin_shuffle does the same
// with the lanes' indices as a vector of lanes of their width (clang has only the former).
#if __has_builtin(__builtin_shufflevector)
#define RANDTABLE_SHUFFLE(Index, a, b, ...) __builtin_shufflevector(a, b, __VA_ARGS__)
#else
#define RANDTABLE_SHUFFLE(Index, a, b, ...) __builtin_shuffle(a, b, Index{__VA_ARGS__})
#endif

// The 32-bit lanes whose value is that of a 16-bit signed number, two vectors of them, as one
// vector of 16-bit lanes: a's numbers, then b's. On x86 a signed saturating pack, exact for such
// values (its 32-byte form packs each 16-byte half apart, and the halves are put back in order);
// elsewhere the low half of each lane, which the units take in one instruction.
template <class Lanes>
[[gnu::always_inline]] inline HalvesOf<Lanes> Narrowed(const Lanes& a, const Lanes& b) {
  using Halves = HalvesOf<Lanes>;
#if defined(__x86_64__) || defined(__i386__)
  const auto packed = x86::Pack(a, b);
  if constexpr (sizeof(Lanes) == 16) {
    return BitsAs<Halves>(packed);
  } else {
    const auto quads = BitsAs<x86::Longs32>(packed);
    return BitsAs<Halves>(RANDTABLE_SHUFFLE(x86::Longs32, quads, quads, 0, 2, 1, 3));
  }
#else
  using SignedHalves [[maybe_unused]] = typename LaneViews<Lanes>::SignedHalves;
  const auto x = BitsAs<Halves>(a);
  const auto y = BitsAs<Halves>(b);
  if constexpr (sizeof(Lanes) == 16) {
    return RANDTABLE_SHUFFLE(SignedHalves, x, y, 0, 2, 4, 6, 8, 10, 12, 14);
  } else {
    return RANDTABLE_SHUFFLE(SignedHalves, x, y, 0, 2, 4, 6, 8, 10, 12, 14, 16, 18, 20, 22, 24, 26,
                             28, 30);
  }
#endif
}

// The high and the low 32 bits of word * factor, for a factor of at most 65536.
template <class Lanes>
struct LaneProducts {
  Lanes high;
  Lanes low;
};

template <class Lanes>
[[gnu::always_inline]] inline LaneProducts<Lanes> Products(const Lanes& word, const Lanes& factor) {
#if defined(__x86_64__) || defined(__i386__)
  // The even lanes' 64-bit products, then the odd lanes' in a second turn.
  using Quads = QuadsOf<Lanes>;
  const auto even = BitsAs<Quads>(x86::MulEven(word, factor));
  const auto odd = BitsAs<Quads>(x86::MulEven(BitsAs<Quads>(word) >> 32U, BitsAs<Quads>(factor)));
  const Quads lowHalf = Quads{} + 0xFFFFFFFFU;
  Lanes high;
  if constexpr (sizeof(Lanes) == 16) {
    high = BitsAs<Lanes>((even >> 32U) | (odd & ~lowHalf));
  } else {
    // The 32-byte unit takes the odd lanes in place, a blend.
    using Signed [[maybe_unused]] = typename LaneViews<Lanes>::Signed;
    high = RANDTABLE_SHUFFLE(Signed, BitsAs<Lanes>(even >> 32U), BitsAs<Lanes>(odd), 0, 9, 2, 11, 4,
                             13, 6, 15);
  }
  return {high, BitsAs<Lanes>((even & lowHalf) | (odd << 32U))};
#else
  // The word's two halves times the factor, the low one's carried into the high one's.
  const Lanes lowHalf = word & 0xFFFFU;
  const Lanes highHalf = word >> 16U;
  return {(highHalf * factor + ((lowHalf * factor) >> 16U)) >> 16U, word * factor};
#endif
}

// x86's units have a multiplication of 16-bit lanes that keeps the high halves; the others
// multiply 16-bit lanes into 32-bit ones and take their high halves.
template <class Halves>
[[gnu::always_inline]] inline Halves MulHigh16(const Halves& a, const Halves& b) {
#if defined(__x86_64__) || defined(__i386__)
  return x86::MulHigh(a, b);
#else
  using Wide = typename LaneViews<Halves>::WideWords;
  return __builtin_convertvector(
      (__builtin_convertvector(a, Wide) * __builtin_convertvector(b, Wide)) >> 16U, Halves);
#endif
}

// Four vectors of 16-bit lanes as 64-bit lanes, each a number's: its four 16-bit pieces, p0's in
// the low bits. Each 16-byte half of the result holds two numbers, q[k] numbers 2k and 2k + 1 of
// the first eight (a 32-byte unit interleaves within its 16-byte halves: its second halves hold
// numbers 8 on).
template <class Halves>
struct NumberQuads {
  using Quads = typename LaneViews<Halves>::Quads;
  Quads q[4];
};

// The 16-bit lanes of the low (First) or the high half of a and b in turn, as 32-bit lanes (each
// 16-byte half of a 32-byte unit apart).
template <bool First, class Halves>
[[gnu::always_inline]] inline typename LaneViews<Halves>::Words HalvesInTurn(const Halves& a,
                                                                             const Halves& b) {
  using Words = typename LaneViews<Halves>::Words;
  using SignedHalves [[maybe_unused]] = typename LaneViews<Halves>::SignedHalves;
  if constexpr (sizeof(Halves) == 16 && First) {
    return BitsAs<Words>(RANDTABLE_SHUFFLE(SignedHalves, a, b, 0, 8, 1, 9, 2, 10, 3, 11));
  } else if constexpr (sizeof(Halves) == 16) {
    return BitsAs<Words>(RANDTABLE_SHUFFLE(SignedHalves, a, b, 4, 12, 5, 13, 6, 14, 7, 15));
  } else if constexpr (First) {
    return BitsAs<Words>(RANDTABLE_SHUFFLE(SignedHalves, a, b, 0, 16, 1, 17, 2, 18, 3, 19, 8, 24, 9,
                                           25, 10, 26, 11, 27));
  } else {
    return BitsAs<Words>(RANDTABLE_SHUFFLE(SignedHalves, a, b, 4, 20, 5, 21, 6, 22, 7, 23, 12, 28,
                                           13, 29, 14, 30, 15, 31));
  }
}

// The same for 32-bit lanes, as 64-bit lanes.
template <bool First, class Words>
[[gnu::always_inline]] inline typename LaneViews<Words>::Quads WordsInTurn(const Words& a,
                                                                           const Words& b) {
  using Quads = typename LaneViews<Words>::Quads;
  using Signed [[maybe_unused]] = typename LaneViews<Words>::Signed;
  if constexpr (sizeof(Words) == 16 && First) {
    return BitsAs<Quads>(RANDTABLE_SHUFFLE(Signed, a, b, 0, 4, 1, 5));
  } else if constexpr (sizeof(Words) == 16) {
    return BitsAs<Quads>(RANDTABLE_SHUFFLE(Signed, a, b, 2, 6, 3, 7));
  } else if constexpr (First) {
    return BitsAs<Quads>(RANDTABLE_SHUFFLE(Signed, a, b, 0, 8, 1, 9, 4, 12, 5, 13));
  } else {
    return BitsAs<Quads>(RANDTABLE_SHUFFLE(Signed, a, b, 2, 10, 3, 11, 6, 14, 7, 15));
  }
}

template <class Halves>
[[gnu::always_inline]] inline NumberQuads<Halves> Interleaved(const Halves& p0, const Halves& p1,
                                                              const Halves& p2, const Halves& p3) {
  const auto front01 = HalvesInTurn<true>(p0, p1);
  const auto back01 = HalvesInTurn<false>(p0, p1);
  const auto front23 = HalvesInTurn<true>(p2, p3);
  const auto back23 = HalvesInTurn<false>(p2, p3);
  return {{WordsInTurn<true>(front01, front23), WordsInTurn<false>(front01, front23),
           WordsInTurn<true>(back01, back23), WordsInTurn<false>(back01, back23)}};
}

// Each 64-bit lane shifted left by Bits. 32-bit ARM's GCC shifts 64-bit lanes one at a time in
// plain registers: the unit's instruction is written out.
template <std::uint32_t Bits, class Quads>
[[gnu::always_inline]] inline Quads QuadsShiftedLeft(const Quads& q) {
#if defined(__arm__) && !defined(__aarch64__)
  Quads shifted;
  asm("vshl.i64 %q0, %q1, %2" : "=w"(shifted) : "w"(q), "i"(Bits));
  return shifted;
#else
  return q << Bits;
#endif
}

// The sums of the 16-bit lanes of each 64-bit lane up to each of them, by two shifts.
template <class Halves>
[[gnu::always_inline]] inline Halves QuadSums(const Halves& x) {
  using Quads = typename LaneViews<Halves>::Quads;
  const Halves sums = x + BitsAs<Halves>(QuadsShiftedLeft<16>(BitsAs<Quads>(x)));
  return sums + BitsAs<Halves>(QuadsShiftedLeft<32>(BitsAs<Quads>(sums)));
}

#undef RANDTABLE_SHUFFLE

// Where Interleaved puts number k of a group: the vector and its 64-bit lane.
struct QuadPlace {
  std::int32_t vector;
  std::int32_t lane;
};

constexpr QuadPlace QuadPlaceOf(std::int32_t k) { return {(k / 2) % 4, k % 2 + 2 * (k / 8)}; }

// ARM's vector unit shifts a 64-bit lane by the signed count in the low byte of the lane of
// another vector: a negative count shifts right. GCC's vectors do not say so (they negate the
// count first, and 32-bit ARM's GCC shifts 64-bit lanes one at a time in plain registers), so
// the instruction is written out.
#if defined(__aarch64__) || defined(__arm__)
inline constexpr bool ShiftCountsNegated = true;
#else
inline constexpr bool ShiftCountsNegated = false;
#endif

// Each 64-bit lane shifted right by its own count (below 64) in the low bits of the lane of
// `count`, negated where ShiftCountsNegated. x86's 16-byte unit has no such shift: it shifts the
// vector by each lane's count in turn and takes the lane that count is for.
template <class Quads>
[[gnu::always_inline]] inline Quads ShiftedRight(const Quads& q, const Quads& count) {
#if defined(RANDTABLE_X86_BUILTINS)
  if constexpr (sizeof(Quads) == 16) {
    using Longs = x86::Longs16;
    const auto first =
        BitsAs<Quads>(__builtin_ia32_psrlq128(BitsAs<Longs>(q), BitsAs<Longs>(count)));
    const Quads secondCount = {count[1], count[1]};
    const auto second =
        BitsAs<Quads>(__builtin_ia32_psrlq128(BitsAs<Longs>(q), BitsAs<Longs>(secondCount)));
    return Quads{first[0], second[1]};
  }
#endif
#if defined(__aarch64__)
  Quads shifted;
  asm("ushl %0.2d, %1.2d, %2.2d" : "=w"(shifted) : "w"(q), "w"(count));
  return shifted;
#elif defined(__arm__)
  Quads shifted;
  asm("vshl.u64 %q0, %q1, %q2" : "=w"(shifted) : "w"(q), "w"(count));
  return shifted;
#else
  return q >> count;
#endif
}

// Stores the 64-bit lane `Lane` of q at `at`. 32-bit ARM's GCC would take the lane into two plain
// registers and store each: the unit stores the lane's own half of the register at any address.
template <std::int32_t Lane, class Quads>
[[gnu::always_inline]] inline void PutLane(std::uint8_t* at, const Quads& q) {
#if defined(__arm__) && !defined(__aarch64__)
  using Bytes = std::uint8_t[8];
  using Half = std::uint64_t __attribute__((vector_size(8)));
  const Half half = {q[Lane]};
  asm("vst1.8 {%P2}, [%1]" : "=m"(*reinterpret_cast<Bytes*>(at)) : "r"(at), "w"(half));
#else
  const std::uint64_t lane = q[Lane];
  std::memcpy(at, &lane, sizeof lane);
#endif
}

// Each constant of a list in every lane of a vector, in one read-only table.
template <class Lanes, const auto& Constants>
struct SplatTable {
  Lanes lanes[std::size(Constants)]{};

  constexpr SplatTable() {
    using Lane = std::remove_cvref_t<decltype(Lanes{}[0])>;
    for (std::size_t k = 0; k < std::size(Constants); ++k)
      lanes[k] = Lanes{} + static_cast<Lane>(Constants[k]);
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

// 32-bit ARM's unit has 16 registers of 16 bytes, too few to hold a block's constants.
#if defined(__arm__) && !defined(__aarch64__)
inline constexpr bool FewVectorRegisters = true;
#else
inline constexpr bool FewVectorRegisters = false;
#endif

// A constant of the list in every lane. On x86 it is read from the table through a pointer whose
// target the compiler cannot see, so that each use is a memory operand of its instruction at a
// fixed offset: knowing the values, a compiler under register pressure would build a constant
// again at every use (three instructions each where the unit's instructions hold no such value).
// 32-bit ARM loads it from there, one instruction a use. The other units have registers enough to
// build their constants once, before the loop.
template <class Lanes, const auto& Constants, std::uint32_t Constant>
[[gnu::always_inline]] inline Lanes Splat() {
  if constexpr (IsX86 || FewVectorRegisters) {
    constexpr std::size_t Index = SplatIndex<Constants>(Constant);
    const SplatTable<Lanes, Constants>* table = &SplatTables<Lanes, Constants>;
    asm("" : "+r"(table));
    return table->lanes[Index];
  } else {
    using Lane = std::remove_cvref_t<decltype(Lanes{}[0])>;
    return Lanes{} + static_cast<Lane>(Constant);
  }
}

}  // namespace randtable::blocks
