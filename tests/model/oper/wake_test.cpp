// Velocity triangle, slipstream lookup, Graded Momentum induction and the
// far-wake stream tubes: hand values, closed forms, conservation laws and
// every sensitivity array against central finite differences.
#include "model/oper/wake.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "model/geometry/stations.h"
#include "support/case_names.h"
#include "support/rotor_fixture.h"

namespace dravik {
namespace {

using testing::TestRotor;

using Triangle = VelocityTriangle;

Triangle triangle(float a, float b, float c) { return velocityTriangle(a, b, c); }

// ------------------------------------------------------ velocity triangle

struct TriangleCase {
  const char *name;
  float a, b, c;
  Triangle want;
};
DRAVIK_PRINT_CASE_NAME(TriangleCase)

class VelocityTriangleCase : public ::testing::TestWithParam<TriangleCase> {};

TEST_P(VelocityTriangleCase, MatchesHandValues) {
  const TriangleCase &k = GetParam();
  const Triangle t = triangle(k.a, k.b, k.c);
  EXPECT_NEAR(t.wt, k.want.wt, 1e-6f);
  EXPECT_NEAR(t.wtA, k.want.wtA, 1e-6f);
  EXPECT_NEAR(t.wtB, k.want.wtB, 1e-6f);
  EXPECT_NEAR(t.wa, k.want.wa, 1e-6f);
  EXPECT_NEAR(t.waA, k.want.waA, 1e-6f);
  EXPECT_NEAR(t.waB, k.want.waB, 1e-6f);
}

const float kSqrt2 = std::sqrt(2.0f);
const float kSqrt6 = std::sqrt(6.0f);

INSTANTIATE_TEST_SUITE_P(
    HandValues, VelocityTriangleCase,
    ::testing::Values(
        // D = 4 > 0: a balanced triangle.
        TriangleCase{"Balanced", 2.0f, 1.0f, 0.0f, {1.0f, 1.0f, -1.0f, 1.0f, 0.5f, 0.0f}},
        // No induced velocity: the undisturbed flow itself.
        TriangleCase{"NoInduction", 3.0f, 0.0f, 1.2f, {3.0f, 1.0f, -1.0f, 1.2f, 0.0f, 2.5f}},
        // No induction and reversed axial flow: Wa = (C + |C|) / 2 = 0.
        TriangleCase{"ReversedAxial", 3.0f, 0.0f, -0.8f, {3.0f, 1.0f, -1.0f, 0.0f, 0.0f, 3.75f}},
        // D = 6: Wa = (1 + sqrt 6) / 2.
        TriangleCase{"Loaded",
                     3.0f,
                     0.5f,
                     1.0f,
                     {2.5f, 1.0f, -1.0f, 0.5f + 0.5f * kSqrt6, 0.5f / kSqrt6, 2.0f / kSqrt6}},
        // D = -23: extreme swirl, axial velocity held at C / 2.
        TriangleCase{"ExtremeSwirl",
                     1.0f,
                     3.0f,
                     1.0f,
                     {0.5f + 0.5f * kSqrt2, 0.5f / kSqrt2 + 0.5f, 0.0f, 0.5f, 0.0f, 0.0f}},
        // D exactly 0 takes the extreme-swirl branch.
        TriangleCase{"ZeroDiscriminant", 2.0f, 0.0f, 0.0f, {2.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f}}),
    [](const auto &info) { return std::string(info.param.name); });

// The induced velocity (Wt - A, Wa - C) is normal to the resultant in the
// regular branch; in the extreme-swirl branch the axial part is -C/2 and the
// same normality fixes Wt.
TEST(VelocityTriangle, InducedVelocityIsNormalToResultant) {
  int regular = 0, extreme = 0;
  for (float a : {-1.0f, 0.3f, 1.0f, 2.5f, 6.0f})
    for (float b : {-0.7f, -0.1f, 0.2f, 0.9f, 3.0f})
      for (float c : {0.2f, 1.0f, 1.4f}) {
        const Triangle t = triangle(a, b, c);
        const float vt = t.wt - a, va = t.wa - c;
        EXPECT_NEAR(vt * t.wt + va * t.wa, 0.0f, 2e-5f * (a * a + b * b + c * c))
            << a << " " << b << " " << c;
        if (4.0f * (a - b) * b + c * c > 0.0f) {
          ++regular;
          EXPECT_FLOAT_EQ(t.wt, a - b);
        } else {
          ++extreme;
          EXPECT_FLOAT_EQ(t.wa, 0.5f * c);
        }
      }
  EXPECT_GT(regular, 10);
  EXPECT_GT(extreme, 3);
}

TEST(VelocityTriangle, PartialsMatchFiniteDifferences) {
  const float h = 1e-3f;
  for (float a : {-1.0f, 0.4f, 1.7f, 3.0f})
    for (float b : {-0.5f, 0.1f, 0.6f, 2.5f})
      for (float c : {0.3f, 1.0f}) {
        const float d = 4.0f * (a - b) * b + c * c;
        if (std::fabs(d) < 0.1f) continue;  // keep both stencils in one branch
        const Triangle t = triangle(a, b, c);
        const Triangle ap = triangle(a + h, b, c), am = triangle(a - h, b, c);
        const Triangle bp = triangle(a, b + h, c), bm = triangle(a, b - h, c);
        const float tol = 2e-3f * (1.0f + std::fabs(t.waB) + std::fabs(t.waA));
        EXPECT_NEAR(t.wtA, (ap.wt - am.wt) / (2 * h), tol);
        EXPECT_NEAR(t.waA, (ap.wa - am.wa) / (2 * h), tol);
        EXPECT_NEAR(t.wtB, (bp.wt - bm.wt) / (2 * h), tol);
        EXPECT_NEAR(t.waB, (bp.wa - bm.wa) / (2 * h), tol);
      }
}

// ---------------------------------------------------------------- SLIPVEL

// A straight-line profile in metres and m/s, reproduced exactly by the spline.
void setLinearProfile(Context &ctx, int n) {
  RotorState &s = ctx.s;
  s.external.slipProfileCount = n;
  for (int k = 1; k <= n; ++k) {
    s.external.slipRadius(k) = 0.1f * static_cast<float>(k);
    s.external.slipAxialVel(k) = 2.0f + 10.0f * s.external.slipRadius(k);
    s.external.slipTanVel(k) = 6.0f - 5.0f * s.external.slipRadius(k);
  }
  if (n >= 2) {
    stopOnSplineFailure(
        ctx, SPLINE(s.external.slipAxialVel.at(1), s.external.slipAxialSlope.at(1), s.external.slipRadius.at(1), n));
    stopOnSplineFailure(ctx,
                        SPLINE(s.external.slipTanVel.at(1), s.external.slipTanSlope.at(1), s.external.slipRadius.at(1), n));
  }
}

TEST(SlipstreamVelocity, InterpolatesProfileInUnitsOfFlightSpeed) {
  TestRotor r;  // R = 0.8 m, V = 30 m/s
  setLinearProfile(r.ctx, 5);
  float ua, ut;
  SLIPVEL(r.s.external, r.s.geometry.tipRadius, r.s.op.flightSpeed, 0.375f, ua, ut);  // r = 0.3 m
  EXPECT_NEAR(ua, 5.0f / 30.0f, 1e-6f);
  EXPECT_NEAR(ut, 4.5f / 30.0f, 1e-6f);
}

TEST(SlipstreamVelocity, EndsOfTheProfileAreInside) {
  TestRotor r;
  setLinearProfile(r.ctx, 5);  // 0.1 m .. 0.5 m
  float ua, ut;
  SLIPVEL(r.s.external, r.s.geometry.tipRadius, r.s.op.flightSpeed, r.s.external.slipRadius(1) / r.s.geometry.tipRadius, ua, ut);
  EXPECT_NEAR(ua, r.s.external.slipAxialVel(1) / 30.0f, 1e-6f);
  EXPECT_NEAR(ut, r.s.external.slipTanVel(1) / 30.0f, 1e-6f);
  SLIPVEL(r.s.external, r.s.geometry.tipRadius, r.s.op.flightSpeed, r.s.external.slipRadius(5) / r.s.geometry.tipRadius, ua, ut);
  EXPECT_NEAR(ua, r.s.external.slipAxialVel(5) / 30.0f, 1e-6f);
  EXPECT_NEAR(ut, r.s.external.slipTanVel(5) / 30.0f, 1e-6f);
}

TEST(SlipstreamVelocity, ZeroOutsideTheProfileOrWithoutOne) {
  TestRotor r;
  setLinearProfile(r.ctx, 5);
  float ua = 1.0f, ut = 1.0f;
  SLIPVEL(r.s.external, r.s.geometry.tipRadius, r.s.op.flightSpeed, 0.12f, ua, ut);  // 0.096 m, just inside the hub end
  EXPECT_EQ(ua, 0.0f);
  EXPECT_EQ(ut, 0.0f);
  ua = ut = 1.0f;
  SLIPVEL(r.s.external, r.s.geometry.tipRadius, r.s.op.flightSpeed, 0.63f, ua, ut);  // 0.504 m
  EXPECT_EQ(ua, 0.0f);
  EXPECT_EQ(ut, 0.0f);
  setLinearProfile(r.ctx, 1);  // a single point is no profile
  ua = ut = 1.0f;
  SLIPVEL(r.s.external, r.s.geometry.tipRadius, r.s.op.flightSpeed, 0.125f, ua, ut);
  EXPECT_EQ(ua, 0.0f);
  EXPECT_EQ(ut, 0.0f);
}

// ---------------------------------------------------------------- INDVEL

TEST(InducedVelocity, IsTheInfluenceMatrixTimesCirculation) {
  TestRotor r(4);
  RotorState &s = r.s;
  const float m[4][4] = {{1, 2, 0, -1}, {0, 3, 1, 0}, {2, 0, 0, 5}, {-1, 1, 1, 1}};
  for (int i = 1; i <= 4; ++i)
    for (int j = 1; j <= 4; ++j) r.work.inducedTanGam(i, j) = m[i - 1][j - 1];
  s.solution.gam(1) = 1.0f;
  s.solution.gam(2) = 0.5f;
  s.solution.gam(3) = -2.0f;
  s.solution.gam(4) = 0.25f;
  INDVEL(r.s.geometry, r.work, r.s.solution);
  EXPECT_FLOAT_EQ(s.solution.inducedTan(1), 1.75f);
  EXPECT_FLOAT_EQ(s.solution.inducedTan(2), -0.5f);
  EXPECT_FLOAT_EQ(s.solution.inducedTan(3), 3.25f);
  EXPECT_FLOAT_EQ(s.solution.inducedTan(4), -2.25f);
}

// ---------------------------------------------------------------- GMINFL

TEST(GradedMomentumInfluence, DuctHasNoTipLoss) {
  TestRotor r;
  RotorState &s = r.s;
  s.op.ductOn = true;
  r.work.inducedTanGam.fill(7.0f);
  r.work.inducedTanAdw.fill(7.0f);
  GMINFL(r.s.geometry, r.s.solution, r.s.op, r.work);
  EXPECT_EQ(s.op.influenceKind, Influence::GradedMomentum);
  for (int i = 1; i <= s.geometry.stationCount; ++i) {
    for (int j = 1; j <= s.geometry.stationCount; ++j) {
      const double want = i == j ? 2.0 / (4.0 * testing::kPi * s.geometry.stationRadius(i)) : 0.0;
      EXPECT_NEAR(r.work.inducedTanGam(i, j), want, 1e-6 * std::fabs(want));
    }
    EXPECT_EQ(r.work.inducedTanAdw(i), 0.0f);
  }
}

TEST(GradedMomentumInfluence, FreeTipFollowsPrandtlTipLoss) {
  TestRotor r;
  RotorState &s = r.s;
  testing::setTestCirculation(r.ctx);
  r.work.inducedTanGam.fill(7.0f);
  GMINFL(r.s.geometry, r.s.solution, r.s.op, r.work);
  EXPECT_EQ(s.op.influenceKind, Influence::GradedMomentum);
  const double lw = s.op.wakeAdvanceRatio;
  double smallest = 1.0;
  for (int i = 1; i <= s.geometry.stationCount; ++i) {
    const double x = s.geometry.stationRadius(i);
    const double f = 0.5 * 2.0 * (1.0 - x) * std::sqrt(1.0 + 1.0 / (lw * lw));
    const double tipLoss = 2.0 / testing::kPi * std::acos(std::exp(-f));
    smallest = std::min(smallest, tipLoss);
    const double want = 2.0 / (4.0 * testing::kPi * x * tipLoss);
    EXPECT_NEAR(r.work.inducedTanGam(i, i), want, 2e-5 * want) << i;
    if (i > 1) {
      EXPECT_EQ(r.work.inducedTanGam(i, 1), 0.0f);
    }
  }
  EXPECT_LT(smallest, 0.3);  // the tip station is strongly unloaded
}

TEST(GradedMomentumInfluence, TipLossExponentIsCappedAtTwenty) {
  TestRotor r;
  RotorState &s = r.s;
  s.op.wakeAdvanceRatio = 0.002f;  // f = (1 - x) / 0.002 > 20 inboard
  testing::setTestCirculation(r.ctx);
  GMINFL(r.s.geometry, r.s.solution, r.s.op, r.work);
  const float x = s.geometry.stationRadius(5);
  EXPECT_FLOAT_EQ(r.work.inducedTanGam(5, 5), 2.0f / (4.0f * dravik::kPi * x));
  EXPECT_EQ(r.work.inducedTanAdw(5), 0.0f);  // a capped exponent is constant
}

// ------------------------------------------------------- SETXW physics

TEST(FarWake, ZeroCirculationKeepsEachAnnulusMassFlow) {
  // Without circulation every far-wake tube moves at the flight speed, so
  // (x_out^2 - x_in^2) = 2 u x dx: the rigid far wake of FARWAKE.
  TestRotor r;
  RotorState &s = r.s;
  s.external.wakeBodyRadius = 0.1f;
  s.op.ductOn = true;
  s.op.ductVelRatio = 0.8f;
  testing::setTestNacelle(r.ctx);
  FARWAKE(r.s.geometry, r.s.op, r.s.external, r.s.solution, r.work);
  auto rigid = std::make_unique<RotorState>(s);
  GMINFL(r.s.geometry, r.s.solution, r.s.op, r.work);
  INDVEL(r.s.geometry, r.work, r.s.solution);
  SETXW(r.s.geometry, r.s.op, r.s.external, r.s.solution, r.work, r.ctx.sink);
  float xin = s.external.wakeBodyRadius;
  for (int i = 1; i <= s.geometry.stationCount; ++i) {
    const float xout = xin + s.solution.wakeWidth(i);
    const float u = s.op.ductVelRatio + s.external.nacelleAxialVel(i);
    EXPECT_NEAR(xout * xout - xin * xin, 2.0f * u * s.geometry.stationRadius(i) * s.geometry.stationWidth(i), 2e-6f);
    EXPECT_NEAR(s.solution.wakeRadius(i), rigid->solution.wakeRadius(i), 2e-6f);
    EXPECT_NEAR(s.solution.wakeRadius(i), xin + 0.5f * s.solution.wakeWidth(i), 1e-6f);
    xin = xout;
  }
  EXPECT_NEAR(s.solution.wakeTipRadius, rigid->solution.wakeTipRadius, 5e-6f);
  EXPECT_EQ(r.h.output(), "");
}

TEST(FarWake, BodyAtHubFreeTipReproducesBladeRadii) {
  // Same tube, same triangle: with the body radius at the hub, a free tip and
  // no nacelle the far wake is the blade's annuli, whatever the loading.
  TestRotor r;
  RotorState &s = r.s;
  testing::setTestCirculation(r.ctx);
  GMINFL(r.s.geometry, r.s.solution, r.s.op, r.work);
  INDVEL(r.s.geometry, r.work, r.s.solution);
  SETXW(r.s.geometry, r.s.op, r.s.external, r.s.solution, r.work, r.ctx.sink);
  for (int i = 1; i <= s.geometry.stationCount; ++i) {
    EXPECT_NEAR(s.solution.wakeRadius(i), s.geometry.stationRadius(i), 2e-6f) << i;
    EXPECT_NEAR(s.solution.wakeInducedTan(i), s.solution.inducedTan(i), 2e-6f) << i;
    EXPECT_NEAR(r.work.wakeRadiusAdv(i), 0.0f, 1e-4f);
    EXPECT_NEAR(r.work.wakeRadiusAdw(i), 0.0f, 1e-4f);
    EXPECT_NEAR(r.work.wakeRadiusGam(i, i), 0.0f, 1e-4f);
  }
  EXPECT_NEAR(s.solution.wakeTipRadius, 1.0f, 1e-5f);
}

TEST(FarWake, TubeWithoutMassBalanceReportsAndCarriesOn) {
  // Reversed flow through the disk (a strong negative nacelle velocity and a
  // reversed loading) leaves some stream tubes without a solution: each such
  // tube reports once after its 20 Newton updates and the next tubes go on.
  TestRotor r;
  RotorState &s = r.s;
  s.external.wakeBodyRadius = 0.3f;
  for (int i = 1; i <= s.geometry.stationCount; ++i) s.external.nacelleAxialVel(i) = -2.0f;
  testing::setTestCirculation(r.ctx, -20.0f);
  GMINFL(r.s.geometry, r.s.solution, r.s.op, r.work);
  INDVEL(r.s.geometry, r.work, r.s.solution);
  SETXW(r.s.geometry, r.s.op, r.s.external, r.s.solution, r.work, r.ctx.sink);
  const std::vector<std::string> lines = testing::splitLines(r.h.output());
  ASSERT_FALSE(lines.empty());
  EXPECT_LE(static_cast<int>(lines.size()), s.geometry.stationCount);
  for (const std::string &line : lines) EXPECT_EQ(line, "SETXW: Xw convergence failed");
  EXPECT_TRUE(std::isfinite(s.solution.wakeRadius(1)));
}

struct Triangle2 {
  float wt, wa;
};

// Blade and far-wake axial velocities of tube i, as SETXW balances them.
Triangle2 bladeAndWakeAxial(Context &ctx, int i) {
  const RotorState &s = ctx.s;
  float ua, ut;
  SLIPVEL(s.external, s.geometry.tipRadius, s.op.flightSpeed, s.geometry.stationRadius(i), ua, ut);
  const Triangle blade = triangle(s.geometry.stationRadius(i) / s.op.advanceRatio - ut, s.solution.inducedTan(i),
                                  s.op.ductVelRatio + s.external.nacelleAxialVel(i) + ua);
  const Triangle wake =
      triangle(s.solution.wakeRadius(i) / s.op.advanceRatio - ut, s.solution.wakeInducedTan(i), 1.0f + ua);
  return {blade.wa, wake.wa};
}

class FarWakeConservation : public ::testing::TestWithParam<std::tuple<bool, float>> {};

TEST_P(FarWakeConservation, MassAndAngularMomentumOfEveryTube) {
  const auto [duct, ductRatio] = GetParam();
  TestRotor r;
  RotorState &s = r.s;
  s.external.wakeBodyRadius = 0.1f;
  s.op.ductOn = duct;
  s.op.ductVelRatio = ductRatio;
  testing::setTestNacelle(r.ctx);
  testing::setTestSlipstream(r.ctx);
  testing::setTestCirculation(r.ctx, 2.0f);
  GMINFL(r.s.geometry, r.s.solution, r.s.op, r.work);
  INDVEL(r.s.geometry, r.work, r.s.solution);
  SETXW(r.s.geometry, r.s.op, r.s.external, r.s.solution, r.work, r.ctx.sink);
  const float k = duct ? 0.5f / ductRatio : 1.0f;
  float xin = s.external.wakeBodyRadius;
  for (int i = 1; i <= s.geometry.stationCount; ++i) {
    const float x = s.geometry.stationRadius(i), xw = s.solution.wakeRadius(i);
    // Mass: far-wake annulus of width 2 (xw - xin) against the blade annulus.
    const Triangle2 w = bladeAndWakeAxial(r.ctx, i);
    EXPECT_NEAR(2.0f * (xw - xin) * w.wa * xw, w.wt * x * s.geometry.stationWidth(i), 1e-6f) << i;
    // Angular momentum (scaled by the duct's share).
    EXPECT_NEAR(s.solution.wakeInducedTan(i) * xw, k * s.solution.inducedTan(i) * x, 1e-6f) << i;
    EXPECT_FLOAT_EQ(s.solution.wakeWidth(i), 2.0f * (xw - xin));
    xin += s.solution.wakeWidth(i);
  }
  EXPECT_NEAR(s.solution.wakeTipRadius, xin, 1e-5f);
  EXPECT_EQ(r.h.output(), "");
}

INSTANTIATE_TEST_SUITE_P(Cases, FarWakeConservation,
                         ::testing::Values(std::make_tuple(false, 1.0f),
                                           std::make_tuple(true, 1.0f),
                                           std::make_tuple(true, 0.7f)));

// ------------------------------------------- sensitivities by differences

// Influence, induced velocity and far wake of the current circulation, with
// the test coupling so that every matrix entry matters.
void solveWake(Context &ctx) {
  RotorState &s = ctx.s;
  GMINFL(s.geometry, s.solution, s.op, ctx.work);
  testing::addTestCoupling(ctx);
  INDVEL(s.geometry, ctx.work, s.solution);
  SETXW(s.geometry, s.op, s.external, s.solution, ctx.work, ctx.sink);
}

struct WakeFd {
  std::unique_ptr<RotorState> plus, minus;
  float h;
  template <typename Get>
  float diff(Get get) const {
    return (get(*plus) - get(*minus)) / (2.0f * h);
  }
};

// Central difference of the whole far-wake solution in one parameter.
template <typename Set>
WakeFd differentiate(Context &ctx, float h, Set set) {
  const auto base = std::make_unique<RotorState>(ctx.s);
  const auto baseWork = std::make_unique<SolverWorkspace>(ctx.work);
  WakeFd fd{nullptr, nullptr, h};
  set(ctx.s, h);
  solveWake(ctx);
  fd.plus = std::make_unique<RotorState>(ctx.s);
  ctx.s = *base;
  ctx.work = *baseWork;
  set(ctx.s, -h);
  solveWake(ctx);
  fd.minus = std::make_unique<RotorState>(ctx.s);
  ctx.s = *base;
  ctx.work = *baseWork;
  return fd;
}

// Steps of the differences: circulation and wake advance ratio, and the
// advance ratio (whose far-wake sensitivities are small for a free tip).
constexpr float kWakeStep = 1e-2f;
constexpr float kAdvStep = 3e-2f;

// Compares an analytic derivative array with the central differences of a
// quantity whose values are at most `size` in magnitude: every entry within
// 1 % of the array's largest entry plus the rounding noise of the difference
// (a few units in the last place of the quantity over the stencil width).
// The array must stand out of that noise, or the comparison would test nothing.
void expectDerivative(const std::string &what, const std::vector<float> &analytic,
                      const std::vector<float> &fd, float size, float h) {
  const float noise = 4.0f * 1.2e-7f * size / (2.0f * h);
  float scale = 0.0f;
  for (float a : analytic) scale = std::max(scale, std::fabs(a));
  ASSERT_GT(scale, 5.0f * noise) << what << " is lost in the rounding noise";
  const float tol = 1e-2f * scale + noise;
  for (size_t k = 0; k < analytic.size(); ++k)
    EXPECT_NEAR(analytic[k], fd[k], tol) << what << " entry " << k;
}

// Largest magnitude of a station array.
float largest(const StationArray &a, int n) {
  float m = 0.0f;
  for (int i = 1; i <= n; ++i) m = std::max(m, std::fabs(a(i)));
  return m;
}

using WakeConfig = std::tuple<bool, bool, bool>;  // duct, nacelle, slipstream

// A heavily loaded rotor whose far-wake body is twice the hub, so that the
// stream tubes move and every sensitivity is well above the rounding noise.
class WakeSensitivity : public ::testing::TestWithParam<WakeConfig> {
 protected:
  void SetUp() override {
    const auto [duct, nacelle, slip] = GetParam();
    RotorState &s = r.s;
    s.external.wakeBodyRadius = 0.3f;
    s.op.ductOn = duct;
    s.op.ductVelRatio = duct ? 0.85f : 1.0f;
    if (nacelle) testing::setTestNacelle(r.ctx);
    if (slip) testing::setTestSlipstream(r.ctx);
    testing::setTestCirculation(r.ctx, 2.5f);
    solveWake(r.ctx);
    ASSERT_EQ(r.h.output(), "");
  }
  TestRotor r;
};

TEST_P(WakeSensitivity, CirculationColumns) {
  RotorState &s = r.s;
  const int n = s.geometry.stationCount;
  std::vector<float> vtA, vtD, xwA, xwD, vwA, vwD;
  for (int j : {1, 2, 9, 17, 25, n - 1, n}) {
    const WakeFd fd =
        differentiate(r.ctx, kWakeStep, [j](RotorState &p, float h) { p.solution.gam(j) += h; });
    for (int i = 1; i <= n; ++i) {
      vtA.push_back(r.work.inducedTanGam(i, j));
      vtD.push_back(fd.diff([i](const RotorState &p) { return p.solution.inducedTan(i); }));
      xwA.push_back(r.work.wakeRadiusGam(i, j));
      xwD.push_back(fd.diff([i](const RotorState &p) { return p.solution.wakeRadius(i); }));
      vwA.push_back(r.work.wakeInducedTanGam(i, j));
      vwD.push_back(fd.diff([i](const RotorState &p) { return p.solution.wakeInducedTan(i); }));
    }
  }
  expectDerivative("inducedTanGam", vtA, vtD, largest(s.solution.inducedTan, n), kWakeStep);
  expectDerivative("wakeRadiusGam", xwA, xwD, s.solution.wakeTipRadius, kWakeStep);
  expectDerivative("wakeInducedTanGam", vwA, vwD, largest(s.solution.wakeInducedTan, n), kWakeStep);
}

TEST_P(WakeSensitivity, WakeAdvanceRatio) {
  RotorState &s = r.s;
  const int n = s.geometry.stationCount;
  const WakeFd fd =
      differentiate(r.ctx, kWakeStep, [](RotorState &p, float h) { p.op.wakeAdvanceRatio += h; });
  std::vector<float> vtA, vtD, xwA, xwD, vwA, vwD;
  for (int i = 1; i <= n; ++i) {
    vtA.push_back(r.work.inducedTanAdw(i));
    vtD.push_back(fd.diff([i](const RotorState &p) { return p.solution.inducedTan(i); }));
    xwA.push_back(r.work.wakeRadiusAdw(i));
    xwD.push_back(fd.diff([i](const RotorState &p) { return p.solution.wakeRadius(i); }));
    vwA.push_back(r.work.wakeInducedTanAdw(i));
    vwD.push_back(fd.diff([i](const RotorState &p) { return p.solution.wakeInducedTan(i); }));
  }
  if (s.op.ductOn) {
    // No tip loss behind a duct: nothing depends on the wake advance ratio.
    for (int i = 0; i < n; ++i) {
      EXPECT_EQ(vtA[i], 0.0f);
      EXPECT_EQ(xwA[i], 0.0f);
      EXPECT_EQ(vwA[i], 0.0f);
      EXPECT_EQ(xwD[i], 0.0f);
    }
  } else {
    expectDerivative("inducedTanAdw", vtA, vtD, largest(s.solution.inducedTan, n), kWakeStep);
    expectDerivative("wakeRadiusAdw", xwA, xwD, s.solution.wakeTipRadius, kWakeStep);
    expectDerivative("wakeInducedTanAdw", vwA, vwD, largest(s.solution.wakeInducedTan, n), kWakeStep);
  }
}

TEST_P(WakeSensitivity, AdvanceRatio) {
  RotorState &s = r.s;
  const int n = s.geometry.stationCount;
  const WakeFd fd =
      differentiate(r.ctx, kAdvStep, [](RotorState &p, float h) { p.op.advanceRatio += h; });
  std::vector<float> xwA, xwD, vwA, vwD;
  for (int i = 1; i <= n; ++i) {
    xwA.push_back(r.work.wakeRadiusAdv(i));
    xwD.push_back(fd.diff([i](const RotorState &p) { return p.solution.wakeRadius(i); }));
    vwA.push_back(r.work.wakeInducedTanAdv(i));
    vwD.push_back(fd.diff([i](const RotorState &p) { return p.solution.wakeInducedTan(i); }));
  }
  expectDerivative("wakeRadiusAdv", xwA, xwD, s.solution.wakeTipRadius, kAdvStep);
  expectDerivative("wakeInducedTanAdv", vwA, vwD, largest(s.solution.wakeInducedTan, n), kAdvStep);
}

std::string wakeConfigName(const ::testing::TestParamInfo<WakeConfig> &info) {
  const bool duct = std::get<0>(info.param), nacelle = std::get<1>(info.param),
             slip = std::get<2>(info.param);
  return std::string(duct ? "Duct" : "FreeTip") + (nacelle ? "Nacelle" : "") +
         (slip ? "Slipstream" : "");
}

INSTANTIATE_TEST_SUITE_P(Configurations, WakeSensitivity,
                         ::testing::Combine(::testing::Bool(), ::testing::Bool(),
                                            ::testing::Bool()),
                         wakeConfigName);

}  // namespace
}  // namespace dravik
