// A whole operating map of the 30-station test propeller: 71 advance ratios
// by 61 power coefficients at the tip speed of its design point (75 m/s),
// Graded Momentum then Potential pass at every point; on one thread (the
// serial sweep) and with the J rows shared by two threads, in wall time.
//
//   ./build/bench/dravik_bench --benchmark_filter=Map
#include <benchmark/benchmark.h>

#include <memory>

#include "model/map/map_threads.h"
#include "model/map/opmap.h"
#include "model/oper/driver.h"
#include "support/rotor_fixture.h"

namespace dravik {
namespace {

void BM_FullMap71x61(benchmark::State &state) {
  const int threads = static_cast<int>(state.range(0));
  testing::TestRotor r(30);
  r.s.geometry.nxLimitCount = NX;
  OPDRIVE(r.ctx, Prescribed::AdvanceRatio, Held::BladeAngle);
  MapRequest q;
  q.jCount = MAPJX;
  q.jFirst = 0.3f;
  q.jStep = 0.03f;  // J 0.3 .. 2.4
  q.cpCount = MAPCX;
  q.cpFirst = 0.01f;
  q.cpStep = 0.004f;  // Cp 0.01 .. 0.25
  NullSink sink;
  const auto run = std::make_unique<ModelRun>(sink);
  MapField field;
  int points = 0;
  for (auto _ : state) {
    // Each map starts from the same entry condition.
    state.PauseTiming();
    run->s = r.s;
    run->work = r.work;
    state.ResumeTiming();
    sweepMap(*run, q, field, threads);
    benchmark::DoNotOptimize(field.efficiency.v[0]);
  }
  for (int i = 1; i <= field.jCount; ++i) points += field.lastIndex(i);
  state.counters["points"] = points;
}
BENCHMARK(BM_FullMap71x61)
    ->ArgName("threads")
    ->Arg(1)
    ->Arg(2)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3)
    ->Repetitions(3);

}  // namespace
}  // namespace dravik
