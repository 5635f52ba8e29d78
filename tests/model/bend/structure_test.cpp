// Structural loads and the beam deflection solver: loads in physical units,
// the assembled Newton Jacobian against central differences, closed-form
// beam cases, force balances and the iteration's limits and messages.
#include "model/bend/structure.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "model/oper/driver.h"
#include "support/case_names.h"
#include "support/rotor_fixture.h"

namespace dravik {
namespace {

using testing::TestRotor;

// Uniform section properties of a plain blade (SI units), zero mass unless
// set; the stiffnesses are those of a small solid aluminium propeller.
struct BladeProps {
  float eiEdge = 4.0e4f, eiFlap = 2.0e3f, ea = 8.0e7f, gj = 3.0e3f, ek = 0.0f;
  float mass = 0.0f, twist = 0.0f, xcg = 0.40f, xea = 0.40f, fibre = 0.008f;
};

void setProps(RotorState &s, const BladeProps &p) {
  for (int i = 1; i <= s.geometry.stationCount; ++i) {
    s.structure.eiEdgewise(i) = p.eiEdge;
    s.structure.eiFlapwise(i) = p.eiFlap;
    s.structure.eaAxial(i) = p.ea;
    s.structure.gjTorsion(i) = p.gj;
    s.structure.ekCoupling(i) = p.ek;
    s.structure.massPerLength(i) = p.mass;
    s.structure.twistInertia(i) = p.twist;
    s.structure.massCenterX(i) = p.xcg;
    s.structure.elasticAxisX(i) = p.xea;
    s.structure.fibreDistance(i) = p.fibre;
  }
  s.structure.structLoaded = true;
}

// Section coefficients without an operating-point solution: a fixed lift
// and drag coefficient at every station, no induced velocity.
void setSections(RotorState &s, float cl, float cd, float cm) {
  for (int i = 1; i <= s.geometry.stationCount; ++i) {
    s.solution.sectionCl(i) = cl;
    s.solution.sectionCd(i) = cd;
    s.section.sectionCm(i) = cm;
    s.solution.inducedTan(i) = 0.0f;
  }
}

// The rotor with its structure and a Newton work area of its own.
struct Beam : TestRotor {
  explicit Beam(int stations = 30) : TestRotor(stations) {}
  std::unique_ptr<BeamSystem> sys = std::make_unique<BeamSystem>();
  StructResult solve() { return STCALC(aeroInputs(s), s.structure, *sys, ctx.sink); }
  std::vector<std::string> lines() const { return testing::splitLines(h.output()); }
  // Radius of node k (inner edge of station k; node n+1 the tip), r/R.
  float nodeRadius(int k) const {
    return k <= s.geometry.stationCount ? s.geometry.stationRadius(k) - s.geometry.stationWidth(k) / 2.0f
                               : s.geometry.stationRadius(k - 1) + s.geometry.stationWidth(k - 1) / 2.0f;
  }
};

// Physical reference of the three centrifugal terms of one station: the
// radial force m Omega^2 r, the propeller moment -I Omega^2 sin cos and the
// moment of the radial force acting at the mass centre, whose chordwise
// offset e c has the axial lever e c sin(beta). Per unit span in SI units,
// brought to the program's scales by hand.
TEST(StructLoads, CentrifugalTermsMatchAHandCaseInPhysicalUnits) {
  Beam b;
  RotorState &s = b.s;
  BladeProps p;
  p.mass = 2.5f;
  p.twist = 1.5e-3f;
  p.xcg = 0.45f;
  p.xea = 0.35f;
  setProps(s, p);
  setSections(s, 0.0f, 0.0f, 0.0f);
  STRCLEAR(s.structure, s.geometry.stationCount);
  STRLOADS(aeroInputs(s), s.structure);

  const double rho = s.fluid.density, v = s.op.flightSpeed, rad = s.geometry.tipRadius;
  const double omega = v / (s.op.advanceRatio * rad);  // rad/s
  for (int i : {1, 12, s.geometry.stationCount}) {
    const double r = s.geometry.stationRadius(i) * rad;  // m
    const double beta = s.geometry.bladeAngle(i);
    const double chordM = s.geometry.chord(i) * rad;
    const double force = p.mass * omega * omega * r;                                     // N/m
    const double twisting = -p.twist * omega * omega * std::sin(beta) * std::cos(beta);  // N m/m
    const double offset = force * (p.xcg - p.xea) * chordM * std::sin(beta);             // N m/m
    // Per unit r/R: times R; then by rho V^2 R^2 (forces) or rho V^2 R^3.
    const double fScale = rho * v * v * rad * rad;
    const double mScale = fScale * rad;
    EXPECT_NEAR(s.structure.loadY(i), force * rad / fScale, 1e-5 * force * rad / fScale) << "station " << i;
    EXPECT_NEAR(s.structure.momentLoadY(i), twisting * rad / mScale,
                1e-5 * std::fabs(twisting * rad / mScale));
    EXPECT_NEAR(s.structure.momentLoadZ(i), offset * rad / mScale, 1e-5 * std::fabs(offset * rad / mScale))
        << "station " << i;
  }
}

// Residuals of the whole system at the present state (loads recomputed).
std::vector<float> residuals(Beam &b) {
  STRLOADS(aeroInputs(b.s), b.s.structure);
  assembleBeam(aeroInputs(b.s), b.s.structure, *b.sys);
  std::vector<float> r;
  for (int j = 1; j <= b.s.geometry.stationCount + 1; ++j)
    for (int e = 1; e <= NBLK; ++e) r.push_back(b.sys->R(e, j));
  return r;
}

// A deflected, loaded, anisotropic blade: every term of the equations and
// every load sensitivity is non-zero somewhere.
void setGeneralState(Beam &b, float scale) {
  RotorState &s = b.s;
  BladeProps p;
  p.mass = 1.8f;
  p.twist = 2.0e-3f;
  p.xcg = 0.45f;
  p.ek = 150.0f;
  setProps(s, p);
  setSections(s, 0.6f, 0.012f, -0.05f);
  const int n = s.geometry.stationCount;
  for (int j = 1; j <= n + 1; ++j) {
    const float t = static_cast<float>(j) / static_cast<float>(n + 1);
    for (int k = 1; k <= NBLK; ++k)
      beamUnknown(s.structure, k)(j) = scale * std::sin(1.3f * static_cast<float>(k) + 5.0f * t) *
                             (k == kForceY                  ? 20.0f
                              : (k <= kRotZ || k >= kDeflY) ? 0.05f
                                                            : 0.3f);
  }
}

// Every column of the assembled Jacobian is the central difference of the
// residuals of every row, except the root and tip rows, which fix a step
// rather than a value. The residuals are quadratic in the unknowns, so the
// differences are exact but for rounding.
TEST(BeamNewton, JacobianMatchesCentralDifferencesOfTheResiduals) {
  auto b = std::make_unique<Beam>(12);
  RotorState &s = b->s;
  setGeneralState(*b, 1.0f);
  const int n = s.geometry.stationCount;
  const int nb = n + 1;
  residuals(*b);
  auto jac = std::make_unique<BeamSystem>(*b->sys);

  auto boundaryRow = [&](int e, int j) {
    if (j == 1) return e <= 3 || e >= 10;
    if (j == nb) return e >= 4 && e <= 9;
    return false;
  };
  int compared = 0;
  for (int j = 1; j <= nb; ++j)
    for (int k = 1; k <= NBLK; ++k) {
      NodeArray &x = beamUnknown(s.structure, k);
      const float x0 = x(j);
      const float h = k == kForceY ? 0.5f : 0.02f;
      x(j) = x0 + h;
      const std::vector<float> rp = residuals(*b);
      x(j) = x0 - h;
      const std::vector<float> rm = residuals(*b);
      x(j) = x0;
      for (int jj = 1; jj <= nb; ++jj)
        for (int e = 1; e <= NBLK; ++e) {
          if (boundaryRow(e, jj)) continue;
          const size_t at = static_cast<size_t>((jj - 1) * NBLK + e - 1);
          const double fd = (double(rp[at]) - double(rm[at])) / (2.0 * h);
          double an = 0.0;
          if (jj == j) an = jac->A(jj)(e, k);
          if (jj == j + 1) an = jac->B(jj)(e, k);
          if (jj == j - 1) an = jac->C(jj)(e, k);
          double rowScale = 1.0;
          for (int c = 1; c <= NBLK; ++c)
            rowScale = std::max({rowScale, std::fabs(double(jac->A(jj)(e, c))),
                                 std::fabs(double(jac->C(jj)(e, c))),
                                 std::fabs(double(jac->B(jj)(e, c)))});
          EXPECT_NEAR(an, fd, 2e-4 * rowScale)
              << "row " << e << " of block " << jj << ", unknown " << k << " of node " << j;
          ++compared;
        }
    }
  EXPECT_GT(compared, 0);
}

TEST(BeamNewton, ZeroLoadsGiveOneZeroStep) {
  Beam b;
  RotorState &s = b.s;
  setProps(s, BladeProps{});
  setSections(s, 0.0f, 0.0f, 0.0f);
  STRCLEAR(s.structure, s.geometry.stationCount);
  const StructResult r = b.solve();
  EXPECT_EQ(r.status, StructStatus::Converged);
  EXPECT_EQ(r.iterations, 1);
  const auto ls = b.lines();
  ASSERT_EQ(ls.size(), 2u);
  EXPECT_EQ(ls[0], "");
  EXPECT_EQ(ls[1], "  1   max:0.000E+00   rms:0.000E+00   RLX = 1.0000");
  for (int k = 1; k <= NBLK; ++k)
    for (int j = 1; j <= s.geometry.stationCount + 1; ++j) EXPECT_EQ(beamUnknown(s.structure, k)(j), 0.0f);
}

// Pure tension: the first Newton step raises the root tension by twice its
// step limit, so the whole update is halved; the next step is within the
// limit, and the one after is zero.
TEST(BeamNewton, TensionStepOfTwiceItsLimitHalvesTheWholeUpdate) {
  Beam b;
  RotorState &s = b.s;
  BladeProps p;
  p.ea = 1.0e12f;  // the extension steps stay far below their limit
  p.mass = 1.0f;
  setProps(s, p);
  setSections(s, 0.0f, 0.0f, 0.0f);
  STRLOADS(aeroInputs(s), s.structure);
  // Mass per length for a root tension of 40 (in units of rho V^2 R^2).
  float tension = 0.0f;
  for (int i = 1; i <= s.geometry.stationCount; ++i) tension = tension + s.structure.loadY(i) * s.geometry.stationWidth(i);
  p.mass = 40.0f / tension;
  setProps(s, p);
  STRCLEAR(s.structure, s.geometry.stationCount);
  const StructResult r = b.solve();
  EXPECT_EQ(r.status, StructStatus::Converged);
  const auto ls = b.lines();
  ASSERT_GE(ls.size(), 3u);
  EXPECT_EQ(ls[1].substr(0, 19), "  1   max:0.200E+01");
  EXPECT_EQ(ls[1].substr(ls[1].size() - 12), "RLX = 0.5000");
  EXPECT_EQ(ls[2].substr(0, 19), "  2   max:0.100E+01");
  EXPECT_EQ(ls[2].substr(ls[2].size() - 12), "RLX = 1.0000");
  EXPECT_NEAR(s.structure.forceY(1), 40.0f, 1e-3f);
}

// A blade loaded by a uniform axial force per unit span, with equal
// bending stiffnesses and no mass, is a cantilever from its root node:
// tip deflection q L^4 / (8 EI), tip slope q L^3 / (6 EI).
TEST(BeamPhysics, UniformLoadCantileverMatchesClosedForm) {
  Beam b;
  RotorState &s = b.s;
  BladeProps p;
  p.eiEdge = p.eiFlap = 2.0e4f;
  setProps(s, p);
  // Lift coefficients that give loadX = -q at every station: with no induced
  // or external velocity, the resultant is (x / lambda, 1).
  const float q = 2.0e-3f;
  for (int i = 1; i <= s.geometry.stationCount; ++i) {
    const float ut = s.geometry.stationRadius(i) / s.op.advanceRatio;
    const float w = std::sqrt(ut * ut + 1.0f);
    s.solution.sectionCl(i) = q / (0.5f * w * s.geometry.chord(i) * ut);
    s.solution.sectionCd(i) = 0.0f;
    s.section.sectionCm(i) = 0.0f;
    s.solution.inducedTan(i) = 0.0f;
  }
  STRCLEAR(s.structure, s.geometry.stationCount);
  ASSERT_EQ(b.solve().status, StructStatus::Converged);
  for (int i = 1; i <= s.geometry.stationCount; ++i) ASSERT_NEAR(s.structure.loadX(i), -q, 1e-6f * q);

  const int tip = s.geometry.stationCount + 1;
  const double len = b.nodeRadius(tip) - b.nodeRadius(1);
  const double rad = s.geometry.tipRadius;
  const double ei = p.eiFlap / (s.fluid.density * s.op.flightSpeed * s.op.flightSpeed * rad * rad * rad * rad);
  // The load pushes the blade upstream (-x); the rotation about z is positive.
  EXPECT_NEAR(s.structure.deflX(tip), -q * std::pow(len, 4) / (8.0 * ei),
              0.01 * q * std::pow(len, 4) / (8.0 * ei));
  EXPECT_NEAR(s.structure.rotZ(tip), q * std::pow(len, 3) / (6.0 * ei),
              0.01 * q * std::pow(len, 3) / (6.0 * ei));
}

// Unequal principal stiffnesses turned by a blade angle couple the two
// bendings. A uniform axial load q on a cantilever gives the moment
// Mz = q (L - r)^2 / 2; the rotor-axes compliance (the inverse of
// [EIxx -EIxz; -EIxz EIzz], the principal compliances turned by beta) makes
// the curvatures dtz/dr = (c^2/EIf + s^2/EIe) Mz and dtx/dr = s c (1/EIf -
// 1/EIe) Mz. So the tip deflections are u = -q L^4 / 8 (c^2/EIf + s^2/EIe)
// and w = q L^4 / 8 s c (1/EIf - 1/EIe): the blade also deflects in the plane
// of rotation, edgewise-stiff sections towards their flapwise direction.
TEST(BeamPhysics, TurnedUnequalStiffnessesCoupleTheTwoBendings) {
  Beam b;
  RotorState &s = b.s;
  BladeProps p;
  p.eiEdge = 2.0e5f;
  p.eiFlap = 2.0e4f;
  p.xea = 0.25f;  // lift through the elastic axis: no twisting moment
  setProps(s, p);
  const double beta = 0.6;
  for (int i = 1; i <= s.geometry.stationCount; ++i) s.geometry.bladeAngle(i) = static_cast<float>(beta);
  // Lift and a (negative) drag whose resultant lies along the axis: the
  // loads are -q axially and nothing in the plane of rotation.
  const float q = 2.0e-3f;
  for (int i = 1; i <= s.geometry.stationCount; ++i) {
    const float ut = s.geometry.stationRadius(i) / s.op.advanceRatio;
    const float w = std::sqrt(ut * ut + 1.0f);
    const float dyn = 0.5f * w * w * s.geometry.chord(i);
    s.solution.sectionCl(i) = q * (ut / w) / dyn;
    s.solution.sectionCd(i) = -q * (1.0f / w) / dyn;
    s.section.sectionCm(i) = 0.0f;
    s.solution.inducedTan(i) = 0.0f;
  }
  STRCLEAR(s.structure, s.geometry.stationCount);
  ASSERT_EQ(b.solve().status, StructStatus::Converged);
  for (int i = 1; i <= s.geometry.stationCount; ++i) {
    ASSERT_NEAR(s.structure.loadX(i), -q, 1e-5f * q);
    ASSERT_NEAR(s.structure.loadZ(i), 0.0f, 1e-5f * q);
  }

  const int tip = s.geometry.stationCount + 1;
  const double len = b.nodeRadius(tip) - b.nodeRadius(1);
  const double rad = s.geometry.tipRadius;
  const double s4 = s.fluid.density * s.op.flightSpeed * s.op.flightSpeed * rad * rad * rad * rad;
  const double sb = std::sin(beta), cb = std::cos(beta);
  const double flapE = p.eiFlap / s4, edgeE = p.eiEdge / s4;
  const double l4 = q * std::pow(len, 4) / 8.0;
  const double u = -l4 * (cb * cb / flapE + sb * sb / edgeE);
  const double w = l4 * sb * cb * (1.0 / flapE - 1.0 / edgeE);
  EXPECT_NEAR(s.structure.deflX(tip), u, 0.01 * std::fabs(u));
  EXPECT_NEAR(s.structure.deflZ(tip), w, 0.01 * std::fabs(w));
}

// Extension-torsion coupling: GJ dty/dr = EK dv/dr with no torque, and the
// strain dv/dr = T / EA. A spinning blade of uniform mass m carries the
// tension T(r) = m Omega^2 (rt^2 - r^2) / 2 from the root r0 to the tip rt,
// so it twists by ty(tip) = EK / (GJ EA) m Omega^2 / 2 (rt^2 L - (rt^3 -
// r0^3) / 3), L = rt - r0; positive coupling twists it with a positive ty.
TEST(BeamPhysics, TensionTwistsTheBladeThroughExtensionTorsionCoupling) {
  Beam b;
  RotorState &s = b.s;
  BladeProps p;
  p.mass = 2.0f;
  p.ek = 4.0e5f;   // N m
  setProps(s, p);  // mass centre on the elastic axis, no twist inertia
  setSections(s, 0.0f, 0.0f, 0.0f);
  STRCLEAR(s.structure, s.geometry.stationCount);
  ASSERT_EQ(b.solve().status, StructStatus::Converged);

  const double rad = s.geometry.tipRadius;
  const double omega = s.op.flightSpeed / (s.op.advanceRatio * rad);
  const double r0 = b.nodeRadius(1) * rad;
  const double rt = b.nodeRadius(s.geometry.stationCount + 1) * rad;
  const double twist = p.ek / (double(p.gj) * p.ea) * p.mass * omega * omega / 2.0 *
                       (rt * rt * (rt - r0) - (rt * rt * rt - r0 * r0 * r0) / 3.0);
  ASSERT_GT(twist, 1.0e-3);  // a twist the solution resolves
  EXPECT_NEAR(s.structure.rotY(s.geometry.stationCount + 1), twist, 0.005 * twist);
  // Half way out the tension integral is known too: the twist at node k.
  const int k = s.geometry.stationCount / 2;
  const double r = b.nodeRadius(k) * rad;
  const double mid = p.ek / (double(p.gj) * p.ea) * p.mass * omega * omega / 2.0 *
                     (rt * rt * (r - r0) - (r * r * r - r0 * r0 * r0) / 3.0);
  EXPECT_NEAR(s.structure.rotY(k), mid, 0.005 * twist);
  // The coupling twists, it does not bend.
  EXPECT_NEAR(s.structure.deflX(s.geometry.stationCount + 1), 0.0f, 1e-6f);
  EXPECT_NEAR(s.structure.deflZ(s.geometry.stationCount + 1), 0.0f, 1e-6f);
}

TEST(BeamPhysics, StifferBladeDeflectsProportionallyLess) {
  auto tipValues = [](float factor) {
    Beam b;
    BladeProps p;
    p.eiEdge *= factor;
    p.eiFlap *= factor;
    p.gj *= factor;
    p.ea *= factor;
    setProps(b.s, p);
    setSections(b.s, 0.4f, 0.01f, -0.04f);
    STRCLEAR(b.s.structure, b.s.geometry.stationCount);
    EXPECT_EQ(b.solve().status, StructStatus::Converged);
    const int tip = b.s.geometry.stationCount + 1;
    return std::vector<float>{b.s.structure.deflX(tip), b.s.structure.deflZ(tip), b.s.structure.rotY(tip)};
  };
  const std::vector<float> base = tipValues(1.0f);
  const std::vector<float> stiff = tipValues(2.0f);
  for (size_t k = 0; k < base.size(); ++k) {
    ASSERT_NE(base[k], 0.0f);
    EXPECT_NEAR(stiff[k] / base[k], 0.5f, 0.005f) << "tip value " << k;
  }
}

// The root tension carries the centrifugal force of the whole blade,
// m Omega^2 r summed over the stations; the rotations of the deflected
// blade add only second-order terms.
TEST(BeamPhysics, RootTensionEqualsTheSumOfCentrifugalLoads) {
  Beam b;
  RotorState &s = b.s;
  BladeProps p;
  p.mass = 1.8f;
  p.twist = 1.0e-3f;
  setProps(s, p);
  setSections(s, 0.5f, 0.01f, -0.04f);
  STRCLEAR(s.structure, s.geometry.stationCount);
  ASSERT_EQ(b.solve().status, StructStatus::Converged);

  const double rad = s.geometry.tipRadius, v = s.op.flightSpeed;
  const double omega = v / (s.op.advanceRatio * rad);
  double tension = 0.0;  // N
  for (int i = 1; i <= s.geometry.stationCount; ++i)
    tension += p.mass * omega * omega * (s.geometry.stationRadius(i) * rad) * (s.geometry.stationWidth(i) * rad);
  const double computed = s.structure.forceY(1) * s.fluid.density * v * v * rad * rad;
  EXPECT_NEAR(computed, tension, 2e-3 * tension);
  // And the tension falls to zero at the free tip.
  EXPECT_EQ(s.structure.forceY(s.geometry.stationCount + 1), 0.0f);
}

// Before it deflects, the blade carries the rotor's own aerodynamic loads:
// B times the integrated tangential load times r/lambda is the power
// coefficient, B times the integrated axial load the thrust coefficient.
TEST(BeamPhysics, UndeflectedAeroLoadsAddUpToRotorThrustAndPower) {
  Beam b;
  RotorState &s = b.s;
  s.geometry.nxLimitCount = NX;
  OPDRIVE(b.ctx, Prescribed::AdvanceRatio, Held::BladeAngle);
  ASSERT_TRUE(s.op.converged);
  setProps(s, BladeProps{});
  STRCLEAR(s.structure, s.geometry.stationCount);
  STRLOADS(aeroInputs(s), s.structure);
  double thrust = 0.0, power = 0.0;
  for (int i = 1; i <= s.geometry.stationCount; ++i) {
    thrust += -s.geometry.bladeCountReal * s.structure.loadX(i) * s.geometry.stationWidth(i);
    power +=
        s.geometry.bladeCountReal * s.structure.loadZ(i) * s.geometry.stationRadius(i) / s.op.advanceRatio * s.geometry.stationWidth(i);
  }
  EXPECT_NEAR(power, s.coef.powerCoef, 1e-4 * std::fabs(s.coef.powerCoef));
  // The solver takes the inviscid thrust from the far-wake momentum of each
  // stream tube, the loads from the blade element: the two agree to the
  // wake model's consistency.
  EXPECT_NEAR(thrust, s.coef.thrustCoef, 0.01 * std::fabs(s.coef.thrustCoef));
}

// Far more load than ten limited steps can take: the iteration stops with
// its message, the last iterate stays, and the axial deflection is still the
// integral of the rotation about z. The root and tip conditions hold exactly.
TEST(BeamNewton, IterationLimitKeepsTheLastIterateAndIntegratesTheDeflection) {
  Beam b;
  RotorState &s = b.s;
  BladeProps p;
  p.mass = 400.0f;
  p.eiFlap = 50.0f;
  setProps(s, p);
  setSections(s, 0.8f, 0.02f, -0.05f);
  STRCLEAR(s.structure, s.geometry.stationCount);
  const StructResult r = b.solve();
  EXPECT_EQ(r.status, StructStatus::NotConverged);
  EXPECT_EQ(r.iterations, kBeamMaxIterations);
  EXPECT_EQ(b.lines().back(), "STCALC: Convergence failed.  Continuing ...");
  const int n = s.geometry.stationCount;
  EXPECT_EQ(s.structure.deflX(1), 0.0f);
  double u = 0.0;
  for (int i = 1; i <= n; ++i) {
    u -= 0.5 * (double(s.structure.rotZ(i)) + s.structure.rotZ(i + 1)) * s.geometry.stationWidth(i);
    EXPECT_NEAR(s.structure.deflX(i + 1), u, 1e-5 + 1e-5 * std::fabs(u));
  }
  for (int k : {kRotX, kRotY, kRotZ, kDeflY, kDeflZ}) EXPECT_EQ(beamUnknown(s.structure, k)(1), 0.0f);
  for (int k = kMomX; k <= kForceZ; ++k) EXPECT_EQ(beamUnknown(s.structure, k)(n + 1), 0.0f);
}

TEST(BeamNewton, SecondSolveStartsConvergedAndTakesOneStep) {
  Beam b;
  setProps(b.s, BladeProps{});
  setSections(b.s, 0.5f, 0.01f, -0.04f);
  STRCLEAR(b.s.structure, b.s.geometry.stationCount);
  ASSERT_EQ(b.solve().status, StructStatus::Converged);
  const StructResult again = b.solve();
  EXPECT_EQ(again.status, StructStatus::Converged);
  EXPECT_EQ(again.iterations, 1);
}

// Inputs the equations would divide by zero with: a message, no iteration,
// the deflection state untouched.
struct BadInputCase {
  const char *name;
  void (*spoil)(RotorState &);
  StructStatus status;
  const char *message;
};
DRAVIK_PRINT_CASE_NAME(BadInputCase)

class BeamBadInput : public ::testing::TestWithParam<BadInputCase> {};

TEST_P(BeamBadInput, RefusesWithAMessageAndKeepsTheState) {
  Beam b;
  RotorState &s = b.s;
  setProps(s, BladeProps{});
  setSections(s, 0.5f, 0.01f, 0.0f);
  for (int j = 1; j <= s.geometry.stationCount + 1; ++j) s.structure.momentZ(j) = 0.25f;
  GetParam().spoil(s);
  const StructResult r = b.solve();
  EXPECT_EQ(r.status, GetParam().status);
  EXPECT_FALSE(r.solved());
  EXPECT_EQ(b.lines(), std::vector<std::string>{GetParam().message});
  for (int j = 1; j <= s.geometry.stationCount + 1; ++j) EXPECT_EQ(s.structure.momentZ(j), 0.25f);
}

const BadInputCase kBadInputs[] = {
    {"ZeroEA", [](RotorState &s) { s.structure.eaAxial(7) = 0.0f; }, StructStatus::ZeroAxialStiffness,
     "Zero axial stiffness EA at station  7"},
    {"ZeroGJ", [](RotorState &s) { s.structure.gjTorsion(30) = 0.0f; }, StructStatus::ZeroStiffness,
     "Zero bending or torsional stiffness at station 30"},
    {"ZeroFlapwiseEI", [](RotorState &s) { s.structure.eiFlapwise(3) = 0.0f; }, StructStatus::ZeroStiffness,
     "Zero bending or torsional stiffness at station  3"},
    {"ZeroAdvanceRatio", [](RotorState &s) { s.op.advanceRatio = 0.0f; },
     StructStatus::ZeroAdvanceRatio, "Zero advance ratio: compute an operating point first"},
    {"StationAtAxis", [](RotorState &s) { s.geometry.stationRadius(1) = 0.0f; }, StructStatus::ZeroRadius,
     "Blade station  1 lies at zero radius"},
    {"ZeroFlightSpeed", [](RotorState &s) { s.op.flightSpeed = 0.0f; }, StructStatus::NoLoadScale,
     "Zero density, flight speed or tip radius: loads cannot be scaled"},
};

INSTANTIATE_TEST_SUITE_P(Cases, BeamBadInput, ::testing::ValuesIn(kBadInputs),
                         [](const ::testing::TestParamInfo<BadInputCase> &info) {
                           return std::string(info.param.name);
                         });

// A solve that fails inside the iteration (a singular block, a step or a
// state past single precision) puts every deflection-state array and the
// step figures back as they were on entry.
struct FailCase {
  const char *name;
  void (*spoil)(RotorState &);
  StructStatus status;
};
DRAVIK_PRINT_CASE_NAME(FailCase)

class BeamFailure : public ::testing::TestWithParam<FailCase> {};

TEST_P(BeamFailure, LeavesTheDeflectionStateAsItWas) {
  Beam b;
  RotorState &s = b.s;
  setProps(s, BladeProps{});
  setSections(s, 0.5f, 0.01f, 0.0f);
  ASSERT_TRUE(b.solve().solved());
  GetParam().spoil(s);
  const StructuralData before = s.structure;
  const StructResult r = b.solve();
  EXPECT_EQ(r.status, GetParam().status);
  EXPECT_FALSE(r.solved());
  for (int k = 1; k <= NBLK; ++k)
    for (int j = 1; j <= s.geometry.stationCount + 1; ++j)
      EXPECT_EQ(beamUnknown(s.structure, k)(j), beamUnknown(before, k)(j)) << k << " " << j;
  for (int j = 1; j <= s.geometry.stationCount + 1; ++j) EXPECT_EQ(s.structure.deflX(j), before.deflX(j)) << j;
  for (const std::string &l : b.lines()) {
    EXPECT_EQ(l.find("NaN"), std::string::npos) << l;
    EXPECT_EQ(l.find("Inf"), std::string::npos) << l;
  }
}

const FailCase kFailures[] = {
    // Stiffnesses that vanish against rho V^2 R^4 (past single precision):
    // no rotation is held and a diagonal block is singular.
    {"StiffnessesVanishAgainstTheScale",
     [](RotorState &s) {
       s.fluid.density = 3.0e38f;
       STRCLEAR(s.structure, s.geometry.stationCount);
       s.structure.rotY(5) = 0.01f;  // a state of its own to keep
     },
     StructStatus::SingularBlock},
    // Aerodynamic loads whose Newton step leaves single precision.
    {"LoadsOverflowTheStep", [](RotorState &s) { setSections(s, 1.0e30f, 0.01f, 0.0f); },
     StructStatus::NotFinite},
};

INSTANTIATE_TEST_SUITE_P(Cases, BeamFailure, ::testing::ValuesIn(kFailures),
                         [](const ::testing::TestParamInfo<FailCase> &info) {
                           return std::string(info.param.name);
                         });

TEST(BladeMassInertia, SumsStationMassesAndTheirSecondMoments) {
  TestRotor r;
  RotorState &s = r.s;
  BladeProps p;
  p.mass = 2.0f;
  setProps(s, p);
  // Uniform mass between the hub and tip: the station sums are midpoint
  // rules of m (R - r_h) and m (R^3 - r_h^3) / 3, exact for the mass.
  const double rad = s.geometry.tipRadius;
  const double hub = (s.geometry.stationRadius(1) - s.geometry.stationWidth(1) / 2.0f) * rad;
  const BladeMass m = bladeMassInertia(s.geometry, s.structure);
  EXPECT_NEAR(m.mass, 2.0 * (rad - hub), 1e-5);
  EXPECT_NEAR(m.inertia, 2.0 * (rad * rad * rad - hub * hub * hub) / 3.0, 2e-3 * m.inertia);
}

}  // namespace
}  // namespace dravik
