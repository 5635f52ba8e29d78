// Minimum-induced-loss design: the assembled Newton Jacobian against central
// differences in every mode, the defining condition of a converged design
// (one far-wake helix advance ratio at every station, the prescribed total
// met), Goldstein's optimum circulation at light loading, the pass structure
// of the driver, the step relaxation and the ends that are not convergence.
#include "model/design/design.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iomanip>
#include <sstream>
#include <string>
#include <vector>

#include "model/oper/driver.h"
#include "model/oper/potential.h"
#include "model/oper/summary.h"
#include "model/oper/wake.h"
#include "numeric/spline.h"
#include "support/case_names.h"
#include "support/rotor_fixture.h"

namespace dravik {
namespace {

using testing::TestRotor;

// A design point on the test rotor's fluid and section model: B blades of
// 0.8 m tip radius, 0.12 m hub, at 30 m/s, with a design lift coefficient of
// 0.6 at the hub falling to 0.4 at the tip.
struct DesignCase {
  const char *name;
  bool thrust;  // thrust prescribed (else power)
  float total;  // N or W
  float advance;
  bool freeWake;
  bool gradedMomentum;
  int blades = 2;
};
DRAVIK_PRINT_CASE_NAME(DesignCase)

struct Design : TestRotor {
  explicit Design(const DesignCase &c, int stations = 30) : TestRotor(stations) {
    s.geometry.nxLimitCount = NX;
    s.geometry.bladeCount = c.blades;
    s.geometry.bladeCountReal = static_cast<float>(c.blades);
    s.op.advanceRatio = c.advance;
    s.op.freeWake = c.freeWake;
    s.op.gradedMomentum = c.gradedMomentum;
    s.design.desHubRadius = 0.12f;
    s.design.desWakeBodyRadius = 0.12f;
    s.design.desHubCl = 0.6f;
    s.design.desTipCl = 0.4f;
    s.design.thrustPrescribed = c.thrust;
    s.design.powerPrescribed = !c.thrust;
    (c.thrust ? s.design.desThrust : s.design.desPower) = c.total;
    EXPECT_EQ(setDesignPoint(ctx), GridStatus::Ok);
    DESINIT(ctx.s, ctx.sink);
  }
  std::string output() const { return h.output(); }
};

// Far-wake helix condition (Wa/Wt) xw/lambda of station i, from the stored
// far-wake radius and swirl.
float helixRatio(const RotorState &s, int i) {
  const float x = s.solution.wakeRadius(i) / s.op.advanceRatio;
  const VelocityTriangle t = velocityTriangle(x, s.solution.wakeInducedTan(i), 1.0f);
  return t.wa * x / t.wt;
}

// ------------------------------------------------------------ Jacobian

// The unknowns of the design system.
float &unknown(RotorState &s, int k) {
  const int ii = s.geometry.stationCount;
  if (k <= ii) return s.solution.gam(k);
  return k == ii + 1 ? s.op.wakePitchFactor : s.op.wakeAdvanceRatio;
}

// The residual (not its negative) of the design system at the present unknowns.
std::vector<double> designResidual(Context &ctx, bool updateWake, DesignMode mode) {
  evaluateDesign(ctx, updateWake, mode);
  assembleDesignSystem(ctx.s, ctx.work, updateWake);
  std::vector<double> r;
  for (int k = 1; k <= ctx.s.geometry.stationCount + 2; ++k) r.push_back(-ctx.work.residual(k));
  return r;
}

struct JacobianCase {
  const char *name;
  DesignMode mode;
  bool thrust;
  bool updateWake;  // self-deforming wake pass (Graded Momentum influence rebuilt)
  bool potential;   // Potential influence, set up once
};
DRAVIK_PRINT_CASE_NAME(JacobianCase)

class DesignJacobian : public ::testing::TestWithParam<JacobianCase> {};

// Every entry of the assembled matrix against a central difference of the
// residual. In the Potential pass the wake advance ratio is held by the
// identity row II+2, so its step is zero and its column cannot act; the
// influence is not rebuilt per evaluation, so that column has no difference
// to compare with and is left out there.
TEST_P(DesignJacobian, MatchesCentralDifferences) {
  const JacobianCase c = GetParam();
  Design d({"", c.thrust, c.thrust ? 200.0f : 8000.0f, 0.4f, c.updateWake, false});
  RotorState &s = d.s;
  const int ii = s.geometry.stationCount;
  const int nn = ii + 2;
  if (c.potential) POTINFL(d.s.geometry, d.s.solution, d.s.op, d.work);
  if (!c.updateWake && !c.potential) GMINFL(d.s.geometry, d.s.solution, d.s.op, d.work);

  designResidual(d.ctx, c.updateWake, c.mode);
  const auto jac = d.work.newtonMatrix;
  float gmax = 0.0f;
  for (int i = 1; i <= ii; ++i) gmax = std::max(gmax, std::fabs(s.solution.gam(i)));

  const int lastColumn = c.updateWake ? nn : ii + 1;
  for (int k = 1; k <= lastColumn; ++k) {
    float &u = unknown(s, k);
    const float u0 = u;
    const float h = k <= ii ? 2e-3f * gmax : 1e-3f;
    u = u0 + h;
    const std::vector<double> rp = designResidual(d.ctx, c.updateWake, c.mode);
    u = u0 - h;
    const std::vector<double> rm = designResidual(d.ctx, c.updateWake, c.mode);
    u = u0;
    const double step = static_cast<double>(u0 + h) - static_cast<double>(u0 - h);
    double scale = 0.0;
    for (int r = 1; r <= nn; ++r)
      scale = std::max(scale, std::fabs(static_cast<double>(jac(r, k))));
    for (int r = 1; r <= nn; ++r) {
      const double fd = (rp[r - 1] - rm[r - 1]) / step;
      const double an = jac(r, k);
      // Rounding noise of a float residual of order 1 differenced over 2h.
      const double noise = 4.0 * 6e-8 * std::max(1.0, std::fabs(rp[r - 1])) / step;
      EXPECT_NEAR(an, fd, 2e-2 * std::fabs(an) + 2e-3 * scale + noise)
          << "row " << r << " column " << k;
    }
  }
  if (!c.updateWake) {
    for (int j = 1; j <= nn; ++j) EXPECT_EQ(jac(ii + 2, j), j == nn ? 1.0f : 0.0f) << j;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Modes, DesignJacobian,
    ::testing::Values(
        JacobianCase{"ChordFromClThrustFreeWake", DesignMode::ChordFromCl, true, true, false},
        JacobianCase{"ChordFromClPowerFreeWake", DesignMode::ChordFromCl, false, true, false},
        JacobianCase{"ChordFromClThrustRigidWake", DesignMode::ChordFromCl, true, false, false},
        JacobianCase{"ChordFromClPowerPotential", DesignMode::ChordFromCl, false, false, true},
        JacobianCase{"AngleFromChordThrustFreeWake", DesignMode::AngleFromChord, true, true, false},
        JacobianCase{"AngleFromChordPowerFreeWake", DesignMode::AngleFromChord, false, true, false},
        JacobianCase{"AngleFromChordThrustPotential", DesignMode::AngleFromChord, true, false,
                     true}),
    [](const auto &info) { return std::string(info.param.name); });

// ------------------------------------------------- the defining condition

class ConvergedDesign : public ::testing::TestWithParam<DesignCase> {};

// The design holds the condition it is defined by: the same far-wake helix
// advance ratio K lambda in every stream tube, and the prescribed total,
// profile drag included.
TEST_P(ConvergedDesign, HoldsRigidHelixAndPrescribedTotal) {
  const DesignCase c = GetParam();
  Design d(c);
  RotorState &s = d.s;
  const float lw0 = s.op.wakeAdvanceRatio;
  DESDRIVE(d.ctx, DesignMode::ChordFromCl);
  ASSERT_TRUE(s.op.converged) << d.output();
  EXPECT_EQ(s.op.influenceKind, c.gradedMomentum ? Influence::GradedMomentum : Influence::Potential);

  for (int i = 1; i <= s.geometry.stationCount; ++i)
    EXPECT_NEAR(helixRatio(s, i), s.op.wakePitchFactor, 1e-4f * s.op.wakePitchFactor) << "station " << i;

  if (c.thrust) {
    EXPECT_NEAR(s.coef.thrustCoef, s.design.desThrustCoef, 1e-4f * std::fabs(s.design.desThrustCoef));
    EXPECT_NEAR(s.coef.thrustCoef * s.fluid.density * 900.0f * 0.64f, c.total, 1e-3f * std::fabs(c.total));
  } else {
    EXPECT_NEAR(s.coef.powerCoef, s.design.desPowerCoef, 1e-4f * std::fabs(s.design.desPowerCoef));
  }
  EXPECT_NE(s.coef.thrustVis, 0.0f);  // the drag is part of the total

  // Rigid wake: the wake advance ratio is never changed.
  if (!c.freeWake) {
    EXPECT_EQ(s.op.wakeAdvanceRatio, lw0);
  }
  // Self-deforming wake: it is the circulation-weighted mean pitch.
  if (c.freeWake && c.gradedMomentum) {
    EXPECT_NEAR(s.op.wakeAdvanceRatio, s.op.advanceRatio * s.coef.pitchSumNum / s.coef.pitchSumDen,
                2e-4f * s.op.wakeAdvanceRatio);
  }

  // The blade that results carries the design lift coefficient with the
  // chord the circulation asks for.
  for (int i = 1; i <= s.geometry.stationCount; ++i) {
    EXPECT_GT(s.geometry.chord(i), 0.0f) << i;
    EXPECT_FALSE(s.solution.stalled(i)) << i;
    EXPECT_NEAR(s.geometry.bladeAngleRef(i), s.geometry.bladeAngle(i), 0.0f) << i;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ConvergedDesign,
    ::testing::Values(DesignCase{"ThrustPotentialFreeWake", true, 200.0f, 0.4f, true, false},
                      DesignCase{"ThrustPotentialRigidWake", true, 200.0f, 0.4f, false, false},
                      DesignCase{"PowerPotentialFreeWake", false, 8000.0f, 0.4f, true, false},
                      DesignCase{"ThrustGradedFreeWake", true, 200.0f, 0.4f, true, true},
                      DesignCase{"PowerGradedRigidWake", false, 8000.0f, 0.3f, false, true},
                      DesignCase{"HeavyThrustThreeBlades", true, 900.0f, 0.25f, true, false, 3},
                      DesignCase{"LightPowerFourBlades", false, 1000.0f, 0.6f, true, false, 4}),
    [](const auto &info) { return std::string(info.param.name); });

// ---------------------------------------------- tip sections at high Mach

// Designs whose outer sections work past the Mach number at which
// compressibility pulls the lower stall angle above the zero-lift angle
// (Prandtl-Glauert factor 2.2, section Mach 0.89) and past the section
// model's Mach cap 0.9: 2 blades, 0.1 m hub, design CL 0.6 at the hub and
// 0.5 at the tip, sea-level air.
struct HighMachCase {
  const char *name;
  float tipRadius;  // m
  float speed;      // m/s
  float advance;    // V / (Omega R)
  bool thrust;      // thrust prescribed (else power)
  float total;      // N or W
  float tipMach;    // the largest section Mach number lies between this and +0.03
};
DRAVIK_PRINT_CASE_NAME(HighMachCase)

class HighMachDesign : public ::testing::TestWithParam<HighMachCase> {};

// The inverse lift curve gives every station its angle, so the design
// converges without a failure line, no section is flagged, and the blade it
// gives, analysed at its design point, carries the prescribed total.
TEST_P(HighMachDesign, ConvergesAndMeetsItsTotalOnReAnalysis) {
  const HighMachCase c = GetParam();
  TestRotor r;
  RotorState &s = r.s;
  s.geometry.nxLimitCount = NX;
  s.geometry.tipRadius = c.tipRadius;
  s.op.flightSpeed = c.speed;
  s.op.advanceRatio = c.advance;
  s.design.desHubRadius = 0.1f;
  s.design.desWakeBodyRadius = 0.1f;
  s.design.desHubCl = 0.6f;
  s.design.desTipCl = 0.5f;
  s.design.thrustPrescribed = c.thrust;
  s.design.powerPrescribed = !c.thrust;
  (c.thrust ? s.design.desThrust : s.design.desPower) = c.total;
  ASSERT_EQ(setDesignPoint(r.ctx), GridStatus::Ok);
  DESINIT(r.ctx.s, r.ctx.sink);
  EXPECT_EQ(DESDRIVE(r.ctx, DesignMode::ChordFromCl), DesignEnd::Converged);
  ASSERT_TRUE(s.op.converged) << r.h.output();
  EXPECT_EQ(r.h.output().find("ALFUNC"), std::string::npos) << r.h.output();
  float machMax = 0.0f;
  for (int i = 1; i <= s.geometry.stationCount; ++i) {
    EXPECT_FALSE(s.solution.stalled(i)) << "station " << i;
    machMax = std::max(machMax, sectionMach(s, i));
  }
  EXPECT_GE(machMax, c.tipMach);
  EXPECT_LT(machMax, c.tipMach + 0.03f);

  // The designed blade at the design advance ratio and blade angles.
  const float rho = s.fluid.density, v = s.op.flightSpeed, rr = s.geometry.tipRadius;
  s.op.converged = false;
  OPDRIVE(r.ctx, Prescribed::AdvanceRatio, Held::BladeAngle);
  ASSERT_TRUE(s.op.converged) << r.h.output();
  if (c.thrust)
    EXPECT_NEAR(s.coef.thrustCoef * rho * (v * v) * (rr * rr), c.total, 0.005f * c.total);
  else
    EXPECT_NEAR(s.coef.powerCoef * rho * (v * v * v) * (rr * rr), c.total, 0.005f * c.total);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HighMachDesign,
    ::testing::Values(HighMachCase{"TipMach085", 0.9f, 50.0f, 0.17f, true, 800.0f, 0.85f},
                      HighMachCase{"TipMach089", 0.9f, 50.0f, 0.165f, true, 800.0f, 0.89f},
                      HighMachCase{"TipMach095", 0.9f, 50.0f, 0.155f, true, 800.0f, 0.95f},
                      // 800 N at 50 m/s, 0.9 m, advance ratio 0.15.
                      HighMachCase{"Thrust800N09m", 0.9f, 50.0f, 0.15f, true, 800.0f, 0.97f},
                      // 800 N at 50 m/s with a 1.2 m rotor at 2600 rpm.
                      HighMachCase{"Thrust800N12m2600rpm", 1.2f, 50.0f,
                                   50.0f / (1.2f * 2600.0f * kPi / 30.0f), true, 800.0f, 0.95f},
                      HighMachCase{"Power45kW09m", 0.9f, 50.0f, 0.15f, false, 45000.0f, 0.97f}),
    [](const auto &info) { return std::string(info.param.name); });

// A design lift coefficient at or beyond clMax has no angle of attack: the
// design does not stand, and the message names the first such station.
TEST(DesignFailure, LiftBeyondTheSectionRangeHasNoAngleAndNoDesign) {
  Design d({"", true, 200.0f, 0.4f, true, true});
  RotorState &s = d.s;
  s.design.desTipCl = 1.8f;  // rises past clMax 1.5 on the outer blade
  ASSERT_EQ(setDesignPoint(d.ctx), GridStatus::Ok);
  DESINIT(d.s, d.ctx.sink);
  int first = 0;
  for (int i = s.geometry.stationCount; i >= 1; --i)
    if (s.solution.sectionCl(i) >= s.section.clMax) first = i;
  ASSERT_GT(first, 1);
  const DesignEnd end = DESDRIVE(d.ctx, DesignMode::ChordFromCl);
  EXPECT_FALSE(s.op.converged);
  EXPECT_EQ(end, DesignEnd::NoSectionAngle);
  std::ostringstream want;
  want << "Design not converged: no angle of attack at station" << std::setw(3) << first
       << " gives CL =";
  EXPECT_NE(d.output().find(want.str()), std::string::npos) << d.output();
}

// ------------------------------------------------------------- Goldstein

struct GoldsteinRow {
  int blades;
  float lbar;
  float k[6];  // K at x = 0.30 0.50 0.70 0.80 0.90 0.95
};

// Goldstein's K(x) from the shared reference table.
std::vector<GoldsteinRow> goldsteinTable() {
  std::ifstream f(testing::examplePath("../tests/reference/goldstein.txt"));
  std::vector<GoldsteinRow> rows;
  std::string line;
  while (std::getline(f, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream in(line);
    GoldsteinRow r{};
    in >> r.blades >> r.lbar;
    for (float &k : r.k) in >> k;
    if (in) rows.push_back(r);
  }
  return rows;
}

// Lightly loaded, drag-free design on 40 stations with the wake advance
// ratio held at lbar; returns K(x) = B gam / (2 pi lw w), w = 2 (K - 1), at
// the table's radii.
std::vector<float> designedK(int blades, float lbar, bool gradedMomentum) {
  Design d({"", true, 0.0f, lbar, false, gradedMomentum, blades}, 40);
  RotorState &s = d.s;
  s.section.cdMin = 0.0f;
  s.section.dCdDCl2 = 0.0f;
  s.design.desHubRadius = 0.016f;
  s.design.desWakeBodyRadius = 0.0f;
  // A thrust giving a displacement velocity of about 1 % of the flight speed.
  s.design.desThrust = 0.002f * s.fluid.density * 900.0f * 0.64f * static_cast<float>(blades);
  EXPECT_EQ(setDesignPoint(d.ctx), GridStatus::Ok);
  DESINIT(d.s, d.ctx.sink);
  DESDRIVE(d.ctx, DesignMode::ChordFromCl);
  EXPECT_TRUE(s.op.converged) << d.output();
  const float w = 2.0f * (s.op.wakePitchFactor - 1.0f);
  EXPECT_LT(w, 0.03f);  // light loading
  const int n = s.geometry.stationCount;
  StationArray g, gs;
  for (int i = 1; i <= n; ++i) g(i) = s.geometry.bladeCountReal * s.solution.gam(i) / (2.0f * kPi * lbar * w);
  EXPECT_EQ(SPLINE(g.at(1), gs.at(1), s.geometry.stationRadius.at(1), n), SplineStatus::Ok);
  std::vector<float> k;
  for (float x : {0.30f, 0.50f, 0.70f, 0.80f, 0.90f, 0.95f})
    k.push_back(SPLVAL(x, g.at(1), gs.at(1), s.geometry.stationRadius.at(1), n));
  return k;
}

// The Potential design follows Goldstein's circulation from above, by at most
// the margins this lifting-line discretisation is known to leave (+1.4 % at a
// wake advance ratio of 0.1, +3.2 % at 0.2, +5 % at 0.3), each widened by
// half a percent for the table's own accuracy and the interpolation.
TEST(Goldstein, PotentialDesignFollowsOptimumCirculation) {
  const auto table = goldsteinTable();
  ASSERT_EQ(table.size(), 12u);
  int checked = 0;
  for (const GoldsteinRow &row : table) {
    float upper = 0.0f;
    if (row.lbar == 0.1f) upper = 0.019f;
    if (row.lbar == 0.2f) upper = 0.037f;
    if (row.lbar == 0.3f) upper = 0.055f;
    if (upper == 0.0f) continue;  // no stated margin for this wake advance ratio
    const std::vector<float> k = designedK(row.blades, row.lbar, false);
    for (int m = 0; m < 6; ++m) {
      const float rel = k[static_cast<size_t>(m)] / row.k[m] - 1.0f;
      EXPECT_GE(rel, -0.005f) << "B " << row.blades << " lbar " << row.lbar << " point " << m;
      EXPECT_LE(rel, upper) << "B " << row.blades << " lbar " << row.lbar << " point " << m;
    }
    ++checked;
  }
  EXPECT_EQ(checked, 9);
}

// The Graded Momentum design (Prandtl's tip loss) follows the same curve less
// closely: within 12 % inboard of 0.9 at the lightest wake pitch.
TEST(Goldstein, GradedMomentumDesignFollowsTipLossApproximation) {
  for (const GoldsteinRow &row : goldsteinTable()) {
    if (row.lbar != 0.1f) continue;
    const std::vector<float> k = designedK(row.blades, row.lbar, true);
    for (int m = 0; m < 5; ++m)
      EXPECT_NEAR(k[static_cast<size_t>(m)] / row.k[m], 1.0f, 0.12f)
          << "B " << row.blades << " point " << m;
  }
}

// ------------------------------------------------------- the two passes

TEST(DesignPasses, GradedMomentumAloneRunsOnePass) {
  Design d({"", true, 200.0f, 0.4f, true, true});
  DESDRIVE(d.ctx, DesignMode::ChordFromCl);
  EXPECT_TRUE(d.s.op.converged);
  EXPECT_EQ(d.s.op.influenceKind, Influence::GradedMomentum);
  EXPECT_EQ(d.output(), "");
}

// A failed Graded Momentum pass ends the design: no Potential pass follows.
TEST(DesignPasses, FailedFirstPassEndsDesign) {
  Design d({"", true, 200.0f, 0.4f, true, false});
  d.s.design.thrustPrescribed = false;
  d.s.design.powerPrescribed = false;
  d.s.op.influenceKind = Influence::None;
  EXPECT_EQ(DESDRIVE(d.ctx, DesignMode::ChordFromCl), DesignEnd::NoPrescribedTotal);
  EXPECT_FALSE(d.s.op.converged);
  EXPECT_EQ(d.s.op.influenceKind, Influence::GradedMomentum);
}

// ----------------------------------------------------- relaxation rule

struct RelaxCase {
  const char *name;
  std::vector<float> gam, step;
  float factor;  // worked by hand from the 0.3 and 3 bounds
};
DRAVIK_PRINT_CASE_NAME(RelaxCase)

class DesignRelaxation : public ::testing::TestWithParam<RelaxCase> {};

TEST_P(DesignRelaxation, KeepsEveryCirculationWithinBounds) {
  const RelaxCase c = GetParam();
  StationArray gam;
  FArray<float, 1, NEWTX> d;
  const int n = static_cast<int>(c.gam.size());
  for (int i = 1; i <= n; ++i) {
    gam(i) = c.gam[static_cast<size_t>(i - 1)];
    d(i) = c.step[static_cast<size_t>(i - 1)];
  }
  const float rf = designRelaxation(gam, d, n);
  EXPECT_NEAR(rf, c.factor, 1e-6f);
  for (int i = 1; i <= n; ++i) {
    const float ratio = 1.0f + rf * d(i) / gam(i);
    EXPECT_GE(ratio, 0.3f - 1e-6f) << i;
    EXPECT_LE(ratio, 3.0f + 1e-6f) << i;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Steps, DesignRelaxation,
    ::testing::Values(RelaxCase{"SmallStepUnchanged", {0.1f, 0.2f}, {0.05f, -0.1f}, 1.0f},
                      // 1 - 0.9/1 = 0.1 < 0.3: factor 0.7/0.9
                      RelaxCase{"FallBelowThreeTenths", {1.0f, 1.0f}, {0.2f, -0.9f}, 0.7f / 0.9f},
                      // 1 + 4 = 5 > 3: factor 2/4
                      RelaxCase{"RiseAboveThree", {1.0f, 2.0f}, {4.0f, 0.1f}, 0.5f},
                      // negative circulation (windmill) growing in magnitude
                      RelaxCase{"NegativeCirculation", {-0.5f}, {-2.0f}, 0.5f},
                      // the first station's cut already satisfies the second
                      RelaxCase{"EarlierCutCarriesOver", {1.0f, 1.0f}, {-1.4f, 3.0f}, 0.5f},
                      // the second station needs a further cut
                      RelaxCase{"LaterCutTighter", {1.0f, 0.1f}, {4.0f, 0.9f}, 2.0f / 9.0f}),
    [](const auto &info) { return std::string(info.param.name); });

// ------------------------------------------------------ ends that fail

TEST(DesignFailure, NoPrescribedTotalIsNotConverged) {
  Design d({"", true, 200.0f, 0.4f, true, false});
  d.s.design.thrustPrescribed = false;
  d.s.design.powerPrescribed = false;
  const StationArray gam = d.s.solution.gam;
  const DesignSummary none = DESNEWT(d.ctx, true, DesignMode::ChordFromCl);
  EXPECT_EQ(none.end, DesignEnd::NoPrescribedTotal);
  EXPECT_EQ(none.message, "Design not converged: neither thrust nor power is prescribed");
  EXPECT_FALSE(d.s.op.converged);
  EXPECT_NE(d.output().find("Design not converged: neither thrust nor power is prescribed"),
            std::string::npos)
      << d.output();
  for (int i = 1; i <= d.s.geometry.stationCount; ++i) EXPECT_EQ(d.s.solution.gam(i), gam(i));
}

// A zero prescribed thrust gives the zero starting circulation: the step
// cannot be relaxed relative to it, and nothing is divided by zero.
TEST(DesignFailure, ZeroCirculationIsNotConverged) {
  Design d({"", true, 0.0f, 0.4f, true, false});
  for (int i = 1; i <= d.s.geometry.stationCount; ++i) ASSERT_EQ(d.s.solution.gam(i), 0.0f);
  EXPECT_EQ(DESDRIVE(d.ctx, DesignMode::ChordFromCl), DesignEnd::ZeroCirculation);
  EXPECT_FALSE(d.s.op.converged);
  EXPECT_NE(d.output().find("Design not converged: zero circulation at station  1"),
            std::string::npos)
      << d.output();
  EXPECT_EQ(d.output().find("iteration limit exceeded"), std::string::npos);
  for (int i = 1; i <= d.s.geometry.stationCount; ++i) EXPECT_TRUE(std::isfinite(d.s.solution.gam(i))) << i;
}

// ------------------------------------------------------ starting design

// The closed-form start already lies close to the converged design at light
// loading: same total within a few per cent.
TEST(DesignStart, StartingSolutionNearConvergedDesign) {
  Design d({"", true, 60.0f, 0.4f, true, true});
  RotorState &s = d.s;
  const StationArray g0 = s.solution.gam;
  const float k0 = s.op.wakePitchFactor;
  DESDRIVE(d.ctx, DesignMode::ChordFromCl);
  ASSERT_TRUE(s.op.converged);
  EXPECT_NEAR(s.op.wakePitchFactor, k0, 0.05f * (k0 - 1.0f));
  for (int i = 1; i <= s.geometry.stationCount; ++i) EXPECT_NEAR(g0(i), s.solution.gam(i), 0.08f * s.solution.gam(i)) << i;
}

// The start is Larrabee's light-loading optimum, re-derived here in double
// precision: Prandtl's factor F = (2/pi) acos(exp(-B/2 (1 - xw/xwt)
// sqrt(1 + 1/lw^2))) of each far-wake tube, the shape G = F x^2 / (1 + x^2)
// with x = xw/lambda, and with eps = CD/CL the integrals
//   I1 = sum 4 xw G (1 - eps/x) dxw,  I2 = sum 2 xw G (1 - eps/x) dxw / (1 + x^2),
//   J1 = sum 4 xw G (1 + eps x) dxw,  J2 = sum 2 xw G (1 + eps x) dxw x^2 / (1 + x^2).
// The displacement ratio zeta of the start meets the momentum relations
// Tc = I1 zeta - I2 zeta^2 or Pc = J1 zeta + J2 zeta^2 (Tc, Pc on pi R^2 / 2),
// the wake pitch factor is 1 + zeta/2, the circulation (2 pi lambda / B) G
// zeta and the chord 2 Gamma / (W CL) with W = sqrt(1 + (r/lambda)^2).
class DesignStartCase : public ::testing::TestWithParam<DesignCase> {};

TEST_P(DesignStartCase, IsLarrabeesOptimumForThePrescribedTotal) {
  const DesignCase &c = GetParam();
  Design d(c);
  RotorState &s = d.s;
  // The design point again, for the wake advance ratio the start begins from.
  ASSERT_EQ(setDesignPoint(d.ctx), GridStatus::Ok);
  const double lw = s.op.wakeAdvanceRatio;
  DESINIT(s, d.ctx.sink);

  const double pi = 3.14159265358979323846;
  const double lam = s.op.advanceRatio, blades = s.geometry.bladeCountReal;
  const double xwt = s.solution.wakeTipRadius;
  std::vector<double> shape(s.geometry.stationCount + 1);
  double i1 = 0.0, i2 = 0.0, j1 = 0.0, j2 = 0.0;
  for (int i = 1; i <= s.geometry.stationCount; ++i) {
    const double xw = s.solution.wakeRadius(i), dxw = s.solution.wakeWidth(i), x = xw / lam;
    const double f =
        std::min(20.0, blades / 2.0 * (1.0 - xw / xwt) * std::sqrt(1.0 + 1.0 / (lw * lw)));
    const double tipLoss = 2.0 / pi * std::acos(std::exp(-f));
    shape[i] = tipLoss * x * x / (1.0 + x * x);
    const double eps = double(s.solution.sectionCd(i)) / s.solution.sectionCl(i);
    ASSERT_GT(eps, 0.005) << "the profile drag takes part, station " << i;
    i1 += 4.0 * xw * shape[i] * (1.0 - eps / x) * dxw;
    i2 += 2.0 * xw * shape[i] * (1.0 - eps / x) * dxw / (1.0 + x * x);
    j1 += 4.0 * xw * shape[i] * (1.0 + eps * x) * dxw;
    j2 += 2.0 * xw * shape[i] * (1.0 + eps * x) * dxw * x * x / (1.0 + x * x);
  }

  const double zeta = 2.0 * (s.op.wakePitchFactor - 1.0);
  const double rho = s.fluid.density, v = s.op.flightSpeed, rad = s.geometry.tipRadius;
  if (c.thrust) {
    const double tc = c.total / (0.5 * rho * v * v * pi * rad * rad);
    ASSERT_GT(i2 * zeta * zeta, 0.02 * tc) << "the quadratic term takes part";
    EXPECT_NEAR(i1 * zeta - i2 * zeta * zeta, tc, 2e-4 * tc);
  } else {
    const double pc = c.total / (0.5 * rho * v * v * v * pi * rad * rad);
    ASSERT_GT(j2 * zeta * zeta, 0.02 * pc) << "the quadratic term takes part";
    EXPECT_NEAR(j1 * zeta + j2 * zeta * zeta, pc, 2e-4 * pc);
  }
  EXPECT_NEAR(s.op.wakeAdvanceRatio, lam * (1.0 + zeta / 2.0), 1e-6);
  for (int i = 1; i <= s.geometry.stationCount; ++i) {
    const double gam = 2.0 * pi * lam / blades * shape[i] * zeta;
    EXPECT_NEAR(s.solution.gam(i), gam, 2e-4 * std::fabs(gam) + 1e-7) << "station " << i;
    const double t = s.geometry.stationRadius(i) / lam;
    const double chord = 2.0 * gam / (std::sqrt(1.0 + t * t) * s.solution.sectionCl(i));
    EXPECT_NEAR(s.geometry.chord(i), chord, 2e-4 * chord + 1e-7) << "station " << i;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DesignStartCase,
    ::testing::Values(DesignCase{"Thrust400N", true, 400.0f, 0.4f, true, true},
                      DesignCase{"Power9kW3Blades", false, 9000.0f, 0.35f, true, true, 3}),
    [](const ::testing::TestParamInfo<DesignCase> &info) { return std::string(info.param.name); });

}  // namespace
}  // namespace dravik
