// Adjoint sensitivities of an operating point: every derivative against a
// central difference of the whole driver (a fresh solve on each side), over
// a table of rotors, formulations, wakes and held quantities; the refusals
// without a current solution of the driver.
#include "model/oper/sensitivity.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <string>

#include "model/design/design.h"
#include "model/oper/driver.h"
#include "model/oper/summary.h"
#include "support/case_names.h"
#include "support/rotor_fixture.h"

namespace dravik {
namespace {

using testing::TestRotor;

struct SensCase {
  const char *name;
  bool gradedMomentum;
  bool freeWake;
  bool duct;
  bool windmill;
  bool slipstream;
  bool highMach;  // a speed of sound that puts the tip near Mach 0.75
  Prescribed kind;
  Held hold;
};
DRAVIK_PRINT_CASE_NAME(SensCase)

// A 16-station version of the test rotor in the wanted configuration. The
// windmill has its sections reflected and its blades turned 0.1 rad below
// the undisturbed flow angle, as the solver's windmill test does.
struct SensRotor : TestRotor {
  explicit SensRotor(const SensCase &c) : TestRotor(16) {
    s.geometry.nxLimitCount = NX;
    s.op.gradedMomentum = c.gradedMomentum;
    s.op.freeWake = c.freeWake;
    if (c.duct) {
      s.op.ductOn = true;
      s.op.ductVelRatio = 1.1f;
    }
    if (c.slipstream) testing::setTestSlipstream(ctx);
    if (c.highMach) s.fluid.speedOfSound = 105.0f;
    if (c.windmill) {
      reflectSection(s.geometry, s.section, s.op);
      for (int i = 1; i <= s.geometry.stationCount; ++i) {
        s.geometry.bladeAngle(i) =
            std::atan(s.op.advanceRatio / s.geometry.stationRadius(i)) - 0.1f;
        s.geometry.bladeAngleRef(i) = s.geometry.bladeAngle(i);
      }
    }
  }
};

// Thrust, torque, power and efficiency of a solve.
using Outputs = std::array<double, 4>;

// The operating point of a case, held in the units a user gives: the rpm
// and flight speed, and a prescribed load in N, N-m or W.
struct Point {
  float rpm = 0.0f, speed = 0.0f, load = 0.0f;
};

float coefficientOf(const RotorState &s, Prescribed kind, float load) {
  const float v = s.op.flightSpeed, r = s.geometry.tipRadius, rho = s.fluid.density;
  switch (kind) {
    case Prescribed::Thrust:
      return load / ((v * v) * rho * (r * r));
    case Prescribed::Torque:
      return load / ((v * v) * rho * (r * r * r));
    case Prescribed::Power:
      return load / ((v * v * v) * rho * (r * r));
    case Prescribed::AdvanceRatio:
      break;
  }
  return 0.0f;
}

// Solves the case from the unsolved rotor `base` at `pt`, after `change`
// has moved the geometry; the outputs of the converged point.
Outputs solveCase(SensRotor &r, const RotorState &base, const SensCase &c, const Point &pt,
                  const std::function<void(RotorState &)> &change) {
  RotorState &s = r.s;
  s = base;
  s.op.flightSpeed = pt.speed;
  // A solve that finds the advance ratio starts from the rotor's (a rigid
  // wake keeps the pitch of that start).
  if (c.kind == Prescribed::AdvanceRatio || c.hold == Held::Rpm)
    s.op.advanceRatio = pt.speed / (s.geometry.tipRadius * kPi * pt.rpm / 30.0f);
  s.op.prescribedValue = coefficientOf(s, c.kind, pt.load);
  change(s);
  s.op.converged = false;
  OPDRIVE(r.ctx, c.kind, c.hold);
  EXPECT_TRUE(s.op.converged) << c.name;
  const ReportSummary m = reportSummary(s);
  return {m.thrust, m.torque, m.power, m.efficiency};
}

class SensitivityVsDriver : public ::testing::TestWithParam<SensCase> {};

// Every derivative of thrust, torque, power and efficiency with respect to
// each station's blade angle and chord, the pitch, the rpm and the flight
// speed, against a central difference of the driver. A station family is
// held to 1 % of the largest entry of its row, a scalar to 1 % of itself,
// plus the rounding of the difference quotient, 16 units in the last place
// of the output over the step (a prescribed load, or a quantity the solve
// finds, has a zero derivative that the driver's difference shows only as
// that rounding).
TEST_P(SensitivityVsDriver, MatchesCentralDifferencesOfTheSolver) {
  const SensCase &c = GetParam();
  SensRotor r(c);
  const RotorState base = r.s;
  const int ii = base.geometry.stationCount;

  // The point: an advance-ratio solve gives the rpm; a prescribed load is
  // 10 % above (thrust) or below (power, torque) what it gave there.
  Point pt;
  pt.speed = base.op.flightSpeed;
  pt.rpm = pt.speed / (base.geometry.tipRadius * base.op.advanceRatio * kPi / 30.0f);
  {
    SensCase adva = c;
    adva.kind = Prescribed::AdvanceRatio;
    adva.hold = Held::BladeAngle;
    const Outputs o = solveCase(r, base, adva, pt, [](RotorState &) {});
    pt.load = static_cast<float>(c.kind == Prescribed::Thrust   ? 1.1 * o[0]
                                 : c.kind == Prescribed::Torque ? 0.9 * o[1]
                                                                : 0.9 * o[2]);
  }
  const Outputs at = solveCase(r, base, c, pt, [](RotorState &) {});
  RotorSensitivities d;
  const SensSummary sum = SENSITIV(r.s, d);
  ASSERT_EQ(sum.end, SensEnd::Computed) << sum.message;
  EXPECT_EQ(d.pitchIsInput, c.hold == Held::BladeAngle);
  EXPECT_EQ(d.rpmIsInput, c.kind == Prescribed::AdvanceRatio || c.hold == Held::Rpm);
  for (int k = 0; k < 3; ++k) ASSERT_NE(at[k], 0.0);
  EXPECT_FLOAT_EQ(d.thrust, static_cast<float>(at[0]));
  EXPECT_FLOAT_EQ(d.power, static_cast<float>(at[2]));

  const OutputDerivatives *rows[4] = {&d.dThrust, &d.dTorque, &d.dPower, &d.dEfficiency};
  // The prescribed load does not move at all.
  if (c.kind != Prescribed::AdvanceRatio) {
    const OutputDerivatives &load = *rows[static_cast<int>(c.kind) - 1];
    for (int i = 1; i <= ii; ++i) {
      EXPECT_EQ(load.beta(i), 0.0f) << i;
      EXPECT_EQ(load.chord(i), 0.0f) << i;
    }
    EXPECT_EQ(load.pitch, 0.0f);
    EXPECT_EQ(load.rpm, 0.0f);
    EXPECT_EQ(load.speed, 0.0f);
  }
  const char *names[4] = {"thrust", "torque", "power", "efficiency"};
  const auto central = [&](const Point &plus, const Point &minus,
                           const std::function<void(RotorState &, float)> &change, float h) {
    const Outputs p = solveCase(r, base, c, plus, [&](RotorState &s) { change(s, h); });
    const Outputs m = solveCase(r, base, c, minus, [&](RotorState &s) { change(s, -h); });
    Outputs fd;
    for (int k = 0; k < 4; ++k) fd[k] = (p[k] - m[k]) / (2.0 * h);
    return fd;
  };

  // Station families: blade angle (rad) and chord (m).
  const float hBeta = 0.01f, hChord = 0.001f;
  std::array<std::array<double, 4>, IX + 1> fdBeta{}, fdChord{};
  for (int i = 1; i <= ii; ++i) {
    fdBeta[i] = central(
        pt, pt,
        [i](RotorState &s, float h) {
          s.geometry.bladeAngle(i) += h;
          s.geometry.bladeAngleRef(i) += h;
        },
        hBeta);
    fdChord[i] = central(
        pt, pt, [i](RotorState &s, float h) { s.geometry.chord(i) += h / s.geometry.tipRadius; },
        hChord);
  }
  const auto rounding = [&](int k, double h) { return 16.0 * 6e-8 * std::fabs(at[k]) / h; };
  for (int k = 0; k < 4; ++k) {
    double maxBeta = 0.0, maxChord = 0.0;
    for (int i = 1; i <= ii; ++i) {
      maxBeta = std::max(maxBeta, std::fabs(fdBeta[i][k]));
      maxChord = std::max(maxChord, std::fabs(fdChord[i][k]));
    }
    for (int i = 1; i <= ii; ++i) {
      EXPECT_NEAR(rows[k]->beta(i), fdBeta[i][k], 0.01 * maxBeta + rounding(k, hBeta))
          << names[k] << " beta " << i;
      EXPECT_NEAR(rows[k]->chord(i), fdChord[i][k], 0.01 * maxChord + rounding(k, hChord))
          << names[k] << " chord " << i;
    }
  }

  // The pitch, the rpm and the flight speed. The speed keeps the rpm and a
  // prescribed load in its own units; a quantity the solve finds has no
  // derivative, and the driver's difference is nothing but rounding.
  const auto scalar = [&](const Outputs &fd, float OutputDerivatives::*field, double h,
                          const char *what) {
    for (int k = 0; k < 4; ++k) {
      const double lim = 0.01 * std::fabs(fd[k]) + rounding(k, h);
      EXPECT_NEAR(rows[k]->*field, fd[k], lim) << names[k] << " " << what;
    }
  };
  const float hPitch = 0.001f;
  const Outputs fdPitch = central(
      pt, pt,
      [ii](RotorState &s, float h) {
        for (int i = 1; i <= ii; ++i) {
          s.geometry.bladeAngle(i) += h;
          s.geometry.bladeAngleRef(i) += h;
        }
      },
      hPitch);
  scalar(fdPitch, &OutputDerivatives::pitch, hPitch, "pitch");
  // Steps of 0.3 %: the efficiency curves strongly with rpm and speed.
  const float hRpm = 0.003f * pt.rpm;
  Point up = pt, down = pt;
  up.rpm += hRpm;
  down.rpm -= hRpm;
  scalar(central(
             up, down, [](RotorState &, float) {}, hRpm),
         &OutputDerivatives::rpm, hRpm, "rpm");
  if (c.slipstream) {
    EXPECT_FALSE(d.speedDerivatives);
    EXPECT_TRUE(std::isnan(d.dThrust.speed));
  } else {
    const float hSpeed = 0.003f * pt.speed;
    up = pt;
    down = pt;
    up.speed += hSpeed;
    down.speed -= hSpeed;
    scalar(central(
               up, down, [](RotorState &, float) {}, hSpeed),
           &OutputDerivatives::speed, hSpeed, "speed");
  }
}

constexpr SensCase kSensCases[] = {
    // name, graded momentum, free wake, duct, windmill, slipstream, high Mach, kind, hold
    {"GmFreeAdvance", true, true, false, false, false, false, Prescribed::AdvanceRatio,
     Held::BladeAngle},
    {"GmRigidAdvance", true, false, false, false, false, false, Prescribed::AdvanceRatio,
     Held::BladeAngle},
    {"PotFreeAdvance", false, true, false, false, false, false, Prescribed::AdvanceRatio,
     Held::BladeAngle},
    {"PotRigidAdvance", false, false, false, false, false, false, Prescribed::AdvanceRatio,
     Held::BladeAngle},
    {"GmFreeThrustFixedPitch", true, true, false, false, false, false, Prescribed::Thrust,
     Held::BladeAngle},
    {"GmFreeThrustFixedRpm", true, true, false, false, false, false, Prescribed::Thrust, Held::Rpm},
    {"PotFreePowerFixedRpm", false, true, false, false, false, false, Prescribed::Power, Held::Rpm},
    {"PotRigidPowerFixedPitch", false, false, false, false, false, false, Prescribed::Power,
     Held::BladeAngle},
    {"PotFreeTorqueFixedRpm", false, true, false, false, false, false, Prescribed::Torque,
     Held::Rpm},
    {"DuctGmFreeAdvance", true, true, true, false, false, false, Prescribed::AdvanceRatio,
     Held::BladeAngle},
    {"DuctPotFreeThrustFixedRpm", false, true, true, false, false, false, Prescribed::Thrust,
     Held::Rpm},
    {"WindmillGmFreeAdvance", true, true, false, true, false, false, Prescribed::AdvanceRatio,
     Held::BladeAngle},
    {"WindmillPotFreePowerFixedPitch", false, true, false, true, false, false, Prescribed::Power,
     Held::BladeAngle},
    {"SlipstreamGmFreeAdvance", true, true, false, false, true, false, Prescribed::AdvanceRatio,
     Held::BladeAngle},
    {"PotFreeAdvanceHighMach", false, true, false, false, false, true, Prescribed::AdvanceRatio,
     Held::BladeAngle},
    {"GmFreePowerFixedRpmHighMach", true, true, false, false, false, true, Prescribed::Power,
     Held::Rpm},
};

INSTANTIATE_TEST_SUITE_P(Rotors, SensitivityVsDriver, ::testing::ValuesIn(kSensCases),
                         testing::caseName<SensCase>);

// Without a converged solution of the present inputs there is nothing to
// differentiate; a design's solution is not an operating point of the
// driver. Each refusal leaves `out` as it was.
TEST(Sensitivity, RefusedWithoutAConvergedOperatingPoint) {
  TestRotor r(16);
  RotorSensitivities d;
  d.stationCount = -7;
  SensSummary sum = SENSITIV(r.s, d);
  EXPECT_EQ(sum.end, SensEnd::NoSolution);
  EXPECT_STREQ(sum.message, "No converged operating point: solve one first");
  EXPECT_EQ(d.stationCount, -7);

  OPDRIVE(r.ctx, Prescribed::AdvanceRatio, Held::BladeAngle);
  ASSERT_TRUE(r.s.op.converged);
  ASSERT_EQ(SENSITIV(r.s, d).end, SensEnd::Computed);
  EXPECT_EQ(d.stationCount, 16);

  // A changed chord makes the solution stale.
  d.stationCount = -7;
  r.s.geometry.chord(3) *= 1.01f;
  EXPECT_EQ(SENSITIV(r.s, d).end, SensEnd::NoSolution);
  EXPECT_EQ(d.stationCount, -7);
}

TEST(Sensitivity, RefusedForTheSolutionOfADesign) {
  TestRotor r(16);
  OPDRIVE(r.ctx, Prescribed::AdvanceRatio, Held::BladeAngle);
  ASSERT_TRUE(r.s.op.converged);
  // The design converges a system of its own and records it as solved.
  markSolved(r.s);
  RotorSensitivities d;
  const SensSummary sum = SENSITIV(r.s, d);
  EXPECT_EQ(sum.end, SensEnd::NotAnalysis);
  EXPECT_STREQ(sum.message, "The solution is a design: solve its operating point first");
}

}  // namespace
}  // namespace dravik
