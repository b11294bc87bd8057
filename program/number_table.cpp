#include "program/number_table.h"

#include <cstdint>

#include "console/text_output.h"
#include "program/blocks/number_blocks.h"
#include "program/run_time_error.h"
#include "random/mt19937.h"

namespace randtable {

void NumberTable(const Answers& answers) { NumberTableThrough(FastestTablePath(), answers); }

void NumberTableThrough(TablePath path, const Answers& answers) {
  Randomize();
  if (answers.count < 1) return;
  // The answers stay fixed while the table runs. Held in locals, they are not read again after
  // every byte written to the buffer, which the compiler must assume could change them.
  const std::int32_t count = answers.count;
  const std::int32_t perLine = answers.perLine;
  const std::int32_t first = answers.lower;
  const std::int32_t n = RangeSize(answers);
  std::int32_t position = 0;
  // Where the statements go on: at the next number, or at the check of the statement whose
  // write-out failed in the blocks, so that its report is the one the statement path gives.
  FailedStatement resumed = FailedStatement::None;
  if (path != TablePath::Statements && count >= NumberBlockSize &&
      BlocksMayWrite(Output, perLine)) {
    const BlockRun run = WriteNumberBlocks(path, Output, answers);
    position = run.position;
    resumed = run.failed;
    // The numbers short of a whole block go the statement path.
    if (resumed == FailedStatement::None && position >= count) return;
  }
  do {
    if (resumed == FailedStatement::None) {
      ++position;
      // Each number keeps 16 bits, as an answer does.
      const auto number = static_cast<std::int16_t>(Random(n) + first);
      WriteInteger(TableFieldWidth, Output, number);
    }
    if (resumed != FailedStatement::LineEnd) {
      IO_CHECK();
      WriteEnd(Output);
      IO_CHECK();
    }
    if (resumed == FailedStatement::LineEnd || CHECKED_REMAINDER(position, perLine) == 0) {
      if (resumed == FailedStatement::None) WriteLineEnd(Output);
      IO_CHECK();
    }
    resumed = FailedStatement::None;
  } while (count > position);
}

}  // namespace randtable
