// A whole operating map of the 30-station test propeller: 71 advance ratios
// by 61 power coefficients at the tip speed of its design point (75 m/s),
// Graded Momentum then Potential pass at every point.
//
//   ./build/bench/dravik_bench --benchmark_filter=Map
#include <benchmark/benchmark.h>

#include "model/map/opmap.h"
#include "model/oper/driver.h"
#include "support/rotor_fixture.h"

namespace dravik {
namespace {

void BM_FullMap71x61(benchmark::State &state) {
  testing::TestRotor r(30);
  r.s.geometry.nxLimitCount = NX;
  OPDRIVE(r.ctx, Prescribed::AdvanceRatio, Held::BladeAngle);
  MapRequest q;
  q.jCount = MAPJX;
  q.j1 = 0.3f;
  q.dj = 0.03f;  // J 0.3 .. 2.4
  q.cpCount = MAPCX;
  q.c1 = 0.01f;
  q.dc = 0.004f;  // Cp 0.01 .. 0.25
  const RotorState entry = r.s;
  NullSink sink;
  MapField field;
  auto solve = [&r](const DriveOptions &o) {
    return OPDRIVE(r.ctx, Prescribed::Power, Held::Rpm, o);
  };
  int points = 0;
  for (auto _ : state) {
    // Each map starts from the same entry condition.
    state.PauseTiming();
    r.s = entry;
    state.ResumeTiming();
    JMAPSWEEP(r.s, q, field, sink, solve);
    benchmark::DoNotOptimize(field.efficiency.v[0]);
  }
  for (int i = 1; i <= field.jCount; ++i) points += field.lastIndex(i);
  state.counters["points"] = points;
}
BENCHMARK(BM_FullMap71x61)->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(3);

}  // namespace
}  // namespace dravik
