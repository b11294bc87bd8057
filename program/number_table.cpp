#include "program/number_table.h"

#include <cstdint>

#include "console/text_output.h"
#include "program/program_run.h"
#include "program/run_time_error.h"
#include "random/mt19937.h"

namespace randtable {
namespace {

constexpr std::int32_t FieldWidth = 4;

}  // namespace

void NumberTable() {
  Randomize();
  i = 1;
  if (total < 1) return;
  // The answers stay fixed while the table runs. Held in locals, they are not read again after
  // every byte written to the buffer, which the compiler must assume could change them.
  const std::int32_t count = total;
  const std::int32_t perLine = line;
  const std::int32_t first = lower;
  const std::int32_t n = upper - lower + 1;
  std::int32_t position = 0;
  do {
    ++position;
    i = static_cast<std::int16_t>(position);
    number = static_cast<std::int16_t>(Random(n) + first);
    WriteInteger(FieldWidth, Output, number);
    IO_CHECK();
    WriteEnd(Output);
    IO_CHECK();
    if (CHECKED_REMAINDER(position, perLine) == 0) {
      WriteLineEnd(Output);
      IO_CHECK();
    }
  } while (count > position);
}

}  // namespace randtable
