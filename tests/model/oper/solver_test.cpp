// Operating-point solution: convergence of the Newton solver on a realistic
// propeller in every kind/hold combination, physics an independent engineer
// would check (zero-lift pitch, actuator-disk and Betz limits, the momentum
// limit of many blades, windmill signs), and the ends of a failed solve.
// The driver's own behaviour is tested in driver_test.cpp.
#include "model/oper/solver.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "model/oper/driver.h"
#include "model/oper/forces.h"
#include "model/oper/potential.h"
#include "model/oper/wake.h"
#include "support/case_names.h"
#include "support/finite_difference.h"
#include "support/rotor_fixture.h"
#include "support/span_fixture.h"

namespace dravik {
namespace {

using testing::TestRotor;

// The test rotor with the program's harmonic count for the Potential pass.
struct SolverRotor : TestRotor {
  explicit SolverRotor(int stations = 30) : TestRotor(stations) { s.geometry.nxLimitCount = NX; }
  std::string output() const { return h.output(); }
};

// Largest section residual |c CL W - 2 Gamma| relative to the largest 2 Gamma,
// recomputed from the blade velocity triangle and the section lift.
float sectionMismatch(SolverRotor &r) {
  RotorState &s = r.s;
  INDVEL(r.s.geometry, r.work, r.s.solution);
  float worst = 0.0f, scale = 0.0f;
  for (int i = 1; i <= s.geometry.stationCount; ++i) {
    const float x = s.geometry.stationRadius(i);
    const auto [wt, wtA, wtB, wa, waA, waB] = velocityTriangle(
        x / s.op.advanceRatio, s.solution.inducedTan(i), s.op.ductVelRatio + s.external.nacelleAxialVel(i));
    const float w = std::sqrt(wt * wt + wa * wa);
    float cl, clA, clW;
    bool stalled;
    SECTCL(r.s.section, flightMachSquared(r.s.fluid, r.s.op), s.geometry.bladeAngle(i) - std::atan2(wa, wt), w, cl, clA, clW,
           stalled);
    worst = std::max(worst, std::fabs(s.geometry.chord(i) * cl * w - 2.0f * s.solution.gam(i)));
    scale = std::max(scale, std::fabs(2.0f * s.solution.gam(i)));
  }
  return worst / scale;
}

// Actuator-disk ideal efficiency at the thrust coefficient CT = T/(rho V^2 R^2);
// the disk loading Tc = T/(rho V^2 pi R^2 / 2) = 2 CT / pi.
float idealEfficiency(float ct) {
  return 2.0f / (1.0f + std::sqrt(1.0f + 2.0f * ct / 3.14159265f));
}

// ---- Convergence at a given advance ratio -------------------------------

struct AdvanceCase {
  float advance;
  bool gradedMomentumOnly;
  bool freeWake;
  bool duct;
};
std::string advanceCaseName(const AdvanceCase &c) {
  return "Advance" + std::to_string(std::lround(c.advance * 100.0f)) +
         (c.gradedMomentumOnly ? "_GradedMomentum" : "_Potential") +
         (c.freeWake ? "_FreeWake" : "_RigidWake") + (c.duct ? "_Duct" : "_FreeTip");
}
[[maybe_unused]] void PrintTo(const AdvanceCase &c, std::ostream *os) { *os << advanceCaseName(c); }

class GivenAdvance : public ::testing::TestWithParam<AdvanceCase> {};

TEST_P(GivenAdvance, ConvergesWithBladeAnglesAndAdvanceRatioHeld) {
  const AdvanceCase c = GetParam();
  SolverRotor r;
  r.s.op.advanceRatio = c.advance;
  r.s.op.gradedMomentum = c.gradedMomentumOnly;
  r.s.op.freeWake = c.freeWake;
  r.s.op.ductOn = c.duct;
  const StationArray beta = r.s.geometry.bladeAngle;
  const DriveSummary drive = OPDRIVE(r.ctx, Prescribed::AdvanceRatio, Held::BladeAngle);

  EXPECT_TRUE(r.s.op.converged);
  EXPECT_EQ(r.output(), "");  // no iteration-limit or failure message
  EXPECT_EQ(drive.lastPass.end, SolveEnd::Converged);
  EXPECT_TRUE(drive.lastPass.message.empty());
  EXPECT_LE(drive.lastPass.lastStep, 5.0e-7f);
  EXPECT_EQ(r.s.op.influenceKind,
            c.gradedMomentumOnly ? Influence::GradedMomentum : Influence::Potential);
  EXPECT_EQ(r.s.op.advanceRatio, c.advance);
  EXPECT_EQ(r.s.op.bladeAngleChange, 0.0f);
  for (int i = 1; i <= r.s.geometry.stationCount; ++i) ASSERT_EQ(r.s.geometry.bladeAngle(i), beta(i));
  if (!c.freeWake) {
    EXPECT_EQ(r.s.op.wakeAdvanceRatio, c.advance * r.s.op.ductVelRatio);
  }
  EXPECT_LT(sectionMismatch(r), 1e-4f);
  EXPECT_GT(r.s.coef.thrustCoef, 0.0f);
  EXPECT_GT(r.s.coef.powerCoef, r.s.coef.thrustCoef);  // efficiency below 1
  EXPECT_FLOAT_EQ(r.s.coef.torqueCoef, r.s.coef.powerCoef * r.s.op.advanceRatio);
}

INSTANTIATE_TEST_SUITE_P(Propeller, GivenAdvance,
                         ::testing::Values(AdvanceCase{0.30f, false, true, false},
                                           AdvanceCase{0.40f, false, true, false},
                                           AdvanceCase{0.50f, false, true, false},
                                           AdvanceCase{0.40f, true, true, false},
                                           AdvanceCase{0.40f, false, false, false},
                                           AdvanceCase{0.45f, true, false, false},
                                           AdvanceCase{0.40f, false, true, true},
                                           AdvanceCase{0.30f, true, true, true}),
                         [](const auto &info) { return advanceCaseName(info.param); });

TEST(GivenAdvance, ConvergesOnFortyStations) {
  SolverRotor r(40);
  OPDRIVE(r.ctx, Prescribed::AdvanceRatio, Held::BladeAngle);
  EXPECT_TRUE(r.s.op.converged);
  EXPECT_EQ(r.output(), "");
  EXPECT_LT(sectionMismatch(r), 1e-4f);
  // The finer grid changes the integrals only a little.
  SolverRotor coarse;
  OPDRIVE(coarse.ctx, Prescribed::AdvanceRatio, Held::BladeAngle);
  EXPECT_NEAR(r.s.coef.thrustCoef, coarse.s.coef.thrustCoef, 0.02f * coarse.s.coef.thrustCoef);
  EXPECT_NEAR(r.s.coef.powerCoef, coarse.s.coef.powerCoef, 0.02f * coarse.s.coef.powerCoef);
}

// ---- Prescribed thrust, torque or power ---------------------------------

struct LoadCase {
  Prescribed kind;  // thrust, torque or power
  Held hold;        // rpm (blade angles move) or pitch (advance ratio moves)
  float gain;       // prescribed value / value of the reference point
  bool gradedMomentumOnly = false;
};
std::string loadCaseName(const LoadCase &c) {
  return std::string(c.kind == Prescribed::Thrust   ? "Thrust"
                     : c.kind == Prescribed::Torque ? "Torque"
                                                    : "Power") +
         (c.hold == Held::Rpm ? "_FixedRpm" : "_FixedPitch") + "_Gain" +
         std::to_string(std::lround(c.gain * 100.0f)) +
         (c.gradedMomentumOnly ? "_GradedMomentum" : "_Potential");
}
[[maybe_unused]] void PrintTo(const LoadCase &c, std::ostream *os) { *os << loadCaseName(c); }

class PrescribedLoad : public ::testing::TestWithParam<LoadCase> {};

float loadOf(const RotorState &s, Prescribed kind) {
  return kind == Prescribed::Thrust   ? s.coef.thrustCoef
         : kind == Prescribed::Torque ? s.coef.torqueCoef
                                      : s.coef.powerCoef;
}

TEST_P(PrescribedLoad, MeetsThePrescribedValue) {
  const LoadCase c = GetParam();
  SolverRotor ref;
  OPDRIVE(ref.ctx, Prescribed::AdvanceRatio, Held::BladeAngle);
  ASSERT_TRUE(ref.s.op.converged);

  SolverRotor r;
  r.s.op.gradedMomentum = c.gradedMomentumOnly;
  const StationArray beta = r.s.geometry.bladeAngle;
  const float advance = r.s.op.advanceRatio;
  r.s.op.prescribedValue = c.gain * loadOf(ref.s, c.kind);
  const DriveSummary drive = OPDRIVE(r.ctx, c.kind, c.hold);

  EXPECT_TRUE(r.s.op.converged);
  EXPECT_EQ(r.output(), "");
  EXPECT_LE(drive.lastPass.lastStep, 5.0e-7f);
  EXPECT_NEAR(loadOf(r.s, c.kind), r.s.op.prescribedValue, 2e-6f * std::fabs(r.s.op.prescribedValue));
  EXPECT_LT(sectionMismatch(r), 1e-4f);
  if (c.hold == Held::BladeAngle) {
    // Pitch fixed: the advance ratio moves (down for more load).
    EXPECT_EQ(r.s.op.bladeAngleChange, 0.0f);
    for (int i = 1; i <= r.s.geometry.stationCount; ++i) ASSERT_EQ(r.s.geometry.bladeAngle(i), beta(i));
    EXPECT_EQ(r.s.op.advanceRatio<advance, c.gain> 1.0f);
  } else {
    // Rpm fixed: every blade angle moves by the same amount (up for more load).
    EXPECT_EQ(r.s.op.advanceRatio, advance);
    EXPECT_EQ(r.s.op.bladeAngleChange > 0.0f, c.gain > 1.0f);
    for (int i = 1; i <= r.s.geometry.stationCount; ++i)
      ASSERT_NEAR(r.s.geometry.bladeAngle(i) - beta(i), r.s.op.bladeAngleChange, 2e-6f);
  }

  // The point found, solved again at its own advance ratio and pitch,
  // gives the prescribed value back. (Only in the Graded Momentum
  // formulation alone: the Potential pass freezes the wake pitch at the
  // value of the first pass, which was reached at another advance ratio.)
  if (c.gradedMomentumOnly) {
    SolverRotor again;
    again.s.op.gradedMomentum = true;
    again.s.op.advanceRatio = r.s.op.advanceRatio;
    for (int i = 1; i <= again.s.geometry.stationCount; ++i) again.s.geometry.bladeAngle(i) = r.s.geometry.bladeAngle(i);
    OPDRIVE(again.ctx, Prescribed::AdvanceRatio, Held::BladeAngle);
    EXPECT_NEAR(loadOf(again.s, c.kind), r.s.op.prescribedValue,
                1e-5f * std::fabs(r.s.op.prescribedValue));
  }
}

INSTANTIATE_TEST_SUITE_P(
    KindAndHold, PrescribedLoad,
    ::testing::Values(LoadCase{Prescribed::Thrust, Held::BladeAngle, 1.3f},
                      LoadCase{Prescribed::Torque, Held::BladeAngle, 1.3f},
                      LoadCase{Prescribed::Power, Held::BladeAngle, 1.3f},
                      LoadCase{Prescribed::Thrust, Held::Rpm, 1.3f},
                      LoadCase{Prescribed::Torque, Held::Rpm, 1.3f},
                      LoadCase{Prescribed::Power, Held::Rpm, 1.3f},
                      LoadCase{Prescribed::Thrust, Held::BladeAngle, 0.6f},
                      LoadCase{Prescribed::Power, Held::Rpm, 0.6f},
                      LoadCase{Prescribed::Thrust, Held::BladeAngle, 1.3f, true},
                      LoadCase{Prescribed::Torque, Held::Rpm, 0.8f, true},
                      LoadCase{Prescribed::Power, Held::BladeAngle, 0.7f, true}),
    [](const auto &info) { return loadCaseName(info.param); });

// ---- Physics -------------------------------------------------------------

// A blade of constant geometric pitch P meets the undisturbed flow at zero
// angle of attack at the advance ratio lambda = P / (2 pi R): there the
// inviscid thrust changes sign, and with it the total thrust.
TEST(Physics, ThrustFallsThroughZeroAtTheZeroLiftPitch) {
  const float pitch = 0.5f;  // P / (2 pi R)
  float previous = 1e9f;
  for (float advance : {0.40f, 0.45f, 0.48f, 0.52f, 0.55f, 0.60f}) {
    SolverRotor r;
    for (int i = 1; i <= r.s.geometry.stationCount; ++i)
      r.s.geometry.bladeAngle(i) = std::atan(pitch / r.s.geometry.stationRadius(i));
    r.s.op.advanceRatio = advance;
    OPDRIVE(r.ctx, Prescribed::AdvanceRatio, Held::BladeAngle);
    ASSERT_TRUE(r.s.op.converged) << advance;
    EXPECT_LT(r.s.coef.thrustCoef, previous) << advance;
    EXPECT_EQ(r.s.coef.thrustInv > 0.0f, advance < pitch) << advance;
    EXPECT_EQ(r.s.coef.thrustCoef > 0.0f, advance < pitch) << advance;
    previous = r.s.coef.thrustCoef;
  }
}

// Without profile drag the rotor cannot beat the actuator disk of the same
// thrust: swirl and tip losses only lower its efficiency.
TEST(Physics, EfficiencyStaysBelowTheActuatorDisk) {
  for (bool gmOnly : {false, true})
    for (float advance : {0.35f, 0.40f, 0.50f}) {
      SolverRotor r;
      r.s.section.cdMin = 0.0f;
      r.s.section.dCdDCl2 = 0.0f;
      r.s.op.gradedMomentum = gmOnly;
      r.s.op.advanceRatio = advance;
      OPDRIVE(r.ctx, Prescribed::AdvanceRatio, Held::BladeAngle);
      ASSERT_TRUE(r.s.op.converged);
      ASSERT_EQ(r.s.coef.thrustVis, 0.0f);  // every section on the linear lift curve
      const float eta = r.s.coef.thrustCoef / r.s.coef.powerCoef;
      const float ideal = idealEfficiency(r.s.coef.thrustCoef);
      EXPECT_LT(eta, ideal) << advance << (gmOnly ? " Graded Momentum" : " Potential");
      EXPECT_GT(eta, 0.85f * ideal) << advance;  // but a good propeller comes close
    }
}

// With many blades of the same total chord the wake approaches an actuator
// disk with swirl, where both formulations reduce to momentum theory.
TEST(Physics, ManyBladesMakeBothFormulationsAgree) {
  auto solve = [](float blades, bool gmOnly) {
    SolverRotor r;
    r.s.geometry.bladeCountReal = blades;
    r.s.geometry.bladeCount = static_cast<int32_t>(blades);
    for (int i = 1; i <= r.s.geometry.stationCount; ++i) r.s.geometry.chord(i) *= 2.0f / blades;
    r.s.op.advanceRatio = 0.5f;  // light loading
    r.s.op.gradedMomentum = gmOnly;
    OPDRIVE(r.ctx, Prescribed::AdvanceRatio, Held::BladeAngle);
    EXPECT_TRUE(r.s.op.converged);
    return std::pair{r.s.coef.thrustCoef, r.s.coef.powerCoef};
  };
  const auto [t40p, p40p] = solve(40.0f, false);
  const auto [t40g, p40g] = solve(40.0f, true);
  EXPECT_NEAR(t40p, t40g, 0.003f * t40g);
  EXPECT_NEAR(p40p, p40g, 0.003f * p40g);
  // Two blades differ more: the formulations model the tip differently.
  const auto [t2p, p2p] = solve(2.0f, false);
  const auto [t2g, p2g] = solve(2.0f, true);
  (void)p2p, (void)p2g;
  EXPECT_GT(std::fabs(t2p - t2g) / t2g, 3.0f * std::fabs(t40p - t40g) / t40g);
}

// Reflected sections and blade angles below the flow angle: the rotor
// extracts power from the stream. Thrust and power are negative, and the
// power extracted stays below Betz's 16/27 of the stream's power through
// the disk, P / (rho V^3 pi R^2 / 2).
TEST(Physics, WindmillGivesNegativeThrustAndPower) {
  for (float advance : {0.5f, 0.8f, 1.2f}) {
    SolverRotor r;
    RotorState &s = r.s;
    s.section.alphaZeroLift = -s.section.alphaZeroLift;
    s.section.clAtCdMin = -s.section.clAtCdMin;
    const float clMax = s.section.clMax;
    s.section.clMax = -s.section.clMin;
    s.section.clMin = -clMax;
    SETSTALL(r.s.section);
    for (int i = 1; i <= s.geometry.stationCount; ++i)
      s.geometry.bladeAngle(i) = std::atan(advance / s.geometry.stationRadius(i)) - 0.1f;
    s.op.advanceRatio = advance;
    OPDRIVE(r.ctx, Prescribed::AdvanceRatio, Held::BladeAngle);
    ASSERT_TRUE(s.op.converged) << advance;
    EXPECT_EQ(r.output(), "");
    EXPECT_LT(s.coef.thrustCoef, 0.0f) << advance;
    EXPECT_LT(s.coef.powerCoef, 0.0f) << advance;
    for (int i = 1; i <= s.geometry.stationCount; ++i) ASSERT_LT(s.solution.gam(i), 0.0f) << i;
    EXPECT_LT(-s.coef.powerCoef * 2.0f / kPi, 16.0f / 27.0f);
  }
}

// ---- The solver on its own ------------------------------------------------

// Graded Momentum influence and a starting circulation, as the driver sets
// them up, for calling OPSOLVE directly.
void startingPoint(SolverRotor &r) {
  r.s.op.bladeAngleChange = 0.0f;
  r.s.op.wakeAdvanceRatio = r.s.op.advanceRatio;
  GMINFL(r.s.geometry, r.s.solution, r.s.op, r.work);
  testing::setTestCirculation(r.ctx);
}

TEST(Opsolve, AdvanceAndPitchHeldLeaveTheLastThreeUnknownsAlone) {
  SolverRotor r;
  startingPoint(r);
  r.s.op.wakeAdvanceRatio = 0.47f;
  const StationArray beta = r.s.geometry.bladeAngle;
  EXPECT_EQ(OPSOLVE(r.ctx, Prescribed::AdvanceRatio, Held::BladeAngle, false).end, SolveEnd::Converged);
  EXPECT_TRUE(r.s.op.converged);
  EXPECT_EQ(r.s.op.advanceRatio, testing::kTestAdvance);
  EXPECT_EQ(r.s.op.wakeAdvanceRatio, 0.47f);
  EXPECT_EQ(r.s.op.bladeAngleChange, 0.0f);
  for (int i = 1; i <= r.s.geometry.stationCount; ++i) ASSERT_EQ(r.s.geometry.bladeAngle(i), beta(i));
}

TEST(Opsolve, FreeWakePitchMatchesTheMeanPitchOfTheWake) {
  SolverRotor r;
  startingPoint(r);
  EXPECT_EQ(OPSOLVE(r.ctx, Prescribed::AdvanceRatio, Held::BladeAngle, true).end, SolveEnd::Converged);
  const RotorState &s = r.s;
  EXPECT_NEAR(s.op.wakeAdvanceRatio * s.coef.pitchSumDen / (s.coef.pitchSumNum * s.op.ductVelRatio), s.op.advanceRatio,
              1e-5f);
  EXPECT_GT(s.op.wakeAdvanceRatio, s.op.advanceRatio);  // the loaded wake is stretched
}

// A target far out of reach: each step's blade-angle change is capped at
// 0.05 rad and the solve stops after 20 iterations, not converged, even
// though the flag was set before.
TEST(Opsolve, CapsTheBladeAngleStepAndStopsAfterTwentyIterations) {
  SolverRotor r;
  startingPoint(r);
  r.s.op.prescribedValue = 5.0f;  // thrust coefficient
  r.s.op.converged = true;
  const SolveSummary solve = OPSOLVE(r.ctx, Prescribed::Thrust, Held::Rpm, false);
  EXPECT_EQ(solve.end, SolveEnd::IterationLimit);
  EXPECT_EQ(solve.iterations, 20);
  EXPECT_FALSE(r.s.op.converged);
  EXPECT_LT(solve.relax, 1.0f);
  EXPECT_NEAR(std::fabs(r.work.bladeAngleStep), 0.05f, 1e-6f);
  // The convergence measure is the rms over all II + 3 unknowns of the
  // unrelaxed step, i.e. of the applied step divided by the relaxation.
  double sum = double(r.work.advStep) * r.work.advStep + double(r.work.adwStep) * r.work.adwStep +
               double(r.work.bladeAngleStep) * r.work.bladeAngleStep;
  for (int i = 1; i <= r.s.geometry.stationCount; ++i) sum += double(r.work.gamStep(i)) * r.work.gamStep(i);
  const double rms = std::sqrt(sum / (r.s.geometry.stationCount + 3)) / solve.relax;
  EXPECT_NEAR(solve.lastStep, rms, 1e-5 * rms);
  EXPECT_GT(r.s.op.bladeAngleChange, 0.0f);
  EXPECT_LE(r.s.op.bladeAngleChange, 20 * 0.05f + 1e-5f);
  EXPECT_TRUE(std::isfinite(r.s.coef.thrustCoef));
  EXPECT_EQ(r.output(), "");  // the caller reports the limit
}

// Holding the advance ratio twice over (rows II+1 and II+3 both fix it)
// leaves the blade angle undetermined: the zero pivot is reported and the
// iterate is kept as it was.
TEST(Opsolve, SingularSystemIsReportedNotDividedBy) {
  SolverRotor r;
  startingPoint(r);
  const StationArray gam = r.s.solution.gam;
  r.s.op.converged = true;
  EXPECT_EQ(OPSOLVE(r.ctx, Prescribed::AdvanceRatio, Held::Rpm, false).end, SolveEnd::Singular);
  EXPECT_FALSE(r.s.op.converged);
  EXPECT_EQ(r.output(), "OPSOLVE: Singular Newton matrix\n");
  for (int i = 1; i <= r.s.geometry.stationCount; ++i) ASSERT_EQ(r.s.solution.gam(i), gam(i));
}

// ---- The assembled Newton matrix ------------------------------------------

enum class Formulation { GradedMomentum, Potential };

// The sections along the blade: the one section of the test rotor; a root
// section at r/R 0.3 and a different tip section at 0.8 (stations between
// them blend the two); or the same root with a polar tip section.
enum class SpanKind { One, TwoParametric, PolarTip };

struct NewtonCase {
  Prescribed kind;
  Held hold;
  Formulation formulation;
  bool freeWakePitch;
  bool duct;
  bool slipstream;
  SpanKind span = SpanKind::One;
};

std::string newtonCaseName(const NewtonCase &c) {
  std::string n = c.kind == Prescribed::Thrust   ? "Thrust"
                  : c.kind == Prescribed::Torque ? "Torque"
                  : c.kind == Prescribed::Power  ? "Power"
                                                 : "Advance";
  n += c.hold == Held::Rpm ? "_FixedRpm" : "_FixedPitch";
  n += c.formulation == Formulation::GradedMomentum ? "_GradedMomentum" : "_Potential";
  n += c.freeWakePitch ? "_FreeWake" : "_RigidWake";
  n += c.duct ? "_Duct" : "_FreeTip";
  n += c.slipstream ? "_Slipstream" : "";
  n += c.span == SpanKind::TwoParametric ? "_TwoSections"
       : c.span == SpanKind::PolarTip    ? "_PolarTip"
                                         : "";
  return n;
}
[[maybe_unused]] void PrintTo(const NewtonCase &c, std::ostream *os) { *os << newtonCaseName(c); }

// Every used kind/hold pair, both formulations, both wakes (the Potential
// pass always holds the wake pitch), with and without duct and slipstream.
std::vector<NewtonCase> newtonCases() {
  std::vector<NewtonCase> v;
  const std::pair<Prescribed, Held> pairs[] = {{Prescribed::Thrust, Held::Rpm},
                                               {Prescribed::Torque, Held::Rpm},
                                               {Prescribed::Power, Held::Rpm},
                                               {Prescribed::Thrust, Held::BladeAngle},
                                               {Prescribed::Torque, Held::BladeAngle},
                                               {Prescribed::Power, Held::BladeAngle},
                                               {Prescribed::AdvanceRatio, Held::BladeAngle}};
  for (const auto &kh : pairs)
    for (const Formulation f : {Formulation::GradedMomentum, Formulation::Potential})
      for (const bool freeWake : {false, true}) {
        if (f == Formulation::Potential && freeWake) continue;
        for (const bool duct : {false, true})
          for (const bool slip : {false, true})
            v.push_back(NewtonCase{kh.first, kh.second, f, freeWake, duct, slip});
      }
  // Sections along the span, in a prescribed-load and a given-advance case of
  // each formulation.
  for (const SpanKind span : {SpanKind::TwoParametric, SpanKind::PolarTip})
    for (const auto &kh : {pairs[0], pairs[6]}) {
      v.push_back(
          NewtonCase{kh.first, kh.second, Formulation::GradedMomentum, true, false, false, span});
      v.push_back(
          NewtonCase{kh.first, kh.second, Formulation::Potential, false, true, false, span});
    }
  return v;
}

// A parametric section of the span tests (stall rounding 0.1).
SectionParams newtonSpanSection(float alpha0, float slope, float clMax, float cdMin) {
  SectionParams p;
  p.alphaZeroLift = alpha0;
  p.liftSlope = slope;
  p.clMax = clMax;
  p.clMin = -0.5f;
  p.clStallDelta = 0.1f;
  p.cdMin = cdMin;
  p.clAtCdMin = 0.4f;
  p.dCdDCl2 = 0.005f;
  p.reynoldsRef = 200000.0f;
  p.reynoldsExp = -0.4f;
  SETSTALL(p);
  return p;
}

// The test rotor away from its solution (so that no residual vanishes),
// with nacelle flow, and for the Potential formulation its influence matrix.
// Every section stays on the straight part of the lift curve: a difference
// quotient across the start of a stall rounding would measure the kink, not
// the matrix (the duct's velocity ratio is above 1 for that reason).
struct NewtonRotor : SolverRotor {
  explicit NewtonRotor(const NewtonCase &c) {
    if (c.span != SpanKind::One) {
      const SectionParams root = newtonSpanSection(-0.01f, 5.8f, 1.3f, 0.011f);
      const SectionParams tip = newtonSpanSection(0.01f, 6.4f, 1.5f, 0.009f);
      testing::placeSpan(
          s.section, {{0.3f, root}, {0.8f, tip, c.span == SpanKind::PolarTip ? &polar : nullptr}});
    }
    s.op.ductOn = c.duct;
    s.op.ductVelRatio = c.duct ? 1.1f : 1.0f;
    testing::setTestNacelle(ctx);
    if (c.slipstream) testing::setTestSlipstream(ctx);
    s.op.wakeAdvanceRatio = 0.45f;
    s.op.prescribedValue = 0.3f;
    testing::setTestCirculation(ctx, 0.8f);
    GMINFL(s.geometry, s.solution, s.op, ctx.work);
    if (c.formulation == Formulation::Potential) {
      POTINFL(s.geometry, s.solution, s.op, ctx.work);
      POTINFL(s.geometry, s.solution, s.op, ctx.work);
    } else {
      // Graded Momentum leaves the matrix diagonal; couple the stations so
      // that every (i, j) entry is seen. A free wake pitch rebuilds the
      // matrix on every evaluation, and the coupling with it.
      testing::addTestCoupling(ctx);
    }
  }
  const PolarTable polar = testing::curvedPolar();
};

// Moves unknown n of the Newton system (1..II circulation, II+1 advance
// ratio, II+2 wake advance ratio, II+3 uniform blade-angle change) by d.
void moveUnknown(RotorState &s, int n, float d) {
  const int ii = s.geometry.stationCount;
  if (n <= ii) {
    s.solution.gam(n) += d;
  } else if (n == ii + 1) {
    s.op.advanceRatio += d;
  } else if (n == ii + 2) {
    s.op.wakeAdvanceRatio += d;
  } else {
    for (int i = 1; i <= ii; ++i) {
      s.geometry.bladeAngle(i) += d;
      s.geometry.bladeAngleRef(i) += d;
    }
    s.op.bladeAngleChange += d;
  }
}

class NewtonMatrix : public ::testing::TestWithParam<NewtonCase> {};

// Every column of the assembled matrix against central differences of the
// equations. The equations are evaluated as the solver evaluates them, with
// one addition: the wake advance ratio acts on the induced velocity through
// the influence set-up. Graded Momentum rebuilds its matrix at the moved
// value (so its wake-advance-ratio sensitivity is checked as well); the
// Potential set-up is built once per operating point, and the equations
// follow its sensitivity inducedTanAdw, linearly.
TEST_P(NewtonMatrix, EveryColumnMatchesCentralDifferences) {
  const NewtonCase c = GetParam();
  NewtonRotor r(c);
  RotorState &s = r.s;
  const int ii = s.geometry.stationCount, neq = ii + 3;

  assembleNewton(r.ctx, c.kind, c.hold, c.freeWakePitch);
  const auto jacobian = r.work.newtonMatrix;
  const RotorState base = s;
  const SolverWorkspace baseWork = r.work;
  const float lw0 = s.op.wakeAdvanceRatio;
  const bool coupled = c.formulation == Formulation::GradedMomentum && !c.freeWakePitch;

  // The equation values F = -residual after moving unknown n by d.
  const auto equations = [&](int n, float d, FArray<float, 1, NEWTX> &f) {
    s = base;
    r.work = baseWork;
    moveUnknown(s, n, d);
    if (c.formulation == Formulation::GradedMomentum) {
      GMINFL(r.s.geometry, r.s.solution, r.s.op, r.work);
      if (coupled) testing::addTestCoupling(r.ctx);
      INDVEL(r.s.geometry, r.work, r.s.solution);
    } else {
      INDVEL(r.s.geometry, r.work, r.s.solution);
      for (int i = 1; i <= ii; ++i)
        s.solution.inducedTan(i) += (s.op.wakeAdvanceRatio - lw0) * r.work.inducedTanAdw(i);
    }
    SETXW(r.s.geometry, r.s.op, r.s.external, r.s.solution, r.work, r.ctx.sink);
    FORCES(r.s.fluid, r.s.section, r.s.op, r.s.external, r.s.geometry, r.s.solution, r.s.coef, r.work, ForcesMode::Analysis, r.ctx.sink);
    newtonRows(r.s, r.work, c.kind, c.hold, c.freeWakePitch);
    for (int m = 1; m <= neq; ++m) f(m) = -r.work.residual(m);
  };

  // Steps of a few per cent of each unknown's size: the equations are
  // single-precision values of about 0.1, whose rounding divided by a
  // smaller step would swamp the small coupling entries.
  float gamMax = 0.0f;
  for (int i = 1; i <= ii; ++i) gamMax = std::max(gamMax, std::fabs(base.solution.gam(i)));
  const auto step = [&](int n) {
    if (n <= ii) return 3e-2f * gamMax;
    if (n == ii + 1) return 1e-2f * base.op.advanceRatio;
    if (n == ii + 2) return 1e-2f * base.op.wakeAdvanceRatio;
    return 2e-3f;
  };

  // Row scales: the largest entry of each row, against which the rounding
  // of a difference quotient is judged.
  FArray<float, 1, NEWTX> rowScale;
  for (int m = 1; m <= neq; ++m) {
    rowScale(m) = 0.0f;
    for (int n = 1; n <= neq; ++n) rowScale(m) = std::max(rowScale(m), std::fabs(jacobian(m, n)));
  }

  // Rows that hold an unknown at its present value are unit rows with a
  // zero right-hand side: the equation is the change of that unknown.
  const auto heldUnknown = [&](int m) {
    if (m == ii + 1 && c.kind == Prescribed::AdvanceRatio) return ii + 1;
    if (m == ii + 2 && !c.freeWakePitch) return ii + 2;
    if (m == ii + 3) return c.hold == Held::Rpm ? ii + 1 : ii + 3;
    return 0;
  };
  for (int m = ii + 1; m <= neq; ++m) {
    const int held = heldUnknown(m);
    if (held == 0) continue;
    EXPECT_EQ(baseWork.residual(m), 0.0f) << "row " << m;
    for (int n = 1; n <= neq; ++n)
      ASSERT_EQ(jacobian(m, n), n == held ? 1.0f : 0.0f) << "row " << m << " column " << n;
  }

  FArray<float, 1, NEWTX> plus, minus;
  for (int n = 1; n <= neq; ++n) {
    const float h = step(n);
    equations(n, h, plus);
    equations(n, -h, minus);
    for (int m = 1; m <= neq; ++m) {
      if (heldUnknown(m) != 0) continue;
      const double fd = (double(plus(m)) - minus(m)) / (2.0 * h);
      ASSERT_TRUE(testing::nearDerivative(jacobian(m, n), fd, 1e-2 * rowScale(m), 2e-2))
          << "row " << m << " column " << n << " of " << neq;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Combinations, NewtonMatrix, ::testing::ValuesIn(newtonCases()),
                         [](const auto &info) { return newtonCaseName(info.param); });

// ---- Convergence rate ------------------------------------------------------

// Newton's method with the exact matrix converges quadratically: from the
// driver's starting estimate the test rotor's solve needs a handful of
// iterations in every combination. A wrong matrix column still converges,
// but linearly, and takes many more (or stops at the limit).
struct RateCase {
  const char *name;
  Prescribed kind;
  Held hold;
  bool freeWake;
  bool duct;
  float target;  // prescribed coefficient as a multiple of the one at lambda = 0.4
  int maxIterations;
};
DRAVIK_PRINT_CASE_NAME(RateCase)

class ConvergenceRate : public ::testing::TestWithParam<RateCase> {};

TEST_P(ConvergenceRate, GradedMomentumAndPotentialPassesTakeFewIterations) {
  const RateCase c = GetParam();
  SolverRotor r;
  RotorState &s = r.s;
  s.op.ductOn = c.duct;
  s.op.ductVelRatio = c.duct ? 0.8f : 1.0f;
  s.op.freeWake = c.freeWake;
  float target = 0.0f;
  if (c.kind != Prescribed::AdvanceRatio) {
    OPDRIVE(r.ctx, Prescribed::AdvanceRatio, Held::BladeAngle);
    target = c.target * loadOf(s, c.kind);
  }
  // Graded Momentum pass from the driver's start, then the Potential pass.
  s.op.prescribedValue = target;
  s.op.gradedMomentum = true;
  const DriveSummary drive = OPDRIVE(r.ctx, c.kind, c.hold);
  EXPECT_EQ(r.output(), "");
  const int gmIterations = drive.lastPass.iterations;
  EXPECT_LE(gmIterations, c.maxIterations) << "Graded Momentum pass";
  POTINFL(r.s.geometry, r.s.solution, r.s.op, r.work);
  const SolveSummary pot = OPSOLVE(r.ctx, c.kind, c.hold, false);
  ASSERT_EQ(pot.end, SolveEnd::Converged);
  EXPECT_LE(pot.iterations, c.maxIterations) << "Potential pass";
}

INSTANTIATE_TEST_SUITE_P(
    TestRotor, ConvergenceRate,
    ::testing::Values(
        RateCase{"AdvanceHeld", Prescribed::AdvanceRatio, Held::BladeAngle, false, false, 1.0f, 5},
        RateCase{"AdvanceHeldFreeWake", Prescribed::AdvanceRatio, Held::BladeAngle, true, false,
                 1.0f, 6},
        RateCase{"AdvanceHeldDuct", Prescribed::AdvanceRatio, Held::BladeAngle, true, true, 1.0f,
                 6},
        RateCase{"ThrustFixedPitch", Prescribed::Thrust, Held::BladeAngle, true, false, 1.2f, 7},
        RateCase{"TorqueFixedPitch", Prescribed::Torque, Held::BladeAngle, true, false, 1.2f, 7},
        RateCase{"PowerFixedRpm", Prescribed::Power, Held::Rpm, true, false, 1.2f, 7},
        RateCase{"ThrustFixedRpm", Prescribed::Thrust, Held::Rpm, true, false, 1.2f, 7},
        RateCase{"TorqueFixedPitchDuct", Prescribed::Torque, Held::BladeAngle, true, true, 1.2f,
                 7}),
    testing::caseName<RateCase>);

}  // namespace
}  // namespace dravik
