// Hot paths of the operating-point solution on the realistic test rotor: a
// whole operating point from scratch (Graded Momentum then Potential pass,
// self-deforming wake), the Potential influence set-up, one force
// integration and one dense Newton solve.
//
//   make bench                       # every benchmark
//   ./build/bench/dravik_bench --benchmark_filter=Opdrive
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <random>

#include "model/oper/driver.h"
#include "model/oper/forces.h"
#include "model/oper/potential.h"
#include "model/oper/solver.h"
#include "model/oper/wake.h"
#include "numeric/arrowsolve.h"
#include "numeric/pivsolve.h"
#include "support/rotor_fixture.h"

namespace dravik {
namespace {

// Ten repetitions of 0.1 s each; the report gives their mean, median and
// spread. With DRAVIK_BENCH_SMOKE set in the environment each benchmark runs
// once, briefly: a check that they still build and run, not a measurement.
void figures(benchmark::internal::Benchmark *b) {
  b->Unit(benchmark::kMicrosecond);
  if (std::getenv("DRAVIK_BENCH_SMOKE") != nullptr)
    b->MinTime(0.001)->Repetitions(1);
  else
    b->MinTime(0.1)->Repetitions(10)->ReportAggregatesOnly(true);
}

// The test rotor at its design advance ratio, with the program's harmonic
// count for the Potential formulation.
struct BenchRotor : testing::TestRotor {
  explicit BenchRotor(int stations) : TestRotor(stations) { s.geometry.nxLimitCount = NX; }
};

// OPDRIVE with the advance ratio prescribed and the blade angles held starts
// every call from its own linearised estimate, so each iteration of the loop
// is a solution from scratch.
void BM_OpdriveBothPasses(benchmark::State &state) {
  BenchRotor r(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    OPDRIVE(r.ctx, Prescribed::AdvanceRatio, Held::BladeAngle);
    benchmark::DoNotOptimize(r.s.coef.thrustCoef);
  }
  if (!r.s.op.converged) state.SkipWithError("operating point did not converge");
}
BENCHMARK(BM_OpdriveBothPasses)->Arg(20)->Arg(30)->Arg(40)->Apply(figures);

void BM_OpdriveGradedMomentum(benchmark::State &state) {
  BenchRotor r(static_cast<int>(state.range(0)));
  r.s.op.gradedMomentum = true;
  for (auto _ : state) {
    OPDRIVE(r.ctx, Prescribed::AdvanceRatio, Held::BladeAngle);
    benchmark::DoNotOptimize(r.s.coef.thrustCoef);
  }
  if (!r.s.op.converged) state.SkipWithError("operating point did not converge");
}
BENCHMARK(BM_OpdriveGradedMomentum)->Arg(30)->Arg(40)->Apply(figures);

void BM_Potinfl(benchmark::State &state) {
  BenchRotor r(static_cast<int>(state.range(0)));
  OPDRIVE(r.ctx, Prescribed::AdvanceRatio,
          Held::BladeAngle);  // a converged circulation and wake pitch
  for (auto _ : state) {
    POTINFL(r.s.geometry, r.s.solution, r.s.op, r.work);
    benchmark::DoNotOptimize(r.work.inducedTanGam.v[0]);
  }
}
BENCHMARK(BM_Potinfl)->Arg(30)->Arg(40)->Apply(figures);

// The plain recurrences the tuned set-up reproduces, for comparison.
void BM_PotinflReference(benchmark::State &state) {
  BenchRotor r(static_cast<int>(state.range(0)));
  OPDRIVE(r.ctx, Prescribed::AdvanceRatio, Held::BladeAngle);
  for (auto _ : state) {
    potinflReference(r.s.geometry, r.s.solution, r.s.op, r.work);
    benchmark::DoNotOptimize(r.work.inducedTanGam.v[0]);
  }
}
BENCHMARK(BM_PotinflReference)->Arg(30)->Arg(40)->Apply(figures);

void BM_Forces(benchmark::State &state) {
  BenchRotor r(static_cast<int>(state.range(0)));
  OPDRIVE(r.ctx, Prescribed::AdvanceRatio, Held::BladeAngle);
  for (auto _ : state) {
    FORCES(r.s.fluid, r.s.section, r.s.op, r.s.external, r.s.geometry, r.s.solution, r.s.coef,
           r.work, ForcesMode::Analysis, r.ctx.sink);
    benchmark::DoNotOptimize(r.s.coef.thrustCoef);
  }
}
BENCHMARK(BM_Forces)->Arg(30)->Arg(40)->Apply(figures);

// One Newton-sized dense solve (33 and 43 unknowns in the 45 by 45
// storage); the copy of the system into the work arrays is included.
void BM_Pivsolve(benchmark::State &state) {
  const int n = static_cast<int>(state.range(0));
  std::mt19937 gen(3);
  std::uniform_real_distribution<float> u(-1.0f, 1.0f);
  float z0[NEWTX * NEWTX], r0[NEWTX], z[NEWTX * NEWTX], r[NEWTX];
  for (float &v : z0) v = u(gen);
  for (int i = 0; i < n; ++i) z0[i + i * NEWTX] += 4.0f;
  for (float &v : r0) v = u(gen);
  for (auto _ : state) {
    std::copy(z0, z0 + NEWTX * NEWTX, z);
    std::copy(r0, r0 + NEWTX, r);
    benchmark::DoNotOptimize(PIVSOLVE(NEWTX, n, z, r, 1));
    benchmark::DoNotOptimize(r[0]);
  }
}
BENCHMARK(BM_Pivsolve)->Arg(33)->Arg(43)->Apply(figures);

// The Graded Momentum pass's Newton system of the test rotor at its
// solution (an arrowhead: a diagonal bordered by three rows and columns),
// solved densely and by the bordered elimination; the copy of the system
// into the work arrays is included.
void newtonSolveBench(benchmark::State &state, bool bordered) {
  BenchRotor r(static_cast<int>(state.range(0)));
  r.s.op.gradedMomentum = true;
  OPDRIVE(r.ctx, Prescribed::AdvanceRatio, Held::BladeAngle);
  assembleNewton(r.ctx, Prescribed::AdvanceRatio, Held::BladeAngle, r.s.op.freeWake);
  const int neq = r.s.geometry.stationCount + 3;
  const auto z0 = r.work.newtonMatrix;
  const auto r0 = r.work.residual;
  auto z = z0;
  auto rhs = r0;
  for (auto _ : state) {
    z = z0;
    rhs = r0;
    const bool ok =
        bordered ? ARROWSOLVE(NEWTX, neq, 3, z.v, rhs.v) : PIVSOLVE(NEWTX, neq, z.v, rhs.v, 1);
    benchmark::DoNotOptimize(ok);
    benchmark::DoNotOptimize(rhs.v[0]);
  }
}
void BM_NewtonSolveDense(benchmark::State &state) { newtonSolveBench(state, false); }
void BM_NewtonSolveBordered(benchmark::State &state) { newtonSolveBench(state, true); }
BENCHMARK(BM_NewtonSolveDense)->Arg(30)->Arg(40)->Apply(figures);
BENCHMARK(BM_NewtonSolveBordered)->Arg(30)->Arg(40)->Apply(figures);

}  // namespace
}  // namespace dravik
