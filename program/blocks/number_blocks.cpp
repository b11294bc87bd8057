// The block paths' builds, one entry function each, and the one choice among them.
//
// Every function of the block loop that takes or returns lanes is always inlined into a path's
// entry function: no vector crosses a call, so GCC's note that the vector calling convention
// differs between builds with and without a vector unit does not apply. (Clang takes the pragma
// as GCC does.)
#pragma GCC diagnostic ignored "-Wpsabi"

#include "program/blocks/number_blocks.h"

#include "console/io_result.h"
#include "platform/platform.h"
#include "program/blocks/block_loop.h"
#include "program/blocks/lane_twist.h"
#include "random/mt19937.h"

// The paths this build has. A vector path's functions carry the target of its unit where the
// baseline lacks it (RANDTABLE_VECTOR16_TARGET, RANDTABLE_VECTOR32_TARGET): built for the unit,
// they run only where the processor has it. The vector paths store their fields in the byte order
// of a little-endian processor.
#if defined(__x86_64__)
#define RANDTABLE_HAS_VECTOR16 1
#define RANDTABLE_VECTOR16_TARGET
#define RANDTABLE_HAS_VECTOR32 1
#define RANDTABLE_VECTOR32_TARGET gnu::target("avx2"),
#elif defined(__i386__)
#define RANDTABLE_HAS_SCALAR 1
#define RANDTABLE_HAS_VECTOR16 1
#define RANDTABLE_VECTOR16_TARGET gnu::target("sse2"),
#define RANDTABLE_HAS_VECTOR32 1
#define RANDTABLE_VECTOR32_TARGET gnu::target("avx2"),
#elif __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__ && \
    (defined(__aarch64__) || defined(__ARM_NEON) || defined(__VSX__))
#define RANDTABLE_HAS_VECTOR16 1
#define RANDTABLE_VECTOR16_TARGET
#elif __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__ && defined(__arm__) && defined(__ARM_PCS_VFP) && \
    __ARM_ARCH >= 7 && __ARM_ARCH_PROFILE == 'A'
// 32-bit ARM with a hard-float baseline of ARMv7-A (Debian's armhf): NEON where the processor has
// it.
#define RANDTABLE_HAS_SCALAR 1
#define RANDTABLE_HAS_VECTOR16 1
#define RANDTABLE_VECTOR16_TARGET gnu::target("fpu=neon"),
#else
#define RANDTABLE_HAS_SCALAR 1
#endif

namespace randtable {
namespace {

using blocks::RunBlocks;

#if defined(RANDTABLE_HAS_SCALAR)
constexpr bool HasScalar = true;
#else
constexpr bool HasScalar = false;
#endif
#if defined(RANDTABLE_HAS_VECTOR16)
constexpr bool HasVector16 = true;
#else
constexpr bool HasVector16 = false;
#endif
#if defined(RANDTABLE_HAS_VECTOR32)
constexpr bool HasVector32 = true;
#else
constexpr bool HasVector32 = false;
#endif

// Each path's entry: a function of its own, never inlined, whose name names the path, so that a
// profile shows each path's cost apart. A vector path also builds the generator's twist for its
// unit.
#if defined(RANDTABLE_HAS_SCALAR)
[[gnu::noinline]] BlockRun RunScalarBlocks(TextChannel& f, const Answers& answers) {
  return RangeSize(answers) < 0 ? RunBlocks<std::uint32_t, true>(f, answers, MT19937::Twist)
                                : RunBlocks<std::uint32_t, false>(f, answers, MT19937::Twist);
}
#endif

#if defined(RANDTABLE_HAS_VECTOR16)
[[RANDTABLE_VECTOR16_TARGET gnu::noinline]] void TwistVector16(MTStateBlock& words) {
  blocks::TwistLanes<blocks::Lanes16>(words);
}

[[RANDTABLE_VECTOR16_TARGET gnu::noinline]] BlockRun RunVector16Blocks(TextChannel& f,
                                                                       const Answers& answers) {
  return RangeSize(answers) < 0 ? RunBlocks<blocks::Lanes16, true>(f, answers, TwistVector16)
                                : RunBlocks<blocks::Lanes16, false>(f, answers, TwistVector16);
}
#endif

#if defined(RANDTABLE_HAS_VECTOR32)
[[RANDTABLE_VECTOR32_TARGET gnu::noinline]] void TwistVector32(MTStateBlock& words) {
  blocks::TwistLanes<blocks::Lanes32>(words);
}

[[RANDTABLE_VECTOR32_TARGET gnu::noinline]] BlockRun RunVector32Blocks(TextChannel& f,
                                                                       const Answers& answers) {
  return RangeSize(answers) < 0 ? RunBlocks<blocks::Lanes32, true>(f, answers, TwistVector32)
                                : RunBlocks<blocks::Lanes32, false>(f, answers, TwistVector32);
}
#endif

// The vector unit that a block path needs.
platform::VectorUnit UnitOf(TablePath path) {
  switch (path) {
    case TablePath::Vector16:
      return platform::VectorUnit::Bytes16;
    case TablePath::Vector32:
      return platform::VectorUnit::Bytes32;
    case TablePath::Statements:
    case TablePath::Scalar:
      break;
  }
  return platform::VectorUnit::None;
}

}  // namespace

const char* TablePathName(TablePath path) {
  switch (path) {
    case TablePath::Statements:
      return "statements";
    case TablePath::Scalar:
      return "scalar";
    case TablePath::Vector16:
      return "vector16";
    case TablePath::Vector32:
      return "vector32";
  }
  return "?";
}

bool TablePathBuilt(TablePath path) {
  switch (path) {
    case TablePath::Statements:
      return true;
    case TablePath::Scalar:
      return HasScalar;
    case TablePath::Vector16:
      return HasVector16;
    case TablePath::Vector32:
      return HasVector32;
  }
  return false;
}

bool ProcessorRuns(TablePath path) {
  return TablePathBuilt(path) && platform::WidestVectorUnit() >= UnitOf(path);
}

TablePath FastestTablePath() {
  const platform::VectorUnit widest = platform::WidestVectorUnit();
  for (const TablePath path : {TablePath::Vector32, TablePath::Vector16, TablePath::Scalar}) {
    if (TablePathBuilt(path) && widest >= UnitOf(path)) return path;
  }
  return TablePath::Statements;
}

bool BlocksMayWrite(const TextChannel& f, std::int32_t perLine) {
  return TakesBufferRuns(f) && IoResult == 0 && perLine != 0 && LineEndOf(f).length <= 2;
}

BlockRun WriteNumberBlocks(TablePath path, TextChannel& f, const Answers& answers) {
  switch (path) {
#if defined(RANDTABLE_HAS_SCALAR)
    case TablePath::Scalar:
      return RunScalarBlocks(f, answers);
#endif
#if defined(RANDTABLE_HAS_VECTOR16)
    case TablePath::Vector16:
      return RunVector16Blocks(f, answers);
#endif
#if defined(RANDTABLE_HAS_VECTOR32)
    case TablePath::Vector32:
      return RunVector32Blocks(f, answers);
#endif
    default:
      break;
  }
  // A path this build lacks writes nothing in blocks: the statements write it all.
  return BlockRun{0, FailedStatement::None};
}

}  // namespace randtable
