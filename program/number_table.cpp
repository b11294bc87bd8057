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
  i = 0;
  do {
    i = static_cast<std::int16_t>(i + 1);
    const std::int32_t n = upper - lower + 1;
    number = static_cast<std::int16_t>(Random(n) + lower);
    WriteInteger(FieldWidth, Output, number);
    IO_CHECK();
    WriteEnd(Output);
    IO_CHECK();
    if (CHECKED_REMAINDER(i, line) == 0) {
      WriteLineEnd(Output);
      IO_CHECK();
    }
  } while (total > i);
}

}  // namespace randtable
