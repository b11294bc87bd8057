// The whole table of 32767 numbers from -32768 to 32767, 16 a line, as the program writes it:
// seeding, the draws, the decimal fields, the line ends and the write-outs, into counting handles,
// through the statement path and through the block path apart.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "bench/counting_sink.h"
#include "console/io_result.h"
#include "console/text_channel.h"
#include "console/text_output.h"
#include "program/blocks/number_blocks.h"
#include "program/number_table.h"
#include "program/program_run.h"

namespace randtable {
namespace {

constexpr std::int16_t TableSize = 32767;

// The table through each path. range(0): the path (TablePath: 0 statements, 1 scalar, 2 vector16,
// 3 vector32; a block path skipped where this build lacks it or the processor its unit); range(1):
// 0 when Output is a file (256-byte write-outs), 1 when it is a character device (a write-out at
// the end of every statement, where every path takes the statements).
void WholeTable(benchmark::State& state) {
  const auto path = static_cast<TablePath>(state.range(0));
  const bool device = state.range(1) != 0;
  state.SetLabel(TablePathName(path));
  if (path != TablePath::Statements && !ProcessorRuns(path)) {
    state.SkipWithError(TablePathBuilt(path) ? "the processor lacks the path's vector unit"
                                             : "the path is not built for this processor");
    return;
  }
  bench::ResetSink(device);
  const Answers answers{TableSize, 16, -32768, 32767};
  std::int64_t tables = 0;
  for (auto _ : state) {
    ResetIoResult();
    OpenChannel(Output, ModeOutput, 1);
    NumberTableThrough(path, answers);
    Flush(Output);
    ++tables;
  }
  if (IoResult != 0) state.SkipWithError("the table failed");
  const bench::SinkCounts& sink = bench::Sink();
  state.SetItemsProcessed(tables * TableSize);
  state.SetBytesProcessed(sink.bytes);
  state.counters["writes_per_table"] =
      static_cast<double>(sink.writes) / static_cast<double>(tables);
  state.counters["bytes_per_write"] =
      static_cast<double>(sink.bytes) / static_cast<double>(sink.writes);
  state.counters["largest_write"] = sink.largestWrite;
  state.counters["time_per_number"] = benchmark::Counter(
      TableSize, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(WholeTable)
    ->ArgNames({"path", "device"})
    ->Args({0, 0})
    ->Args({1, 0})
    ->Args({2, 0})
    ->Args({3, 0})
    ->Args({0, 1})
    ->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace randtable

BENCHMARK_MAIN();
