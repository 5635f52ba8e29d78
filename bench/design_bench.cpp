// Design: a whole minimum-induced-loss design from its design point
// (starting solution, Graded Momentum pass with a self-deforming wake, then
// the Potential pass), and one twist re-design of the designed planform.
//
//   ./build/bench/dravik_bench --benchmark_filter=Design
#include <benchmark/benchmark.h>

#include "model/design/design.h"
#include "support/rotor_fixture.h"

namespace dravik {
namespace {

void figures(benchmark::internal::Benchmark *b) {
  b->Unit(benchmark::kMicrosecond)->MinTime(0.1)->Repetitions(10)->ReportAggregatesOnly(true);
}

// The test rotor's fluid and section model with a two-bladed design point:
// 0.8 m tip, 0.12 m hub, 30 m/s at an advance ratio of 0.4, 200 N thrust,
// design CL 0.6 at the hub and 0.4 at the tip.
struct DesignPoint : testing::TestRotor {
  explicit DesignPoint(int stations) : TestRotor(stations) {
    s.geometry.nxLimitCount = NX;
    s.design.desHubRadius = 0.12f;
    s.design.desWakeBodyRadius = 0.12f;
    s.design.desHubCl = 0.6f;
    s.design.desTipCl = 0.4f;
    s.design.thrustPrescribed = true;
    s.design.powerPrescribed = false;
    s.design.desThrust = 200.0f;
  }
};

// What the design path does after its checks: design point, starting
// solution and both passes.
void BM_DesignBothPasses(benchmark::State &state) {
  DesignPoint r(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    benchmark::DoNotOptimize(setDesignPoint(r.ctx));
    DESINIT(r.s, r.ctx.sink);
    DESDRIVE(r.ctx, DesignMode::ChordFromCl);
    benchmark::DoNotOptimize(r.s.solution.gam(1));
  }
  if (!r.s.op.converged) state.SkipWithError("design did not converge");
}
BENCHMARK(BM_DesignBothPasses)->Arg(30)->Arg(40)->Apply(figures);

// One twist re-design of the designed rotor (both passes, chord held).
void BM_DesignRetwist(benchmark::State &state) {
  DesignPoint r(static_cast<int>(state.range(0)));
  if (setDesignPoint(r.ctx) != GridStatus::Ok) state.SkipWithError("no grid");
  DESINIT(r.s, r.ctx.sink);
  DESDRIVE(r.ctx, DesignMode::ChordFromCl);
  r.s.design.desThrustCoef = r.s.coef.thrustCoef;
  for (auto _ : state) {
    retwistStart(r.s.geometry, r.s.coef, r.s.op, r.s.solution);
    DESDRIVE(r.ctx, DesignMode::AngleFromChord);
    benchmark::DoNotOptimize(r.s.geometry.bladeAngle(1));
  }
  if (!r.s.op.converged) state.SkipWithError("re-design did not converge");
}
BENCHMARK(BM_DesignRetwist)->Arg(30)->Arg(40)->Apply(figures);

}  // namespace
}  // namespace dravik
