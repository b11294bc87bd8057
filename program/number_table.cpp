#include "program/number_table.h"

#include <cstdint>

#include "console/text_output.h"
#include "platform/platform.h"
#include "program/number_blocks.h"
#include "program/run_time_error.h"
#include "random/mt19937.h"

namespace randtable {
namespace {

constexpr std::int32_t FieldWidth = 4;

}  // namespace

// Where the block path goes on after a failed write-out: the I/O check after the statement whose
// write-out failed. It stands on the line of its check, so that the line before the check stays
// that statement's, which is what a report's address leads to.
#define RESUMED_FROM_BLOCKS(label) \
  label:

void NumberTable(const Answers& answers) {
  NumberTableThrough(platform::HasWideVectors() ? TablePath::WideBlocks : TablePath::Blocks,
                     answers);
}

void NumberTableThrough(TablePath path, const Answers& answers) {
  Randomize();
  if (answers.count < 1) return;
  // The answers stay fixed while the table runs. Held in locals, they are not read again after
  // every byte written to the buffer, which the compiler must assume could change them.
  const std::int32_t count = answers.count;
  const std::int32_t perLine = answers.perLine;
  const std::int32_t first = answers.lower;
  const std::int32_t n = answers.upper - answers.lower + 1;
  std::int32_t position = 0;
  // Each number keeps 16 bits, as an answer does.
  std::int16_t number = 0;
  if (path != TablePath::Statements && count >= NumberBlockSize &&
      BlocksMayWrite(Output, perLine)) {
    const BlockRun run =
        WriteNumberBlocks(Output, {count, perLine, first, n}, path == TablePath::WideBlocks);
    position = run.position;
    // A failed write-out ends at the check after its statement, the one the statement path
    // reaches for it.
    if (run.failed == FailedStatement::Number) goto numberChecked;
    if (run.failed == FailedStatement::LineEnd) goto lineEndChecked;
    // The numbers short of a whole block go the statement path.
    if (position >= count) return;
  }
  do {
    ++position;
    number = static_cast<std::int16_t>(Random(n) + first);
    WriteInteger(FieldWidth, Output, number);
    RESUMED_FROM_BLOCKS(numberChecked) IO_CHECK();
    WriteEnd(Output);
    IO_CHECK();
    if (CHECKED_REMAINDER(position, perLine) == 0) {
      WriteLineEnd(Output);
      RESUMED_FROM_BLOCKS(lineEndChecked) IO_CHECK();
    }
  } while (count > position);
}

}  // namespace randtable
