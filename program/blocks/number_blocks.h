// The number table's block paths: where nothing can be observed between two numbers, the numbers
// are drawn, formatted and put into the channel's buffer a block at a time, with the buffer
// written out at exactly the points where the statement path writes it out. Each processor has
// the paths of its own width (TablePath): the vector units it may have, and the scalar path where
// it may have none.
#pragma once

#include <cstdint>

#include "console/text_channel.h"
#include "program/answers.h"
#include "program/table_path.h"

namespace randtable {

// The table's field width, which every path writes.
inline constexpr std::int32_t TableFieldWidth = 4;

// The numbers of the smallest block, the scalar path's and a 16-byte unit's (AVX2's holds 16): a
// block path works on whole blocks, and the numbers short of one at the end go through the
// statements.
inline constexpr std::int32_t NumberBlockSize = 8;

// The statement whose write-out failed: none, a number's or a line end's.
enum class FailedStatement : std::uint8_t { None, Number, LineEnd };

// Where the blocks stopped: the position of the last number written and the statement of that
// number whose write-out failed, if one did.
struct BlockRun {
  std::int32_t position;
  FailedStatement failed;
};

// True when this build has the path: the statements always; a block path where it is built for
// this processor's family (x86-64: Vector16, Vector32; 32-bit x86: all three; 64-bit ARM and
// POWER: Vector16; 32-bit ARM with a hard-float baseline: Scalar, Vector16; elsewhere Scalar).
bool TablePathBuilt(TablePath path);

// True when this build has the path and this processor runs it.
bool ProcessorRuns(TablePath path);

// The fastest path that this build has and this processor runs: the one choice of the program's
// table, made once, for its blocks and its generator's twist alike.
TablePath FastestTablePath();

// True when blocks may write the table on f: nothing observes f between two statements (no
// write-out at each statement's end, no pending I/O result, open for output, a line end of at most
// 2 bytes) and a count per line that is not 0.
bool BlocksMayWrite(const TextChannel& f, std::int32_t perLine);

// Writes the table of the answers (a count per line that is not 0) from its first number on f
// through the block path `path` (one that ProcessorRuns), a block at a time, as long as a whole
// block remains and no write-out fails. A failed write-out stops right after its statement, with
// that statement's bytes in the buffer and none after them, as the statement path leaves it.
BlockRun WriteNumberBlocks(TablePath path, TextChannel& f, const Answers& answers);

}  // namespace randtable
