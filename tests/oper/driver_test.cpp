// Operating-point driver: the iteration-limit messages of both passes, a
// failed solve that is never reported as a solution, and the starting point
// (far wake, wake pitch, compressibility of the estimate).
#include "oper/driver.h"

#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>

#include "oper/rotor_fixture.h"

namespace dravik {
namespace {

// The test rotor with the program's harmonic count for the Potential pass.
struct Rotor : testing::TestRotor {
  explicit Rotor(int stations = 30) : TestRotor(stations) { s.nxLimitCount = NX; }
  std::string output() const { return h.output(); }
};

TEST(Opdrive, UnreachableTargetReportsBothIterationLimits) {
  Rotor r;
  r.s.prescribedValue = 5.0f;
  OPDRIVE(r.ctx, 1, 1);
  EXPECT_EQ(r.output(),
            "\nGraded Mom. iteration limit exceeded\n"
            "\nPot. iteration limit exceeded\n");
  // The last iterate stands as the solution.
  EXPECT_TRUE(r.s.converged);
  EXPECT_TRUE(std::isfinite(r.s.thrustCoef));
}

TEST(Opdrive, GradedMomentumAloneNeverReportsThePotentialLimit) {
  Rotor r;
  r.s.gradedMomentum = true;
  r.s.prescribedValue = 5.0f;
  OPDRIVE(r.ctx, 1, 1);
  EXPECT_EQ(r.output(), "\nGraded Mom. iteration limit exceeded\n");
  EXPECT_EQ(r.s.influenceKind, 1);
  EXPECT_TRUE(r.s.converged);
}

// An advance ratio of zero puts the blade sections at infinite tangential
// speed: nothing finite can come out, and nothing is reported as a solution.
TEST(Opdrive, NonFiniteIterateIsNeverReportedAsASolution) {
  Rotor r;
  r.s.advanceRatio = 0.0f;
  OPDRIVE(r.ctx, 4, 2);
  EXPECT_FALSE(r.s.converged);
  EXPECT_NE(r.output().find("OPSOLVE: Iterate is not a finite number\n"), std::string::npos);
  EXPECT_EQ(r.output().find("iteration limit"), std::string::npos);
  // The next operating point starts afresh and gives the result of a fresh
  // rotor, although the failed one left no usable far wake behind.
  r.s.advanceRatio = testing::kTestAdvance;
  OPDRIVE(r.ctx, 4, 2);
  Rotor fresh;
  OPDRIVE(fresh.ctx, 4, 2);
  EXPECT_TRUE(r.s.converged);
  EXPECT_EQ(r.s.thrustCoef, fresh.s.thrustCoef);
  EXPECT_EQ(r.s.powerCoef, fresh.s.powerCoef);
}

TEST(Opdrive, SingularSystemLeavesNoSolution) {
  Rotor r;
  OPDRIVE(r.ctx, 4, 1);
  EXPECT_FALSE(r.s.converged);
  EXPECT_EQ(r.output(), "OPSOLVE: Singular Newton matrix\n");
}

// The far-wake arrays the driver's first force evaluation reads may hold
// nothing yet (a rotor whose stream tubes were never computed, or a failed
// solution). The driver must not divide by a zero far-wake radius: the
// division traps here, where it would otherwise pass unseen.
TEST(Opdrive, StartsWithoutAFarWake) {
  Rotor r;
  for (int i = 1; i <= r.s.stationCount; ++i) {
    r.s.wakeRadius(i) = 0.0f;
    r.s.wakeInducedTan(i) = 0.0f;
  }
#ifdef __GLIBC__
  feenableexcept(FE_DIVBYZERO | FE_INVALID);
#endif
  OPDRIVE(r.ctx, 4, 2);
#ifdef __GLIBC__
  fedisableexcept(FE_DIVBYZERO | FE_INVALID);
#endif
  Rotor fresh;
  OPDRIVE(fresh.ctx, 4, 2);
  EXPECT_TRUE(r.s.converged);
  EXPECT_EQ(r.s.thrustCoef, fresh.s.thrustCoef);
  EXPECT_EQ(r.s.wakeAdvanceRatio, fresh.s.wakeAdvanceRatio);
}

// A blade whose every section meets the undisturbed flow exactly at its
// zero-lift angle starts with no circulation at all, so its wake has no
// mean pitch to follow. The wake pitch is held where the mean is undefined,
// and the solution is the unloaded rotor: no lift, only profile drag.
TEST(Opdrive, UnloadedBladeWithFreeWakeConverges) {
  Rotor r;
  RotorState &s = r.s;
  s.clMin = -s.clMax;  // symmetric lift range: the centre angle is the zero-lift angle 0
  SETSTALL(r.ctx);
  for (int i = 1; i <= s.stationCount; ++i)
    s.bladeAngle(i) = std::atan2(s.advanceRatio, s.stationRadius(i));
  s.freeWake = true;
  OPDRIVE(r.ctx, 4, 2);
  EXPECT_TRUE(s.converged);
  EXPECT_EQ(r.output(), "");
  EXPECT_EQ(s.wakeAdvanceRatio, s.advanceRatio * s.ductVelRatio);
  EXPECT_LT(std::fabs(s.thrustInv), 1e-6f);
  EXPECT_LT(s.thrustCoef, 0.0f);
  EXPECT_GT(s.powerCoef, 0.0f);
}

// Far above the speed of sound at the tip the linearised estimate caps the
// local Mach number at 0.9 instead of taking the root of a negative number;
// the section model caps it likewise, so the point is still computed.
TEST(Opdrive, SupersonicTipSpeedStartsFromTheCappedEstimate) {
  Rotor r;
  r.s.flightSpeed = 250.0f;  // helical tip Mach number about 2
  OPDRIVE(r.ctx, 4, 2);
  EXPECT_TRUE(r.s.converged);
  EXPECT_TRUE(std::isfinite(r.s.thrustCoef));
  EXPECT_TRUE(std::isfinite(r.s.powerCoef));
}

}  // namespace
}  // namespace dravik
