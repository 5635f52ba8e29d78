// Structural solution of the test rotor's blade at its converged operating
// point: a whole EVAL (all Newton iterations from an undeflected blade) and
// one block-tridiagonal solve.
//
//   ./build/bench/dravik_bench --benchmark_filter=Stcalc
#include <benchmark/benchmark.h>

#include <memory>

#include "model/bend/structure.h"
#include "model/oper/driver.h"
#include "support/rotor_fixture.h"

namespace dravik {
namespace {

void figures(benchmark::internal::Benchmark *b) {
  b->Unit(benchmark::kMicrosecond)->MinTime(0.1)->Repetitions(10)->ReportAggregatesOnly(true);
}

// The test rotor solved at its design point, with the blade of a small solid
// aluminium propeller (uniform section, mass offset and twisting inertia).
struct BenchBlade : testing::TestRotor {
  explicit BenchBlade(int stations) : TestRotor(stations) {
    s.geometry.nxLimitCount = NX;
    OPDRIVE(ctx, Prescribed::AdvanceRatio, Held::BladeAngle);
    for (int i = 1; i <= s.geometry.stationCount; ++i) {
      s.structure.eiEdgewise(i) = 4.0e4f;
      s.structure.eiFlapwise(i) = 2.0e3f;
      s.structure.eaAxial(i) = 8.0e7f;
      s.structure.gjTorsion(i) = 3.0e3f;
      s.structure.ekCoupling(i) = 0.0f;
      s.structure.massPerLength(i) = 2.0f;
      s.structure.twistInertia(i) = 1.5e-3f;
      s.structure.massCenterX(i) = 0.42f;
      s.structure.elasticAxisX(i) = 0.40f;
      s.structure.fibreDistance(i) = 0.008f;
    }
  }
  NullSink quiet;
  std::unique_ptr<BeamSystem> sys = std::make_unique<BeamSystem>();
};

// Each pass starts from the undeflected blade, so it makes every Newton
// iteration of a first EVAL.
void BM_StcalcFromUndeflected(benchmark::State &state) {
  BenchBlade b(static_cast<int>(state.range(0)));
  StructResult r;
  for (auto _ : state) {
    STRCLEAR(b.s.structure, b.s.geometry.stationCount);
    r = STCALC(aeroInputs(b.s), b.s.structure, *b.sys, b.quiet);
    benchmark::DoNotOptimize(b.s.structure.deflX(b.s.geometry.stationCount + 1));
  }
  if (!b.s.op.converged || r.status != StructStatus::Converged)
    state.SkipWithError("no converged structural solution");
  state.counters["iterations"] = r.iterations;
}
BENCHMARK(BM_StcalcFromUndeflected)->Arg(30)->Arg(40)->Apply(figures);

void BM_Blksolv(benchmark::State &state) {
  BenchBlade b(static_cast<int>(state.range(0)));
  STRCLEAR(b.s.structure, b.s.geometry.stationCount);
  STRLOADS(aeroInputs(b.s), b.s.structure);
  assembleBeam(aeroInputs(b.s), b.s.structure, *b.sys);
  auto work = std::make_unique<BeamSystem>();
  for (auto _ : state) {
    *work = *b.sys;
    const BlockSolveStatus st = BLKSOLV(work->A, work->B, work->C, work->R, b.s.geometry.stationCount + 1);
    benchmark::DoNotOptimize(st);
    benchmark::DoNotOptimize(work->R(1, 2));
  }
}
BENCHMARK(BM_Blksolv)->Arg(30)->Arg(40)->Apply(figures);

}  // namespace
}  // namespace dravik
