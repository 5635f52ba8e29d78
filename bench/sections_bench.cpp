// An operating point from scratch on the test rotor with its airfoil
// sections varying along the span: 1 section (the single-section path), 3
// and 10 parametric sections spread from hub to tip, and a polar tip
// section. Beside BM_OpdriveBothPasses/30 (oper_bench.cpp), the figure the
// sections are held against.
//
//   ./build/bench/dravik_bench --benchmark_filter=Sections
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "model/aero/span.h"
#include "model/oper/driver.h"
#include "support/rotor_fixture.h"
#include "support/span_fixture.h"

namespace dravik {
namespace {

void sectionFigures(benchmark::internal::Benchmark *b) {
  b->Unit(benchmark::kMicrosecond);
  if (std::getenv("DRAVIK_BENCH_SMOKE") != nullptr)
    b->MinTime(0.001)->Repetitions(1);
  else
    b->MinTime(0.1)->Repetitions(10)->ReportAggregatesOnly(true);
}

// n sections from r/R 0.15 to 1, the lift slope, stall lift and least drag
// falling from root to tip.
void spreadSections(SectionModel &m, int n) {
  const SectionParams base = paramsOf(m);
  clearSections(m);
  for (int k = 0; k < n; ++k) {
    const float f = n == 1 ? 0.0f : static_cast<float>(k) / static_cast<float>(n - 1);
    SectionParams p = base;
    p.liftSlope = base.liftSlope * (0.92f + 0.08f * f);
    p.clMax = base.clMax * (1.1f - 0.2f * f);
    p.cdMin = base.cdMin * (1.3f - 0.4f * f);
    p.alphaZeroLift = -0.04f * (1.0f - f);
    SETSTALL(p);
    const float r = 0.15f + 0.85f * f;
    if (k == 0) {
      storeParams(p, m);
      if (n > 1) {
        m.span.placed = true;
        m.span.list(1).radius = r;
      }
    } else {
      addSection(m, r, 0.0f);
      storeParams(p, m);
    }
  }
}

void BM_OpdriveSections(benchmark::State &state) {
  testing::TestRotor r(30);
  r.s.geometry.nxLimitCount = NX;
  spreadSections(r.s.section, static_cast<int>(state.range(0)));
  for (auto _ : state) {
    OPDRIVE(r.ctx, Prescribed::AdvanceRatio, Held::BladeAngle);
    benchmark::DoNotOptimize(r.s.coef.thrustCoef);
  }
  if (!r.s.op.converged) state.SkipWithError("operating point did not converge");
}
BENCHMARK(BM_OpdriveSections)->Arg(1)->Arg(3)->Arg(10)->Apply(sectionFigures);

// The root section at 0.3 and a polar tip at 0.8 (stations between blend
// the two).
void BM_OpdrivePolarTip(benchmark::State &state) {
  testing::TestRotor r(30);
  r.s.geometry.nxLimitCount = NX;
  const PolarTable tip = testing::sampledPolar(paramsOf(r.s.section), 0.5f);
  testing::placeSpan(r.s.section,
                     {{0.3f, paramsOf(r.s.section)}, {0.8f, paramsOf(r.s.section), &tip}});
  for (auto _ : state) {
    OPDRIVE(r.ctx, Prescribed::AdvanceRatio, Held::BladeAngle);
    benchmark::DoNotOptimize(r.s.coef.thrustCoef);
  }
  if (!r.s.op.converged) state.SkipWithError("operating point did not converge");
}
BENCHMARK(BM_OpdrivePolarTip)->Apply(sectionFigures);

}  // namespace
}  // namespace dravik
