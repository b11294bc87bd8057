// The generator: one output word, the bounded draw, and the first draw after a new seed.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "random/mt19937.h"

namespace randtable {
namespace {

// Seeds once so that the timed loop sees only the steady state: a twist every 624th word.
void SeedOnce() {
  StoreSeed(5489U);
  genrand_MT19937();
}

void BM_genrand_MT19937(benchmark::State& state) {
  SeedOnce();
  for (auto _ : state) benchmark::DoNotOptimize(genrand_MT19937());
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_genrand_MT19937);

// The table's n runs from 1 to 65536; a negative n takes the extra step of the sign test.
void BM_Random(benchmark::State& state) {
  SeedOnce();
  auto n = static_cast<std::int32_t>(state.range(0));
  for (auto _ : state) {
    benchmark::DoNotOptimize(n);
    benchmark::DoNotOptimize(Random(n));
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Random)->Arg(1)->Arg(10)->Arg(65536)->Arg(-5);

// A changed seed costs the 623 seeding steps and a twist before the first word: once per run.
void BM_FirstDrawAfterNewSeed(benchmark::State& state) {
  std::uint32_t seed = 1;
  for (auto _ : state) {
    StoreSeed(seed++);
    benchmark::DoNotOptimize(genrand_MT19937());
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FirstDrawAfterNewSeed);

}  // namespace
}  // namespace randtable

BENCHMARK_MAIN();
