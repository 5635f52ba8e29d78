// One NOIS evaluation without the console: source terms of every station
// over a revolution, the periodic fits, the blade-passage sum and 16
// harmonics, on the test propeller (30 and 40 stations, 2 blades).
//
//   make bench
//   ./build/bench/dravik_bench --benchmark_filter=Noise
#include <benchmark/benchmark.h>

#include <memory>

#include "model/noise/signature.h"
#include "support/rotor_fixture.h"

namespace dravik {
namespace {

void BM_NoiseSignature(benchmark::State &state) {
  testing::TestRotor r(static_cast<int>(state.range(0)));
  testing::setTestCirculation(r.ctx);
  const NoiseObserver obs{0.0f, 0.0f, -5.0f, 0.08f};
  auto work = std::make_unique<NoiseSources>();
  auto sig = std::make_unique<NoiseSignature>();
  NullSink quiet;
  for (auto _ : state) {
    computeNoiseSignature(r.s.geometry, r.s.fluid, r.s.op, r.s.external, r.s.solution, obs, *work, *sig, quiet);
    benchmark::DoNotOptimize(sig->level(1));
  }
}
BENCHMARK(BM_NoiseSignature)
    ->Arg(30)
    ->Arg(40)
    ->Unit(benchmark::kMicrosecond)
    ->MinTime(0.1)
    ->Repetitions(10)
    ->ReportAggregatesOnly(true);

}  // namespace
}  // namespace dravik
