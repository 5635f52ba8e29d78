// The advance-ratio sweep with a stand-in solver: the advance ratios it
// visits, the coefficient curves, the case store and its progress lines.
#include "model/oper/sweep.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "support/session.h"

namespace dravik {
namespace {

using testing::Harness;
using testing::kPi;
using testing::splitLines;

// CT = lambda, CP = 2 lambda^2, and records the advance ratios solved at.
// Above `failAbove` the solve fails: no solution, coefficients not finite.
struct FakeSolver : PointSolver {
  RotorState &s;
  std::vector<float> visited;
  float failAbove = 1e30f;
  explicit FakeSolver(RotorState &st) : s(st) {}
  void solveAtAdvanceRatio() override {
    visited.push_back(s.op.advanceRatio);
    // The comparison is strict, so with failAbove 0.22 the points 0.1, 0.15 and 0.2 solve and 0.25
    // and 0.3 fail.
    const bool fails = s.op.advanceRatio > failAbove;
    // A failed point gets an infinite thrust but a finite power, so the thrust alone shows whether
    // a stored or drawn value came from a failed solve.
    s.coef.thrustCoef = fails ? std::numeric_limits<float>::infinity() : s.op.advanceRatio;
    s.coef.powerCoef = 2.0f * s.op.advanceRatio * s.op.advanceRatio;
    // The sweep reads this flag to decide whether the point is drawn and stored.
    s.op.converged = !fails;
  }
};

struct SweepRun {
  Harness h;
  // This member is declared after the harness and before the solver, so the reference exists when
  // `solver{s}` binds to it.
  RotorState &s = h.ctx->s;
  FakeSolver solver{s};
  SweepCurves out;
  SweepRun() {
    // Station 3 is the last of three, and its blade angle 0.25 is what each case records as its
    // tip angle.
    s.geometry.stationCount = 3;
    s.geometry.bladeAngle(3) = 0.25f;
    s.op.flightSpeed = 30.0f;
    s.fluid.altitudeKm = 2.0f;
  }
  void run(float a, float b, int n) { sweepAdvanceRatio(s, a, b, n, solver, h.ctx->sink, out); }
};

TEST(Sweep, EvenStepsEndToEndWithPropellerCurves) {
  SweepRun r;
  r.run(0.1f, 0.3f, 5);
  ASSERT_EQ(r.solver.visited.size(), 5u);
  ASSERT_EQ(r.out.count, 5);
  for (int k = 1; k <= 5; ++k) {
    // Five points from 0.1 to 0.3 give four steps of (0.3 - 0.1) / 4 = 0.05.
    const double lam = 0.1 + 0.05 * (k - 1);
    EXPECT_NEAR(r.out.advanceRatio(k), lam, 1e-7) << k;
    EXPECT_NEAR(r.out.thrust(k), 2.0 * lam / kPi, 1e-7) << k;
    EXPECT_NEAR(r.out.power(k), 4.0 * lam * lam / kPi, 1e-7) << k;
    // The efficiency is CT / CP = lambda / (2 lambda^2) = 1 / (2 lambda), so 5 at lambda 0.1.
    EXPECT_NEAR(r.out.efficiency(k), 1.0 / (2.0 * lam), 1e-5) << k;
    // Each point went to the case store.
    EXPECT_EQ(r.s.cases.caseAdvRatio(k), r.out.advanceRatio(k));
    EXPECT_EQ(r.s.cases.caseTipAngle(k), 0.25f);
    EXPECT_EQ(r.s.cases.caseSpeed(k), 30.0f);
    EXPECT_EQ(r.s.cases.caseAltitude(k), 2.0f);
  }
  EXPECT_FLOAT_EQ(r.s.op.advanceRatio, 0.3f);  // left at the last point
  EXPECT_EQ(r.s.cases.caseCount, 5);
  const auto lines = splitLines(r.h.output());
  ASSERT_EQ(lines.size(), 5u);
  // Each point prints one progress line with its index.
  EXPECT_EQ(lines[0], "    ...  1");
  EXPECT_EQ(lines[4], "    ...  5");
}

TEST(Sweep, WindmillTurnsTheSignsAndTheEfficiency) {
  SweepRun r;
  // Reflected aerodynamics negate thrust and power, and the efficiency becomes CP / CT = 2 lambda,
  // so 0.4 at lambda 0.2.
  r.s.section.aeroReflected = true;
  r.run(0.2f, 0.4f, 2);
  EXPECT_NEAR(r.out.thrust(1), -2.0 * 0.2 / kPi, 1e-7);
  EXPECT_NEAR(r.out.power(2), -2.0 * 2.0 * 0.16 / kPi, 1e-7);
  EXPECT_NEAR(r.out.efficiency(1), 2.0 * 0.2, 1e-6);
}

TEST(Sweep, FullCaseStoreIsNotedAndLeftAsItIs) {
  SweepRun r;
  // One slot is left, so point 1 fills it; points 2 and 3 each print a warning after their
  // progress line, which makes 5 lines.
  r.s.cases.caseCount = ICASX - 1;
  r.run(0.1f, 0.2f, 3);
  EXPECT_EQ(r.s.cases.caseCount, ICASX);
  EXPECT_EQ(r.solver.visited.size(), 3u);
  const auto lines = splitLines(r.h.output());
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[1], "    ...  2");
  EXPECT_EQ(lines[2], "Case arrays too small.  Increase ICASX.");
  EXPECT_EQ(lines[4], "Case arrays too small.  Increase ICASX.");
}

TEST(Sweep, FailedPointsAreNeitherDrawnNorStored) {
  SweepRun r;
  r.solver.failAbove = 0.22f;
  // A stored case in slot 1 must survive, so new cases are appended from slot 2 and the count ends
  // at 1 + 3.
  r.s.cases.caseCount = 1;
  r.s.cases.caseAdvRatio(1) = 0.7f;
  r.run(0.1f, 0.3f, 5);
  EXPECT_EQ(r.solver.visited.size(), 5u);
  // 0.1, 0.15 and 0.2 solve; 0.25 and 0.3 fail.
  ASSERT_EQ(r.out.count, 3);
  EXPECT_EQ(r.s.cases.caseCount, 4);
  EXPECT_EQ(r.s.cases.caseAdvRatio(1), 0.7f);
  for (int k = 1; k <= 3; ++k) {
    EXPECT_NEAR(r.out.advanceRatio(k), 0.1 + 0.05 * (k - 1), 1e-7) << k;
    EXPECT_TRUE(std::isfinite(r.out.thrust(k))) << k;
    EXPECT_EQ(r.s.cases.caseAdvRatio(k + 1), r.out.advanceRatio(k)) << k;
  }
  // Every point still reports its progress.
  const auto lines = splitLines(r.h.output());
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[4], "    ...  5");
}

}  // namespace
}  // namespace dravik
