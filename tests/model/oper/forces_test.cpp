// Blade forces: the integrals against an independent blade-element summation,
// the limits and identities of the definition, agreement of the three section
// relations at a consistent point, and every sensitivity against central
// finite differences of the whole chain influence -> far wake -> forces.
#include "model/oper/forces.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "model/aero/span.h"
#include "model/oper/blade_section.h"
#include "model/oper/wake.h"
#include "support/rotor_fixture.h"

namespace dravik {
namespace {

using testing::TestRotor;

// Influence (with the test coupling, so every matrix entry matters), induced
// velocity, far wake and forces of the current circulation.
void solveForces(Context &ctx, int mode) {
  RotorState &s = ctx.s;
  GMINFL(s.geometry, s.solution, s.op, ctx.work);
  testing::addTestCoupling(ctx);
  INDVEL(s.geometry, ctx.work, s.solution);
  SETXW(s.geometry, s.op, s.external, s.solution, ctx.work, ctx.sink);
  FORCES(s.fluid, s.section, s.op, s.external, s.geometry, s.solution, s.coef, ctx.work, static_cast<ForcesMode>(mode), ctx.sink);
}

// Design lift coefficients for mode 2, in the linear part of the lift curve.
void setDesignCl(RotorState &s) {
  for (int i = 1; i <= s.geometry.stationCount; ++i) s.solution.sectionCl(i) = 0.3f + 0.3f * s.geometry.stationRadius(i);
}

// ------------------------------------------------------- values and limits

// The blade-element sums in double precision, written with the inflow angle:
// drag acts along the resultant, lift (Kutta-Joukowski) normal to it.
TEST(BladeForces, IntegralsMatchBladeElementSums) {
  TestRotor r;
  RotorState &s = r.s;
  s.external.wakeBodyRadius = 0.3f;
  testing::setTestNacelle(r.ctx);
  testing::setTestCirculation(r.ctx);
  solveForces(r.ctx, 1);
  const double lam = s.op.advanceRatio;
  double thrustVis = 0, powerVis = 0, kjThrust = 0, kjPower = 0;
  for (int i = 1; i <= s.geometry.stationCount; ++i) {
    const double x = s.geometry.stationRadius(i), dx = s.geometry.stationWidth(i), g = s.solution.gam(i);
    // Blade triangle with the induced velocity normal to the resultant.
    const double a = x / lam, b = s.solution.inducedTan(i), c = 1.0 + s.external.nacelleAxialVel(i);
    const double wt = a - b, wa = 0.5 * (c + std::sqrt(c * c + 4.0 * (a - b) * b));
    const double w = std::hypot(wt, wa), phi = std::atan2(wa, wt);
    const double dq = 0.5 * w * w * s.geometry.chord(i) * s.solution.sectionCd(i) * 2.0 * dx;  // drag of B blades
    thrustVis -= dq * std::sin(phi);
    powerVis += dq * std::cos(phi) * x / lam;
    kjThrust += 2.0 * g * w * std::cos(phi) * dx;
    kjPower += 2.0 * g * w * std::sin(phi) * dx * x / lam;
    // Section data at the section's own angle of attack.
    EXPECT_NEAR(s.solution.reynolds(i), s.geometry.chord(i) * 0.8 * 30.0 * 1.225 * w / 1.7894e-5, 2.0);
  }
  EXPECT_NEAR(s.coef.thrustVis, thrustVis, 1e-6 * std::fabs(thrustVis) + 1e-8);
  EXPECT_NEAR(s.coef.powerVis, powerVis, 1e-6 * std::fabs(powerVis) + 1e-8);
  EXPECT_NEAR(s.coef.pitchSumDen, kjThrust, 1e-6 * std::fabs(kjThrust));
  EXPECT_NEAR(s.coef.powerInv, kjPower, 1e-6 * std::fabs(kjPower));
  EXPECT_GT(s.coef.thrustInv, 0.0f);
  EXPECT_LT(s.coef.thrustVis, 0.0f);
  EXPECT_GT(s.coef.powerVis, 0.0f);
}

TEST(BladeForces, TotalsAndIdentities) {
  TestRotor r;
  RotorState &s = r.s;
  s.external.wakeBodyRadius = 0.3f;
  testing::setTestCirculation(r.ctx);
  solveForces(r.ctx, 1);
  EXPECT_EQ(s.coef.thrustCoef, s.coef.thrustInv + s.coef.thrustVis);
  EXPECT_EQ(s.coef.powerCoef, s.coef.powerInv + s.coef.powerVis);
  EXPECT_EQ(s.coef.torqueCoef, s.coef.powerCoef * s.op.advanceRatio);
  // The wake-pitch numerator is the inviscid power, sum for sum.
  EXPECT_EQ(s.coef.pitchSumNum, s.coef.powerInv);
  EXPECT_EQ(r.work.pitchSumNumAdv, r.work.powerInvAdv);
  EXPECT_EQ(r.work.pitchSumNumAdw, r.work.powerInvAdw);
  for (int j = 1; j <= s.geometry.stationCount; ++j) EXPECT_EQ(r.work.pitchSumNumGam(j), r.work.powerInvGam(j));
  // The blade angle enters only through the profile drag.
  EXPECT_NE(r.work.thrustVisBeta, 0.0f);
  EXPECT_NE(r.work.powerVisBeta, 0.0f);
}

class ZeroDrag : public ::testing::TestWithParam<int> {};

TEST_P(ZeroDrag, ProfileEfficiencyIsOne) {
  const int mode = GetParam();
  TestRotor r;
  RotorState &s = r.s;
  s.section.cdMin = 0.0f;
  s.section.dCdDCl2 = 0.0f;
  s.external.wakeBodyRadius = 0.3f;
  testing::setTestCirculation(r.ctx);
  setDesignCl(s);
  solveForces(r.ctx, mode);
  EXPECT_EQ(s.coef.thrustVis, 0.0f);
  EXPECT_EQ(s.coef.powerVis, 0.0f);
  for (int i = 1; i <= s.geometry.stationCount; ++i) {
    EXPECT_EQ(s.solution.sectionCd(i), 0.0f);
    EXPECT_NEAR(s.solution.profileEfficiency(i), 1.0f, 1e-6f) << i;
  }
}

INSTANTIATE_TEST_SUITE_P(Modes, ZeroDrag, ::testing::Values(1, 2, 3));

TEST(BladeForces, SectionWithoutLiftOrDragHasNoProfileLoss) {
  // Zero circulation at given chords (lift 0) and a drag polar that vanishes
  // there: the local efficiencies are 0/0, the profile efficiency is 1.
  TestRotor r;
  RotorState &s = r.s;
  s.section.cdMin = 0.0f;
  s.section.dCdDCl2 = 0.0f;
  for (int i = 1; i <= s.geometry.stationCount; ++i) s.solution.gam(i) = 0.0f;
  solveForces(r.ctx, 3);
  for (int i = 1; i <= s.geometry.stationCount; ++i) {
    EXPECT_EQ(s.solution.sectionCl(i), 0.0f) << i;
    EXPECT_EQ(s.solution.sectionCd(i), 0.0f) << i;
    EXPECT_EQ(s.solution.profileEfficiency(i), 1.0f) << i;
  }
}

TEST(BladeForces, DragLowersProfileEfficiency) {
  TestRotor r;
  RotorState &s = r.s;
  testing::setTestCirculation(r.ctx);
  solveForces(r.ctx, 1);
  for (int i = 1; i <= s.geometry.stationCount; ++i) {
    EXPECT_LT(s.solution.profileEfficiency(i), 1.0f) << i;
    EXPECT_GT(s.solution.profileEfficiency(i), 0.5f) << i;
    EXPECT_FALSE(s.solution.stalled(i));
    // Blade-element closed form: the drag turns the section force by the
    // glide angle gamma = atan(CD / CL), so the profile efficiency is
    // tan(phi) / tan(phi + gamma).
    const double x = s.geometry.stationRadius(i), a = x / s.op.advanceRatio, b = s.solution.inducedTan(i);
    const double wt = a - b, wa = 0.5 * (1.0 + std::sqrt(1.0 + 4.0 * (a - b) * b));
    const double phi = std::atan2(wa, wt);
    const double glide = std::atan(double(s.solution.sectionCd(i)) / s.solution.sectionCl(i));
    EXPECT_NEAR(s.solution.profileEfficiency(i), std::tan(phi) / std::tan(phi + glide), 2e-6) << i;
  }
}

TEST(BladeForces, RigidWakeThrustIsKuttaJoukowskiThrust) {
  // Far-wake body at the hub, free tip, no nacelle: every far-wake tube and
  // triangle equals its blade annulus and triangle, and the momentum thrust
  // reduces to the Kutta-Joukowski sum.
  TestRotor r;
  RotorState &s = r.s;
  testing::setTestCirculation(r.ctx);
  solveForces(r.ctx, 1);
  EXPECT_NEAR(s.coef.thrustInv, s.coef.pitchSumDen, 2e-5f * s.coef.pitchSumDen);
  EXPECT_GT(s.coef.pitchSumDen, 0.05f);
}

TEST(BladeForces, SectionRelationsAgreeAtAConsistentPoint) {
  // Mode 3 finds the blade angles that carry the circulation with the given
  // chords; mode 1 at those angles and mode 2 at the resulting lift
  // coefficients must then describe the same blade.
  TestRotor r;
  RotorState &s = r.s;
  s.external.wakeBodyRadius = 0.3f;
  testing::setTestSlipstream(r.ctx);
  testing::setTestCirculation(r.ctx);
  solveForces(r.ctx, 3);
  const auto design = std::make_unique<RotorState>(s);
  for (int i = 1; i <= s.geometry.stationCount; ++i) EXPECT_EQ(s.geometry.bladeAngleRef(i), s.geometry.bladeAngle(i));

  solveForces(r.ctx, 1);
  for (int i = 1; i <= s.geometry.stationCount; ++i) {
    EXPECT_NEAR(s.solution.sectionCl(i), design->solution.sectionCl(i), 2e-5f) << i;
    EXPECT_NEAR(s.solution.sectionCd(i), design->solution.sectionCd(i), 1e-6f) << i;
  }
  EXPECT_NEAR(s.coef.thrustVis, design->coef.thrustVis, 1e-6f);
  EXPECT_NEAR(s.coef.powerVis, design->coef.powerVis, 1e-6f);
  EXPECT_EQ(s.coef.thrustInv, design->coef.thrustInv);
  EXPECT_EQ(s.coef.powerInv, design->coef.powerInv);

  for (int i = 1; i <= s.geometry.stationCount; ++i) s.geometry.chord(i) = 0.0f;
  solveForces(r.ctx, 2);
  for (int i = 1; i <= s.geometry.stationCount; ++i) {
    EXPECT_NEAR(s.geometry.chord(i), design->geometry.chord(i), 1e-6f) << i;
    EXPECT_NEAR(s.geometry.bladeAngle(i), design->geometry.bladeAngle(i), 1e-5f) << i;
  }
  EXPECT_NEAR(s.coef.powerVis, design->coef.powerVis, 1e-6f);
  EXPECT_EQ(r.h.output(), "");
}

// A lift at or past a limit of the lift curve has no dalpha/dcl: the angle
// is the stored stall angle, and its derivatives carry 999 for dalpha/dcl
// into the Newton rows (a finite stand-in) and nothing for dalpha/dw.
TEST(BladeForces, StalledSectionAngleCarriesTheNoSlopeValueIntoTheRows) {
  TestRotor r;
  const RotorState &s = r.s;
  const float mach2 = flightMachSquared(s.fluid, s.op);
  const StationSections sections(s.geometry, s.section);
  struct Case {
    float cl;
    float alpha;
  };
  for (const Case c : {Case{s.section.clMax, s.section.alphaClMaxHi},
                       Case{s.section.clMax + 0.3f, s.section.alphaClMaxHi},
                       Case{s.section.clMin - 0.3f, s.section.alphaClMinLo}}) {
    SCOPED_TRACE(c.cl);
    const auto cl = variable<Dual<2>>(c.cl, 0);
    const auto w = variable<Dual<2>>(1.3f, 1);
    NullSink quiet;
    bool stalled = false;
    const Dual<2> own = sectionAngle(s.section, mach2, cl, w, stalled, quiet);
    EXPECT_TRUE(stalled);
    stalled = false;
    const Dual<2> station = sectionAngle(sections, 3, mach2, cl, w, stalled, quiet);
    EXPECT_TRUE(stalled);
    for (const Dual<2> &a : {own, station}) {
      EXPECT_EQ(a.v, c.alpha);
      EXPECT_EQ(a.d[0], 999.0f);
      EXPECT_EQ(a.d[1], 0.0f);
    }
  }
}

// ------------------------------------------- sensitivities by differences

// The force chain evaluated at two opposite perturbations of one parameter.
struct ForcesFd {
  std::unique_ptr<RotorState> plus, minus;
  float h;
  float diff(float Coefficients::*f) const {
    return (plus->coef.*f - minus->coef.*f) / (2 * h);
  }
  float diff(StationArray BladeSolution::*f, int i) const {
    return ((plus->solution.*f)(i) - (minus->solution.*f)(i)) / (2 * h);
  }
};

template <typename Set>
ForcesFd differentiate(Context &ctx, int mode, float h, Set set) {
  const auto base = std::make_unique<RotorState>(ctx.s);
  const auto baseWork = std::make_unique<SolverWorkspace>(ctx.work);
  ForcesFd fd{nullptr, nullptr, h};
  set(ctx.s, h);
  solveForces(ctx, mode);
  fd.plus = std::make_unique<RotorState>(ctx.s);
  ctx.s = *base;
  ctx.work = *baseWork;
  set(ctx.s, -h);
  solveForces(ctx, mode);
  fd.minus = std::make_unique<RotorState>(ctx.s);
  ctx.s = *base;
  ctx.work = *baseWork;
  return fd;
}

// One integral with its sensitivity fields.
struct Integral {
  const char *name;
  float Coefficients::*value;
  float SolverWorkspace::*adv;
  float SolverWorkspace::*adw;
  StationArray SolverWorkspace::*gam;
  float SolverWorkspace::*beta;  // null where the blade angle does not enter
};

const Integral kIntegrals[] = {
    {"pitchSumDen", &Coefficients::pitchSumDen, &SolverWorkspace::pitchSumDenAdv,
     &SolverWorkspace::pitchSumDenAdw, &SolverWorkspace::pitchSumDenGam, nullptr},
    {"pitchSumNum", &Coefficients::pitchSumNum, &SolverWorkspace::pitchSumNumAdv,
     &SolverWorkspace::pitchSumNumAdw, &SolverWorkspace::pitchSumNumGam, nullptr},
    {"thrustInv", &Coefficients::thrustInv, &SolverWorkspace::thrustInvAdv, &SolverWorkspace::thrustInvAdw,
     &SolverWorkspace::thrustInvGam, nullptr},
    {"powerInv", &Coefficients::powerInv, &SolverWorkspace::powerInvAdv, &SolverWorkspace::powerInvAdw,
     &SolverWorkspace::powerInvGam, nullptr},
    {"thrustVis", &Coefficients::thrustVis, &SolverWorkspace::thrustVisAdv, &SolverWorkspace::thrustVisAdw,
     &SolverWorkspace::thrustVisGam, &SolverWorkspace::thrustVisBeta},
    {"powerVis", &Coefficients::powerVis, &SolverWorkspace::powerVisAdv, &SolverWorkspace::powerVisAdw,
     &SolverWorkspace::powerVisGam, &SolverWorkspace::powerVisBeta},
};

// Steps of the differences: the circulation of an inboard station is only
// about 0.03, and a larger step would see the curvature of the drag's
// Reynolds-number scaling.
constexpr float kStep = 1e-3f;      // circulation, advance ratio, wake advance ratio
constexpr float kBetaStep = 1e-3f;  // uniform blade-angle change (rad)

// Rounding noise of a central difference of a sum of about `size` in
// magnitude accumulated over the stations: a few tens of units in its last
// place over the stencil width.
float noiseOf(float size, float h) { return 32.0f * 1.2e-7f * size / (2.0f * h); }

using ForcesConfig = std::tuple<int, bool, bool, bool>;  // mode, duct, nacelle, slipstream

// The test rotor at its blade-element circulation, with the far-wake body at
// twice the hub so that the far-wake sensitivities take part.
class ForcesSensitivity : public ::testing::TestWithParam<ForcesConfig> {
 protected:
  void SetUp() override {
    const auto [m, duct, nacelle, slip] = GetParam();
    mode = m;
    RotorState &s = r.s;
    s.external.wakeBodyRadius = 0.3f;
    s.op.ductOn = duct;
    s.op.ductVelRatio = duct ? 0.85f : 1.0f;
    if (nacelle) testing::setTestNacelle(r.ctx);
    if (slip) testing::setTestSlipstream(r.ctx);
    testing::setTestCirculation(r.ctx);
    setDesignCl(s);
    solveForces(r.ctx, mode);
    for (int i = 1; i <= s.geometry.stationCount; ++i) ASSERT_FALSE(s.solution.stalled(i)) << i;
    ASSERT_EQ(r.h.output(), "");
  }
  // A scalar derivative against its difference.
  void expectScalar(const Integral &q, float analytic, float fd, float h, const char *what) {
    const float noise = noiseOf(std::fabs(r.s.coef.*q.value), h);
    EXPECT_NEAR(analytic, fd, 1e-2f * std::fabs(analytic) + noise) << q.name << what;
  }
  int mode = 1;
  TestRotor r;
};

TEST_P(ForcesSensitivity, CirculationColumns) {
  RotorState &s = r.s;
  const int n = s.geometry.stationCount;
  std::vector<ForcesFd> fds;
  for (int j = 1; j <= n; ++j)
    fds.push_back(
        differentiate(r.ctx, mode, kStep, [j](RotorState &p, float h) { p.solution.gam(j) += h; }));
  for (const Integral &q : kIntegrals) {
    float scale = 0.0f;
    for (int j = 1; j <= n; ++j) scale = std::max(scale, std::fabs((r.work.*q.gam)(j)));
    const float noise = noiseOf(std::fabs(s.coef.*q.value), kStep);
    ASSERT_GT(scale, 5.0f * noise) << q.name << "Gam is lost in the rounding noise";
    for (int j = 1; j <= n; ++j)
      EXPECT_NEAR((r.work.*q.gam)(j), fds[j - 1].diff(q.value), 1e-2f * scale + noise)
          << q.name << "Gam(" << j << ")";
  }
}

TEST_P(ForcesSensitivity, AdvanceRatios) {
  RotorState &s = r.s;
  const ForcesFd adv =
      differentiate(r.ctx, mode, kStep, [](RotorState &p, float h) { p.op.advanceRatio += h; });
  const ForcesFd adw =
      differentiate(r.ctx, mode, kStep, [](RotorState &p, float h) { p.op.wakeAdvanceRatio += h; });
  for (const Integral &q : kIntegrals) {
    expectScalar(q, r.work.*q.adv, adv.diff(q.value), kStep, "Adv");
    expectScalar(q, r.work.*q.adw, adw.diff(q.value), kStep, "Adw");
  }
  // The inviscid sums react strongly to both advance ratios (except behind a
  // duct, where nothing depends on the wake advance ratio).
  EXPECT_GT(std::fabs(r.work.thrustInvAdv), 0.05f);
  if (s.op.ductOn) {
    EXPECT_EQ(r.work.thrustInvAdw, 0.0f);
  } else {
    EXPECT_GT(std::fabs(r.work.thrustInvAdw), 1e-4f);
  }
}

TEST_P(ForcesSensitivity, BladeAngle) {
  const ForcesFd fd = differentiate(r.ctx, mode, kBetaStep, [](RotorState &p, float h) {
    for (int i = 1; i <= p.geometry.stationCount; ++i) p.geometry.bladeAngle(i) += h;
  });
  for (const Integral &q : kIntegrals) {
    if (q.beta == nullptr) {
      EXPECT_EQ(fd.diff(q.value), 0.0f) << q.name;
      continue;
    }
    expectScalar(q, r.work.*q.beta, fd.diff(q.value), kBetaStep, "Beta");
    if (mode == 1) {
      EXPECT_GT(std::fabs(r.work.*q.beta), 1e-4f) << q.name;
    } else {
      EXPECT_EQ(r.work.*q.beta, 0.0f) << q.name;  // the angle is an output there
    }
  }
}

std::string configName(const ::testing::TestParamInfo<ForcesConfig> &info) {
  const int mode = std::get<0>(info.param);
  const bool duct = std::get<1>(info.param), nacelle = std::get<2>(info.param),
             slip = std::get<3>(info.param);
  return "Mode" + std::to_string(mode) + (duct ? "Duct" : "FreeTip") + (nacelle ? "Nacelle" : "") +
         (slip ? "Slipstream" : "");
}

INSTANTIATE_TEST_SUITE_P(Configurations, ForcesSensitivity,
                         ::testing::Combine(::testing::Values(1, 2, 3), ::testing::Bool(),
                                            ::testing::Bool(), ::testing::Bool()),
                         configName);

}  // namespace
}  // namespace dravik
