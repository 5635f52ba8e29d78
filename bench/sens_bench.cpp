// Cost of one set of sensitivities (every derivative of thrust, torque,
// power and efficiency) against that of the operating point it belongs to:
// compare BM_Sensitivities with BM_OpdriveBothPasses / BM_OpdriveGradedMomentum
// of oper_bench.cpp at the same station count.
//
//   ./build/bench/dravik_bench --benchmark_filter='Sensitivities|Opdrive'
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "model/oper/driver.h"
#include "model/oper/sensitivity.h"
#include "support/rotor_fixture.h"

namespace dravik {
namespace {

void sensFigures(benchmark::internal::Benchmark *b) {
  b->Unit(benchmark::kMicrosecond);
  if (std::getenv("DRAVIK_BENCH_SMOKE") != nullptr)
    b->MinTime(0.001)->Repetitions(1);
  else
    b->MinTime(0.1)->Repetitions(10)->ReportAggregatesOnly(true);
}

// The test rotor solved at its design advance ratio (self-deforming wake),
// in the formulation of `gradedMomentum`; then the sensitivities of that
// solution, again and again. The Potential case is the dearest: the wake
// pitch its pass holds comes from a free-wake Graded Momentum pass, which
// is found again, and the influence is set up three times.
void sensitivities(benchmark::State &state, bool gradedMomentum) {
  testing::TestRotor r(static_cast<int>(state.range(0)));
  r.s.geometry.nxLimitCount = NX;
  r.s.op.gradedMomentum = gradedMomentum;
  OPDRIVE(r.ctx, Prescribed::AdvanceRatio, Held::BladeAngle);
  if (!r.s.op.converged) {
    state.SkipWithError("operating point did not converge");
    return;
  }
  RotorSensitivities d;
  for (auto _ : state) {
    const SensSummary sum = SENSITIV(r.s, d);
    benchmark::DoNotOptimize(d.dThrust.beta.v[0]);
    if (sum.end != SensEnd::Computed) state.SkipWithError(sum.message);
  }
}

void BM_SensitivitiesPotential(benchmark::State &state) { sensitivities(state, false); }
BENCHMARK(BM_SensitivitiesPotential)->Arg(30)->Arg(40)->Apply(sensFigures);

void BM_SensitivitiesGradedMomentum(benchmark::State &state) { sensitivities(state, true); }
BENCHMARK(BM_SensitivitiesGradedMomentum)->Arg(30)->Arg(40)->Apply(sensFigures);

}  // namespace
}  // namespace dravik
