// Tonal noise of the rotor at an aircraft-fixed observer: the numerical part
// without the console.
#include "model/noise/signature.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "model/design/design.h"
#include "model/oper/summary.h"
#include "support/case_names.h"
#include "support/rotor_fixture.h"

namespace dravik {
namespace {

using testing::kPi;
using testing::TestRotor;

// Keeps what the computation reports: each formatted message's format and
// each list-directed record's first text.
class NoiseRecordingSink : public MessageSink {
 public:
  void message(std::string_view format, std::initializer_list<MessageValue> values = {}) override {
    formats.emplace_back(format);
    for (const auto &v : values)
      if (v.kind == MessageValue::Kind::Real) reals.push_back(v.r);
  }
  void list(std::initializer_list<MessageValue> values) override {
    if (values.size() > 0 && values.begin()->kind == MessageValue::Kind::Text)
      lists.emplace_back(values.begin()->t);
  }
  std::vector<std::string> formats, lists;
  std::vector<float> reals;
};

// One evaluation on the rotor of `s` (work and result on the heap: they are
// large for the test stack).
struct Evaluation {
  std::unique_ptr<NoiseSources> work = std::make_unique<NoiseSources>();
  std::unique_ptr<NoiseSignature> out = std::make_unique<NoiseSignature>();
  NoiseRecordingSink sink;
  const NoiseSignature &operator*() const { return *out; }
  const NoiseSignature *operator->() const { return out.get(); }
};

std::unique_ptr<Evaluation> evaluate(const RotorState &s, float x, float y, float z, float area) {
  auto e = std::make_unique<Evaluation>();
  NoiseObserver obs;
  obs.x = x;
  obs.y = y;
  obs.z = z;
  obs.areaRatio = area;
  computeNoiseSignature(s.geometry, s.fluid, s.op, s.external, s.solution, obs, *e->work, *e->out, e->sink);
  return e;
}

// The test propeller with its plausible circulation (30 stations, 2 blades,
// V = 30 m/s, lambda = 0.4).
struct NoiseRotor : TestRotor {
  NoiseRotor() { testing::setTestCirculation(ctx); }
};

// ---- Verification against the far field of a rotating steady force ----

// A two-bladed rotor of one compact station (radius re, width dr) turning
// at omega rad/s with circulation gamma, at a flight speed too small to
// give the sections any tangential force of their own.
struct SingleRing {
  static constexpr float omega = 300.0f, re = 0.75f, width = 0.1f, circulation = 10.0f;
  TestRotor r;
  SingleRing() {
    RotorState &s = r.s;
    s.geometry.tipRadius = 1.0f;
    s.geometry.stationCount = 1;
    s.geometry.stationRadius(1) = re;
    s.geometry.stationWidth(1) = width;
    s.geometry.bladeCount = 2;
    s.geometry.bladeCountReal = 2.0f;
    s.op.flightSpeed = 1.0e-3f;
    s.op.advanceRatio = s.op.flightSpeed / (omega * s.geometry.tipRadius);
    s.solution.gam(1) = circulation / (s.op.flightSpeed * s.geometry.tipRadius);
  }
};

// One compact station per blade at radius re carrying only thrust (the
// flight speed is negligible, so the tangential force vanishes): its harmonic
// m of the blade-passing frequency at distance d, angle theta from the axis,
// has the peak amplitude
//   p_m = m B Omega T cos(theta) / (2 pi a d) * J_mB(m B Omega re sin(theta) / a),
// T the total thrust (the classical result for a rotating point dipole).
TEST(NoiseSignature, SingleRingOfThrustMatchesTheRotatingDipoleFarField) {
  SingleRing ring;
  RotorState &s = ring.r.s;
  const float omega = SingleRing::omega, re = SingleRing::re, width = SingleRing::width,
              circulation = SingleRing::circulation;
  const double d = 1000.0, theta = kPi / 3.0;
  const auto e = evaluate(s, static_cast<float>(d * std::cos(theta)), 0.0f,
                          static_cast<float>(d * std::sin(theta)), 0.0f);
  ASSERT_EQ((*e)->status, NoiseStatus::Ok);

  const double a = s.fluid.speedOfSound, rho = s.fluid.density, B = 2.0;
  const double thrust = B * rho * circulation * omega * re * (width * 1.0);
  for (int m = 1; m <= 3; ++m) {
    const double k = m * B * omega;
    const double want = k * thrust * std::cos(theta) / (2.0 * kPi * a * d) *
                        std::fabs(std::cyl_bessel_j(m * B, k * re * std::sin(theta) / a));
    EXPECT_NEAR((*e)->amplitude(m), want, 1e-3 * want) << "harmonic " << m;
  }
}

// The same ring with induced swirl b = 0.3 Omega re / V at the blade: the
// section's relative velocity has Wt = (1 - 0.3) Omega re and, with the
// induced velocity normal to it, Wa = V/2 + sqrt(V^2/4 + Wt 0.3 Omega re).
// By Kutta-Joukowski the ring carries the thrust T = B rho Gamma Wt dr and
// the torque Q = B rho Gamma Wa dr re, and Gutin's ring formula gives
//   p_m = m B Omega / (2 pi a d) | -T cos(theta) + Q a / (Omega re^2) |
//         J_mB(m B Omega re sin(theta) / a)
// ahead of the disc and the same with +T cos(theta) behind it (the two
// terms add on one side; which side is the sign convention of theta).
TEST(NoiseSignature, SingleRingRadiatesTheForcesOfItsOwnVelocityTriangle) {
  SingleRing ring;
  RotorState &s = ring.r.s;
  const float omega = SingleRing::omega, re = SingleRing::re, width = SingleRing::width,
              circulation = SingleRing::circulation;
  s.solution.inducedTan(1) = 0.3f * re / s.op.advanceRatio;
  const double d = 1000.0, theta = kPi / 3.0;
  const auto ahead = evaluate(s, static_cast<float>(d * std::cos(theta)), 0.0f,
                              static_cast<float>(d * std::sin(theta)), 0.0f);
  const auto behind = evaluate(s, static_cast<float>(-d * std::cos(theta)), 0.0f,
                               static_cast<float>(d * std::sin(theta)), 0.0f);
  ASSERT_EQ((*ahead)->status, NoiseStatus::Ok);
  ASSERT_EQ((*behind)->status, NoiseStatus::Ok);

  const double a = s.fluid.speedOfSound, rho = s.fluid.density, B = 2.0, v = s.op.flightSpeed;
  const double u = omega * re;  // section speed
  const double wt = 0.7 * u;
  const double wa = 0.5 * v + std::sqrt(0.25 * v * v + wt * 0.3 * u);
  const double thrust = B * rho * circulation * wt * width;
  const double torque = B * rho * circulation * wa * width * re;
  for (int m = 1; m <= 3; ++m) {
    const double k = m * B * omega;
    const double scale =
        k / (2.0 * kPi * a * d) * std::fabs(std::cyl_bessel_j(m * B, k * re * std::sin(theta) / a));
    const double tq = thrust * std::cos(theta), qq = torque * a / (omega * re * re);
    const double louder = scale * (qq + tq), quieter = scale * std::fabs(qq - tq);
    const double pa = (*ahead)->amplitude(m), pb = (*behind)->amplitude(m);
    EXPECT_NEAR(std::max(pa, pb), louder, 2e-3 * louder) << "harmonic " << m;
    EXPECT_NEAR(std::min(pa, pb), quieter, 2e-3 * louder) << "harmonic " << m;
  }
}

// ---- Verification against Gutin's formula on a designed rotor ----

// Gutin's far-field loading noise of a rotor of B blades turning at Omega,
// thrust T and torque Q concentrated at the effective radius Re = 0.8 R:
// harmonic m of the blade-passing frequency has, at distance d and angle
// theta from the axis, the peak amplitude
//   p_m = m B Omega / (2 pi a d) | -T cos(theta) + Q a / (Omega Re^2) |
//         J_mB(m B Omega Re sin(theta) / a).
// In the disc plane only the torque term is left, and it holds whatever the
// induced velocity makes of the in-plane force: the section force must be
// rho Gamma times the section's own velocity triangle. A drag-free design of
// 600 N at 2652.58 rpm, 0.9 m, 2 blades, heard 20 m away in its plane.
class GutinDiscPlane : public ::testing::TestWithParam<float> {};

TEST_P(GutinDiscPlane, FirstHarmonicAgreesWithinOneAndAHalfDecibels) {
  const float speed = GetParam();
  TestRotor r;
  RotorState &s = r.s;
  s.section.cdMin = 0.0f;  // drag-free sections: Gutin's loads are the lift's
  s.section.dCdDCl2 = 0.0f;
  s.geometry.nxLimitCount = NX;
  s.geometry.tipRadius = 0.9f;
  s.op.flightSpeed = speed;
  const double omega = 2652.58 * kPi / 30.0;  // rad/s
  s.op.advanceRatio = static_cast<float>(speed / (omega * 0.9));
  s.design.desHubRadius = 0.1f;
  s.design.desWakeBodyRadius = 0.1f;
  s.design.desHubCl = 0.6f;
  s.design.desTipCl = 0.5f;
  s.design.thrustPrescribed = true;
  s.design.powerPrescribed = false;
  s.design.desThrust = 600.0f;
  ASSERT_EQ(setDesignPoint(r.ctx), GridStatus::Ok);
  DESINIT(r.ctx.s, r.ctx.sink);
  DESDRIVE(r.ctx, DesignMode::ChordFromCl);
  ASSERT_TRUE(s.op.converged) << r.h.output();
  const ReportSummary m = reportSummary(s);
  ASSERT_NEAR(m.thrust, 600.0f, 1.0f);

  const double d = 20.0;
  const auto e = evaluate(s, 0.0f, 0.0f, static_cast<float>(-d), 0.0f);
  ASSERT_EQ((*e)->status, NoiseStatus::Ok);

  const double a = s.fluid.speedOfSound, B = 2.0, re = 0.8 * 0.9;
  const double q = m.torque;
  const double gutin = B * omega / (2.0 * kPi * a * d) * (q * a / (omega * re * re)) *
                       std::fabs(std::cyl_bessel_j(B, B * omega * re / a));
  const double want = 20.0 * std::log10(gutin / 2.0e-5);
  EXPECT_NEAR((*e)->level(1), want, 1.5) << "torque " << q << " N-m";
}

INSTANTIATE_TEST_SUITE_P(Speeds, GutinDiscPlane, ::testing::Values(5.0f, 20.0f, 50.0f),
                         [](const auto &info) {
                           return "Speed" + std::to_string(static_cast<int>(info.param));
                         });

// ---- Physical checks on the test propeller ----

TEST(NoiseSignature, ObserverOnTheAxisHearsNoTones) {
  NoiseRotor r;
  const auto axis = evaluate(r.s, 10.0f, 0.0f, 0.0f, 0.05f);
  const auto plane = evaluate(r.s, 0.0f, 0.0f, -10.0f, 0.05f);
  ASSERT_EQ((*axis)->status, NoiseStatus::Ok);
  ASSERT_EQ((*plane)->status, NoiseStatus::Ok);
  for (int n = 1; n <= 4; ++n) {
    EXPECT_GT((*plane)->amplitude(n), 0.0f);
    // Only rounding is left on the axis: far below the in-plane tone.
    EXPECT_LT((*axis)->amplitude(n), 1e-4f * (*plane)->amplitude(n)) << "harmonic " << n;
  }
}

// What is left on the axis is single-precision rounding of a steady sum,
// far below a millionth of the signal: every harmonic is silent and has no
// level, while in the disc plane none of the first harmonics is.
TEST(NoiseSignature, RoundingOnTheAxisIsSilentNotALevel) {
  NoiseRotor r;
  const auto axis = evaluate(r.s, 10.0f, 0.0f, 0.0f, 0.05f);
  const auto plane = evaluate(r.s, 0.0f, 0.0f, -10.0f, 0.05f);
  ASSERT_EQ((*axis)->status, NoiseStatus::Ok);
  for (int n = 1; n <= NOISE_HARMONICS; ++n) {
    EXPECT_TRUE((*axis)->silent(n)) << "harmonic " << n << " amplitude " << (*axis)->amplitude(n);
    EXPECT_EQ((*axis)->level(n), -std::numeric_limits<float>::infinity()) << n;
  }
  for (int n = 1; n <= 4; ++n) {
    EXPECT_FALSE((*plane)->silent(n)) << n;
    EXPECT_TRUE(std::isfinite((*plane)->level(n))) << n;
  }
}

TEST(NoiseSignature, TwoBladesGiveTwiceOneBladesHarmonicTwoN) {
  NoiseRotor one;
  one.s.geometry.bladeCount = 1;
  one.s.geometry.bladeCountReal = 1.0f;
  NoiseRotor two;
  const float x = 3.0f, y = 4.0f, z = -5.0f;
  const auto e1 = evaluate(one.s, x, y, z, 0.05f);
  const auto e2 = evaluate(two.s, x, y, z, 0.05f);
  ASSERT_EQ((*e1)->status, NoiseStatus::Ok);
  ASSERT_EQ((*e2)->status, NoiseStatus::Ok);
  EXPECT_FLOAT_EQ((*e2)->bladePassage, 0.5f * (*e1)->bladePassage);
  for (int n = 1; n <= 4; ++n) {
    const float single = (*e1)->amplitude(2 * n);
    EXPECT_NEAR((*e2)->amplitude(n), 2.0f * single, 0.01f * single) << "harmonic " << n;
    EXPECT_NEAR((*e2)->level(n) - (*e1)->level(2 * n), 20.0 * std::log10(2.0), 0.1) << n;
  }
}

TEST(NoiseSignature, DoublingTheDistanceInTheFarFieldLowersEachLevelBySixDecibels) {
  NoiseRotor r;
  // A direction off both the axis and the disc plane.
  const float ux = 0.5f, uy = 0.3f, uz = -0.812404f;
  const auto nearer = evaluate(r.s, 100.0f * ux, 100.0f * uy, 100.0f * uz, 0.05f);
  const auto farther = evaluate(r.s, 200.0f * ux, 200.0f * uy, 200.0f * uz, 0.05f);
  ASSERT_EQ((*nearer)->status, NoiseStatus::Ok);
  ASSERT_EQ((*farther)->status, NoiseStatus::Ok);
  for (int n = 1; n <= 4; ++n)
    EXPECT_NEAR((*nearer)->level(n) - (*farther)->level(n), 20.0 * std::log10(2.0), 0.05)
        << "harmonic " << n;
}

TEST(NoiseSignature, LoadingAndThicknessSourcesSuperpose) {
  NoiseRotor both;
  NoiseRotor loadingOnly;
  NoiseRotor thicknessOnly;
  for (int j = 1; j <= thicknessOnly.s.geometry.stationCount; ++j) thicknessOnly.s.solution.gam(j) = 0.0f;
  const float x = 1.0f, y = -2.0f, z = 1.5f, area = 0.08f;
  const auto eb = evaluate(both.s, x, y, z, area);
  const auto el = evaluate(loadingOnly.s, x, y, z, 0.0f);
  const auto et = evaluate(thicknessOnly.s, x, y, z, area);
  float peak = 0.0f, peakL = 0.0f, peakT = 0.0f;
  for (int m = 1; m <= NOISE_SAMPLES + 1; ++m) {
    peak = std::max(peak, std::fabs((*eb)->pressure(m)));
    peakL = std::max(peakL, std::fabs((*el)->pressure(m)));
    peakT = std::max(peakT, std::fabs((*et)->pressure(m)));
  }
  // Both parts matter at this observer, so the check sees each of them.
  ASSERT_GT(peakL, 0.1f * peak);
  ASSERT_GT(peakT, 0.1f * peak);
  for (int m = 1; m <= NOISE_SAMPLES + 1; ++m)
    EXPECT_NEAR((*eb)->pressure(m), (*el)->pressure(m) + (*et)->pressure(m), 1e-5f * peak)
        << "sample " << m;
}

// The thickness source of each station is the section volume times the
// second observer-time derivative of D / r (D the Doppler factor, r the
// radiation distance), with d/dt = D d/dtau. Re-derived here in double
// precision from the source path alone: the radiation vector at emission
// time tau, rv = (x - V (tau - tau0), y + r sin(Omega tau), z - r cos(Omega
// tau)), its length, the approach Mach number Mr = -(d|rv|/dtau) / a, and
// two nested central differences in tau. This checks the source Mach number
// and both its rates, which the code writes out by hand.
TEST(NoiseSignature, ThicknessSourceIsTheSecondObserverTimeDerivativeOfDopplerOverDistance) {
  NoiseRotor rotor;
  RotorState &s = rotor.s;
  for (int j = 1; j <= s.geometry.stationCount; ++j) s.solution.gam(j) = 0.0f;  // no loading
  const double ox = 0.5, oy = 0.3, oz = 2.0, area = 0.1;
  const auto e = evaluate(s, static_cast<float>(ox), static_cast<float>(oy), static_cast<float>(oz),
                          static_cast<float>(area));
  ASSERT_EQ((*e)->status, NoiseStatus::Ok);

  const double pi = 3.14159265358979323846;
  const double v = s.op.flightSpeed, rad = s.geometry.tipRadius, a = s.fluid.speedOfSound, rho = s.fluid.density;
  const double omega = v / (s.op.advanceRatio * rad);
  for (int j : {1, s.geometry.stationCount / 2, s.geometry.stationCount}) {
    const double r = s.geometry.stationRadius(j) * rad;
    const double volume = area * s.geometry.chord(j) * s.geometry.chord(j) * s.geometry.stationWidth(j) * rad * rad * rad;
    double peak = 0.0;
    std::vector<double> expected(NOISE_STEPS + 1);
    for (int k = 1; k <= NOISE_STEPS; ++k) {
      const double tau0 = 2.0 * pi * (k - 1) / NOISE_STEPS / omega;
      // Doppler factor and D / r at emission time tau.
      auto doppler = [&](double tau) {
        const double th = omega * tau;
        const double rx = ox - v * (tau - tau0), ry = oy + r * std::sin(th),
                     rz = oz - r * std::cos(th);
        const double drx = -v, dry = r * omega * std::cos(th), drz = r * omega * std::sin(th);
        const double dist = std::sqrt(rx * rx + ry * ry + rz * rz);
        const double mr = -(rx * drx + ry * dry + rz * drz) / dist / a;
        return std::pair<double, double>{1.0 / (1.0 - mr), dist};
      };
      auto g = [&](double tau) {
        const auto [dop, dist] = doppler(tau);
        return dop / dist;
      };
      const double h = 1.0e-3 / omega;
      auto dgdt = [&](double tau) {  // d(D/r)/dt = D d(D/r)/dtau
        return doppler(tau).first * (g(tau + h) - g(tau - h)) / (2.0 * h);
      };
      const double d2 = doppler(tau0).first * (dgdt(tau0 + h) - dgdt(tau0 - h)) / (2.0 * h);
      expected[k] = rho * volume * d2 / (4.0 * pi);
      peak = std::max(peak, std::fabs(expected[k]));
    }
    ASSERT_GT(peak, 0.0);
    for (int k = 1; k <= NOISE_STEPS; ++k)
      EXPECT_NEAR(e->work->pressure(k, j), expected[k], 2e-3 * peak)
          << "station " << j << ", emission step " << k;
  }
}

// The loading source of each station, near field included, against
// Farassat's compact formulation 1A written out in double precision:
//   4 pi p = l'_r D^2 / (a r) + l_r (r M'_r + a (Mr - M^2)) D^3 / (a r^2)
//            + (l_r - l_M) D^2 / r^2,
// l the force on the fluid (minus rho Gamma dr times the section's relative
// velocity turned through a right angle), M the source Mach vector, D = 1 /
// (1 - Mr), and the rates l' and M' taken by central differences in the
// emission time from the source path. The section's velocity triangle is
// re-derived from its normality condition with a swirl set here.
TEST(NoiseSignature, LoadingSourceMatchesFarassatsCompactFormulation) {
  NoiseRotor rotor;
  RotorState &s = rotor.s;
  for (int j = 1; j <= s.geometry.stationCount; ++j) s.solution.inducedTan(j) = 0.02f * s.geometry.stationRadius(j);
  const double ox = 0.4, oy = -0.2, oz = 1.1;  // close: the near field matters
  const auto e =
      evaluate(s, static_cast<float>(ox), static_cast<float>(oy), static_cast<float>(oz), 0.0f);
  ASSERT_EQ((*e)->status, NoiseStatus::Ok);

  const double pi = 3.14159265358979323846;
  const double v = s.op.flightSpeed, rad = s.geometry.tipRadius, a = s.fluid.speedOfSound, rho = s.fluid.density;
  const double omega = v / (s.op.advanceRatio * rad);
  for (int j : {2, s.geometry.stationCount / 2, s.geometry.stationCount - 1}) {
    const double r = s.geometry.stationRadius(j) * rad;
    // Velocity triangle: the induced velocity vt normal to the resultant,
    // wa (wa - 1) = vt (t - vt) with t = x / lambda.
    const double t = s.geometry.stationRadius(j) / s.op.advanceRatio, vt = s.solution.inducedTan(j);
    const double wt = t - vt, wa = 0.5 + 0.5 * std::sqrt(1.0 + 4.0 * vt * (t - vt));
    const double fs = rho * s.solution.gam(j) * v * rad * s.geometry.stationWidth(j) * rad;
    const double thrust = fs * v * wt, drag = fs * v * wa;
    struct Path {
      double rx, ry, rz, mx, my, mz, lx, ly, lz;
    };
    std::vector<double> expected(NOISE_STEPS + 1);
    double peak = 0.0, nearPeak = 0.0;
    for (int k = 1; k <= NOISE_STEPS; ++k) {
      const double tau0 = 2.0 * pi * (k - 1) / NOISE_STEPS / omega;
      auto at = [&](double tau) {
        const double th = omega * tau;
        return Path{ox - v * (tau - tau0),
                    oy + r * std::sin(th),
                    oz - r * std::cos(th),
                    v / a,
                    -r * omega * std::cos(th) / a,
                    -r * omega * std::sin(th) / a,
                    -thrust,
                    -drag * std::cos(th),
                    -drag * std::sin(th)};
      };
      const double h = 1.0e-4 / omega;
      const Path p = at(tau0), pp = at(tau0 + h), pm = at(tau0 - h);
      const double dist = std::sqrt(p.rx * p.rx + p.ry * p.ry + p.rz * p.rz);
      const double nx = p.rx / dist, ny = p.ry / dist, nz = p.rz / dist;
      const double mr = nx * p.mx + ny * p.my + nz * p.mz;
      const double m2 = p.mx * p.mx + p.my * p.my + p.mz * p.mz;
      const double lr = nx * p.lx + ny * p.ly + nz * p.lz;
      const double lm = p.lx * p.mx + p.ly * p.my + p.lz * p.mz;
      const double lrDot =
          (nx * (pp.lx - pm.lx) + ny * (pp.ly - pm.ly) + nz * (pp.lz - pm.lz)) / (2.0 * h);
      const double mrDot =
          (nx * (pp.mx - pm.mx) + ny * (pp.my - pm.my) + nz * (pp.mz - pm.mz)) / (2.0 * h);
      const double d = 1.0 / (1.0 - mr);
      const double nearField = (lr - lm) * d * d / (dist * dist);
      const double total = lrDot * d * d / (a * dist) +
                           lr * (dist * mrDot + a * (mr - m2)) * d * d * d / (a * dist * dist) +
                           nearField;
      expected[k] = total / (4.0 * pi);
      peak = std::max(peak, std::fabs(expected[k]));
      nearPeak = std::max(nearPeak, std::fabs(nearField / (4.0 * pi)));
    }
    ASSERT_GT(nearPeak, 0.05 * peak) << "station " << j;
    for (int k = 1; k <= NOISE_STEPS; ++k)
      EXPECT_NEAR(e->work->pressure(k, j), expected[k], 2e-3 * peak)
          << "station " << j << ", emission step " << k;
  }
}

TEST(NoiseSignature, HistoryIsOneClosedBladePassageWithItsMeanRemoved) {
  NoiseRotor r;
  const auto e = evaluate(r.s, 2.0f, 1.0f, -3.0f, 0.05f);
  ASSERT_EQ((*e)->status, NoiseStatus::Ok);
  const float omega = r.s.op.flightSpeed / (r.s.op.advanceRatio * r.s.geometry.tipRadius);
  EXPECT_NEAR((*e)->bladePassage, 2.0 * kPi / (omega * 2.0), 1e-6);
  EXPECT_EQ((*e)->time(1), 0.0f);
  EXPECT_NEAR((*e)->time(NOISE_SAMPLES + 1), (*e)->bladePassage, 1e-6f);
  EXPECT_EQ((*e)->pressure(1), (*e)->pressure(NOISE_SAMPLES + 1));
  float mean = 0.0f, peak = 0.0f;
  for (int m = 1; m <= NOISE_SAMPLES; ++m) {
    mean += (*e)->pressure(m);
    peak = std::max(peak, std::fabs((*e)->pressure(m)));
  }
  EXPECT_NEAR(mean / NOISE_SAMPLES, 0.0f, 1e-5f * peak);
  EXPECT_TRUE(e->sink.formats.empty());
  EXPECT_TRUE(e->sink.lists.empty());
}

// ---- Bad cases ----

TEST(NoiseSignature, UnloadedSectionsWithoutThicknessAreSilentNotMinusInfinityFromALogarithm) {
  TestRotor r;  // circulation zero
  const auto e = evaluate(r.s, 0.0f, 0.0f, -5.0f, 0.0f);
  ASSERT_EQ((*e)->status, NoiseStatus::Ok);
  for (int n = 1; n <= NOISE_HARMONICS; ++n) {
    EXPECT_EQ((*e)->amplitude(n), 0.0f);
    EXPECT_TRUE((*e)->silent(n));
  }
}

TEST(NoiseSignature, ApproachAtExactlyMachOneStopsWithoutDividingByZero) {
  NoiseRotor r;
  // Flight at the speed of sound, observer far ahead on the axis: at azimuth
  // zero the approach Mach number of every station is exactly 1 in single
  // precision (r^2 vanishes beside the squared distance).
  r.s.fluid.speedOfSound = 340.0f;
  r.s.op.flightSpeed = 340.0f;
  const auto e = evaluate(r.s, 1.0e4f, 0.0f, 0.0f, 0.05f);
  EXPECT_EQ((*e)->status, NoiseStatus::SonicApproach);
  ASSERT_EQ(e->sink.formats.size(), 1u);
  EXPECT_NE(e->sink.formats[0].find("WARNING.  Relative approach Mach number ="),
            std::string::npos);
  ASSERT_EQ(e->sink.reals.size(), 2u);
  EXPECT_EQ(e->sink.reals[0], 1.0f);  // Mr
  EXPECT_EQ(e->sink.reals[1], 0.0f);  // theta, deg
}

TEST(NoiseSignature, SupersonicApproachIsReportedPerEmissionAndTheComputationGoesOn) {
  NoiseRotor r;
  r.s.op.flightSpeed = 400.0f;  // Mach 1.18 towards an observer ahead
  const auto e = evaluate(r.s, 50.0f, 0.0f, 0.0f, 0.05f);
  EXPECT_EQ((*e)->status, NoiseStatus::Ok);
  // On the axis every emission of every station approaches supersonically.
  EXPECT_EQ(e->sink.formats.size(), static_cast<size_t>((NOISE_STEPS + 1) * r.s.geometry.stationCount));
  EXPECT_GT(e->sink.reals[0], 1.0f);
  for (int n = 1; n <= NOISE_HARMONICS; ++n) EXPECT_FALSE(std::isnan((*e)->amplitude(n)));
}

TEST(NoiseSignature, ObserverOnABladeSectionIsRefused) {
  NoiseRotor r;
  const float z = r.s.geometry.stationRadius(1) * r.s.geometry.tipRadius;  // station 1 at azimuth zero
  const auto e = evaluate(r.s, 0.0f, 0.0f, z, 0.05f);
  EXPECT_EQ((*e)->status, NoiseStatus::ObserverOnSource);
}

// ---- Observer-time wrap and levels ----

struct WrapCase {
  const char *name;
  float tt, want;
};
DRAVIK_PRINT_CASE_NAME(WrapCase)

class ObserverTimeWrap : public ::testing::TestWithParam<WrapCase> {};

TEST_P(ObserverTimeWrap, LandsInTheFittedRevolution) {
  // Revolution from 0.25 s to 1.25 s.
  bool inRange = false;
  const float tw = wrapObserverTime(GetParam().tt, 0.25f, 1.25f, inRange);
  EXPECT_TRUE(inRange);
  EXPECT_NEAR(tw, GetParam().want, 1e-5f);
}

INSTANTIATE_TEST_SUITE_P(Times, ObserverTimeWrap,
                         ::testing::Values(WrapCase{"Inside", 0.5f, 0.5f},
                                           WrapCase{"AtTheStart", 0.25f, 0.25f},
                                           WrapCase{"TwoRevolutionsLater", 2.5f, 0.5f},
                                           WrapCase{"JustBeforeTheStart", 0.0f, 1.0f},
                                           WrapCase{"ThreeRevolutionsEarlier", -2.5f, 0.5f}),
                         [](const ::testing::TestParamInfo<WrapCase> &i) {
                           return std::string(i.param.name);
                         });

TEST(ObserverTimeWrap, EmptyRevolutionIsOutOfRange) {
  bool inRange = true;
  wrapObserverTime(0.5f, 0.25f, 0.25f, inRange);
  EXPECT_FALSE(inRange);
}

TEST(SoundLevel, DecibelsAboveTwentyMicropascals) {
  EXPECT_NEAR(soundLevel(2.0e-5f), 0.0f, 1e-5f);
  EXPECT_NEAR(soundLevel(1.0f), 93.9794f, 1e-4f);
  EXPECT_NEAR(soundLevel(2.0f) - soundLevel(1.0f), 6.0206f, 1e-4f);
  EXPECT_EQ(soundLevel(0.0f), -std::numeric_limits<float>::infinity());
}

}  // namespace
}  // namespace dravik
