// Operating-point driver: the iteration-limit messages of both passes, a
// failed solve that is never reported as a solution, and the starting point
// (far wake, wake pitch, compressibility of the estimate).
#include "model/oper/driver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfenv>
#include <cmath>
#include <string>

#include "support/case_names.h"
#include "support/rotor_fixture.h"

namespace dravik {
namespace {

// The test rotor with the program's harmonic count for the Potential pass.
struct Rotor : testing::TestRotor {
  explicit Rotor(int stations = 30) : TestRotor(stations) { s.geometry.nxLimitCount = NX; }
  std::string output() const { return h.output(); }
};

TEST(Opdrive, UnreachableTargetReportsBothIterationLimits) {
  Rotor r;
  r.s.op.prescribedValue = 5.0f;
  OPDRIVE(r.ctx, Prescribed::Thrust, Held::Rpm);
  EXPECT_EQ(r.output(),
            "\nGraded Mom. iteration limit exceeded\n"
            "\nPot. iteration limit exceeded\n");
  // A point at its iteration limit is no result: the last iterate stays in
  // the state, not converged.
  EXPECT_FALSE(r.s.op.converged);
  EXPECT_TRUE(std::isfinite(r.s.coef.thrustCoef));
}

TEST(Opdrive, GradedMomentumAloneNeverReportsThePotentialLimit) {
  Rotor r;
  r.s.op.gradedMomentum = true;
  r.s.op.prescribedValue = 5.0f;
  OPDRIVE(r.ctx, Prescribed::Thrust, Held::Rpm);
  EXPECT_EQ(r.output(), "\nGraded Mom. iteration limit exceeded\n");
  EXPECT_EQ(r.s.op.influenceKind, Influence::GradedMomentum);
  EXPECT_FALSE(r.s.op.converged);
}

// The summary says which passes ran out of iterations, so that a caller can
// name the point in its own words with the driver's messages turned off. A
// pass that fails outright is no iteration limit.
TEST(Opdrive, SummaryTellsTheLimitsTheCallerReports) {
  struct Case {
    bool gradedMomentumOnly;
    Prescribed kind;
    Held hold;
    DriveSummary want;
  };
  const Case cases[] = {
      {false, Prescribed::Thrust, Held::Rpm, {true, true, true, {}}},
      {true, Prescribed::Thrust, Held::Rpm, {true, false, true, {}}},
      {false, Prescribed::AdvanceRatio, Held::Rpm, {false, false, false, {}}},  // singular
  };
  for (const Case &c : cases) {
    Rotor r;
    r.s.op.gradedMomentum = c.gradedMomentumOnly;
    r.s.op.prescribedValue = 5.0f;
    const DriveSummary d = OPDRIVE(r.ctx, c.kind, c.hold, DriveOptions{.reportLimits = false});
    EXPECT_EQ(r.output().find("iteration limit"), std::string::npos);
    EXPECT_EQ(d.gradedMomentumLimit, c.want.gradedMomentumLimit);
    EXPECT_EQ(d.potentialLimit, c.want.potentialLimit);
    EXPECT_EQ(d.endedAtLimit, c.want.endedAtLimit);
    EXPECT_FALSE(r.s.op.converged);
  }
}

// An advance ratio of zero puts the blade sections at infinite tangential
// speed: nothing finite can come out, and nothing is reported as a solution.
TEST(Opdrive, NonFiniteIterateIsNeverReportedAsASolution) {
  Rotor r;
  r.s.op.advanceRatio = 0.0f;
  OPDRIVE(r.ctx, Prescribed::AdvanceRatio, Held::BladeAngle);
  EXPECT_FALSE(r.s.op.converged);
  EXPECT_NE(r.output().find("OPSOLVE: Iterate is not a finite number\n"), std::string::npos);
  EXPECT_EQ(r.output().find("iteration limit"), std::string::npos);
  // The next operating point starts afresh and gives the result of a fresh
  // rotor, although the failed one left no usable far wake behind.
  r.s.op.advanceRatio = testing::kTestAdvance;
  OPDRIVE(r.ctx, Prescribed::AdvanceRatio, Held::BladeAngle);
  Rotor fresh;
  OPDRIVE(fresh.ctx, Prescribed::AdvanceRatio, Held::BladeAngle);
  EXPECT_TRUE(r.s.op.converged);
  EXPECT_EQ(r.s.coef.thrustCoef, fresh.s.coef.thrustCoef);
  EXPECT_EQ(r.s.coef.powerCoef, fresh.s.coef.powerCoef);
}

// The linearised lifting-line estimate the driver starts from, evaluated
// independently in double precision: section lift slope with the
// Prandtl-Glauert factor of the undisturbed local Mach number (capped at
// M^2 = 0.81), zero-lift angle pulled towards the centre of the lift range
// by the same factor, against the Graded Momentum self-induction of the
// station (Prandtl's tip loss on the helix of pitch lambda Ud for a free tip,
// none behind a duct).
struct StartCase {
  const char *name;
  float speed;  // m/s
  bool duct;
  float ductRatio;
  bool nacelle;
};
DRAVIK_PRINT_CASE_NAME(StartCase)

class StartingCirculation : public ::testing::TestWithParam<StartCase> {};

TEST_P(StartingCirculation, IsTheLinearisedLiftingLineEstimate) {
  const StartCase c = GetParam();
  Rotor r;
  RotorState &s = r.s;
  s.op.flightSpeed = c.speed;
  s.op.ductOn = c.duct;
  s.op.ductVelRatio = c.ductRatio;
  s.op.freeWake = false;
  if (c.nacelle) testing::setTestNacelle(r.ctx);
  // Holding the advance ratio in both global rows makes the Newton matrix
  // singular on the first iteration, before any step is taken: the state
  // then shows the starting point as the driver built it.
  OPDRIVE(r.ctx, Prescribed::AdvanceRatio, Held::Rpm);
  ASSERT_EQ(r.output(), "OPSOLVE: Singular Newton matrix\n");
  EXPECT_FALSE(s.op.converged);
  EXPECT_EQ(s.op.bladeAngleChange, 0.0f);
  EXPECT_EQ(s.op.wakeAdvanceRatio, s.op.advanceRatio * s.op.ductVelRatio);

  const double lam = s.op.advanceRatio, ud = c.ductRatio, blades = s.geometry.bladeCountReal;
  const double lw = lam * ud;
  const double mach = double(s.op.flightSpeed) / double(s.fluid.speedOfSound);
  const double mid = (double(s.section.alphaClMinHi) + double(s.section.alphaClMaxLo)) / 2.0;
  int capped = 0;
  for (int i = 1; i <= s.geometry.stationCount; ++i) {
    const double x = s.geometry.stationRadius(i), t = x / lam;
    const double u = ud + double(s.external.nacelleAxialVel(i));
    double m2 = (t * t + u * u) * mach * mach;
    if (m2 >= 0.81) {
      m2 = 0.81;
      ++capped;
    }
    const double pg = 1.0 / std::sqrt(1.0 - m2);
    const double alpha0 = (double(s.section.alphaZeroLift) - mid) / pg + mid;
    const double lift =
        std::sqrt(1.0 + t * t) * double(s.geometry.chord(i)) * double(s.section.liftSlope) * 0.5 * pg;
    double tipLoss = 1.0;
    if (!c.duct) {
      const double f = std::min(20.0, 0.5 * blades * (1.0 - x) * std::sqrt(1.0 + 1.0 / (lw * lw)));
      tipLoss = 2.0 / testing::kPi * std::acos(std::exp(-f));
    }
    const double self = blades / (4.0 * testing::kPi * x * tipLoss);
    const double want =
        (double(s.geometry.bladeAngle(i)) - std::atan2(lam, x) - alpha0) / (1.0 / lift + self);
    EXPECT_NEAR(s.solution.gam(i), want, 2e-5 * std::fabs(want)) << c.name << " station " << i;
  }
  if (c.speed > 100.0f) {
    EXPECT_GT(capped, 0);
    EXPECT_LT(capped, s.geometry.stationCount);
  }
}

INSTANTIATE_TEST_SUITE_P(Rotors, StartingCirculation,
                         ::testing::Values(StartCase{"FreeTip", 30.0f, false, 1.0f, false},
                                           StartCase{"FreeTipNacelle", 30.0f, false, 1.0f, true},
                                           StartCase{"Duct", 30.0f, true, 0.8f, false},
                                           StartCase{"MachCapped", 250.0f, false, 1.0f, false}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(Opdrive, SingularSystemLeavesNoSolution) {
  Rotor r;
  OPDRIVE(r.ctx, Prescribed::AdvanceRatio, Held::Rpm);
  EXPECT_FALSE(r.s.op.converged);
  EXPECT_EQ(r.output(), "OPSOLVE: Singular Newton matrix\n");
}

// The far-wake arrays the driver's first force evaluation reads may hold
// nothing yet (a rotor whose stream tubes were never computed, or a failed
// solution). The driver must not divide by a zero far-wake radius: the
// division traps here, where it would otherwise pass unseen.
TEST(Opdrive, StartsWithoutAFarWake) {
  Rotor r;
  for (int i = 1; i <= r.s.geometry.stationCount; ++i) {
    r.s.solution.wakeRadius(i) = 0.0f;
    r.s.solution.wakeInducedTan(i) = 0.0f;
  }
#ifdef __GLIBC__
  feenableexcept(FE_DIVBYZERO | FE_INVALID);
#endif
  OPDRIVE(r.ctx, Prescribed::AdvanceRatio, Held::BladeAngle);
#ifdef __GLIBC__
  fedisableexcept(FE_DIVBYZERO | FE_INVALID);
#endif
  Rotor fresh;
  OPDRIVE(fresh.ctx, Prescribed::AdvanceRatio, Held::BladeAngle);
  EXPECT_TRUE(r.s.op.converged);
  EXPECT_EQ(r.s.coef.thrustCoef, fresh.s.coef.thrustCoef);
  EXPECT_EQ(r.s.op.wakeAdvanceRatio, fresh.s.op.wakeAdvanceRatio);
}

// A blade whose every section meets the undisturbed flow exactly at its
// zero-lift angle starts with no circulation at all, so its wake has no
// mean pitch to follow. The wake pitch is held where the mean is undefined,
// and the solution is the unloaded rotor: no lift, only profile drag.
TEST(Opdrive, UnloadedBladeWithFreeWakeConverges) {
  Rotor r;
  RotorState &s = r.s;
  s.section.clMin = -s.section.clMax;  // symmetric lift range: the centre angle is the zero-lift angle 0
  SETSTALL(r.s.section);
  for (int i = 1; i <= s.geometry.stationCount; ++i)
    s.geometry.bladeAngle(i) = std::atan2(s.op.advanceRatio, s.geometry.stationRadius(i));
  s.op.freeWake = true;
  OPDRIVE(r.ctx, Prescribed::AdvanceRatio, Held::BladeAngle);
  EXPECT_TRUE(s.op.converged);
  EXPECT_EQ(r.output(), "");
  EXPECT_EQ(s.op.wakeAdvanceRatio, s.op.advanceRatio * s.op.ductVelRatio);
  EXPECT_LT(std::fabs(s.coef.thrustInv), 1e-6f);
  EXPECT_LT(s.coef.thrustCoef, 0.0f);
  EXPECT_GT(s.coef.powerCoef, 0.0f);
}

// Far above the speed of sound at the tip the linearised estimate caps the
// local Mach number at 0.9 instead of taking the root of a negative number;
// the section model caps it likewise, so the point is still computed.
TEST(Opdrive, SupersonicTipSpeedStartsFromTheCappedEstimate) {
  Rotor r;
  r.s.op.flightSpeed = 250.0f;  // helical tip Mach number about 2
  OPDRIVE(r.ctx, Prescribed::AdvanceRatio, Held::BladeAngle);
  EXPECT_TRUE(r.s.op.converged);
  EXPECT_TRUE(std::isfinite(r.s.coef.thrustCoef));
  EXPECT_TRUE(std::isfinite(r.s.coef.powerCoef));
}

}  // namespace
}  // namespace dravik
