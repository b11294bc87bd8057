// The generator: one output word, the bounded draw, and the first draw after a new seed.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "random/mt19937.h"

namespace randtable {
namespace {

// Seeds once so that the timed loop sees only the steady state: a twist every 624th word.
void SeedOnce() {
  MT19937::StoreSeed(5489U);
  MT19937::NextWord();
}

void GeneratorWord(benchmark::State& state) {
  SeedOnce();
  for (auto _ : state) benchmark::DoNotOptimize(MT19937::NextWord());
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(GeneratorWord);

// The table's n runs from 1 to 65536; a negative n takes the extra step of the sign test.
void BoundedDraw(benchmark::State& state) {
  SeedOnce();
  auto n = static_cast<std::int32_t>(state.range(0));
  for (auto _ : state) {
    benchmark::DoNotOptimize(n);
    benchmark::DoNotOptimize(Random(n));
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BoundedDraw)->Arg(1)->Arg(10)->Arg(65536)->Arg(-5);

// A changed seed costs the 623 seeding steps and a twist before the first word: once per run.
void FirstDrawAfterNewSeed(benchmark::State& state) {
  std::uint32_t seed = 1;
  for (auto _ : state) {
    MT19937::StoreSeed(seed++);
    benchmark::DoNotOptimize(MT19937::NextWord());
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(FirstDrawAfterNewSeed);

}  // namespace
}  // namespace randtable

BENCHMARK_MAIN();
