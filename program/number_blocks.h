// The number table's block path: where nothing can be observed between two numbers, the numbers
// are drawn, formatted and put into the channel's buffer a block at a time, with the buffer
// written out at exactly the points where the statement path writes it out.
#pragma once

#include <cstdint>

#include "console/text_channel.h"
#include "program/answers.h"

namespace randtable {

inline constexpr std::int32_t NumberBlockSize = 8;

// The statement whose write-out failed: none, a number's or a line end's.
enum class FailedStatement : std::uint8_t { None, Number, LineEnd };

// Where the blocks stopped: the position of the last number written and the statement of that
// number whose write-out failed, if one did.
struct BlockRun {
  std::int32_t position;
  FailedStatement failed;
};

// True when blocks may write the table on f: nothing observes f between two statements (no
// write-out at each statement's end, no pending I/O result, open for output, a line end that
// fits beside a field) and a count per line that is not 0.
bool BlocksMayWrite(const TextChannel& f, std::int32_t perLine);

// Writes the table of the answers (a count per line that is not 0) from its first number on f, a
// block at a time, as long as a whole block remains and no write-out fails. A failed write-out
// stops right after its statement, with that statement's bytes in the buffer and none after them,
// as the statement path leaves it. `wide` takes the build for wide vectors (only where the
// processor has them).
BlockRun WriteNumberBlocks(TextChannel& f, const Answers& answers, bool wide);

}  // namespace randtable
