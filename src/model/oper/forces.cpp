// Section aerodynamics and the rotor's thrust and power integrals.
//
// Every station quantity is carried as a small forward-mode dual number whose
// components are the partial derivatives with respect to the few local
// variables it can depend on: the station's own circulation (direct), a
// uniform blade-angle change, the advance ratio at fixed far-wake radius, the
// tangential induced velocity at the blade, and the far-wake radius and swirl
// of the station's stream tube. The global sensitivities follow by the chain
// rule through the influence and far-wake sensitivity arrays.
#include "model/oper/forces.h"

#include <cmath>
#include <cstring>

#include "model/oper/blade_section.h"
#include "model/oper/wake.h"
#include "numeric/simd.h"

namespace dravik {
namespace {

// Local variables a station quantity is differentiated with respect to.
enum : int {
  kGam,   // the station's own circulation, where it enters directly
  kBeta,  // uniform blade-angle change
  kAdv,   // advance ratio, far-wake radius held fixed
  kVt,    // tangential induced velocity at the blade
  kXw,    // far-wake radius of the stream tube
  kVw,    // far-wake tangential induced velocity of the stream tube
  kN
};

// Derivative components are padded to 8 lanes so that every dual operation
// is two whole SIMD vectors; the padding lanes stay zero.
constexpr int kLanes = 8;
static_assert(kN <= kLanes);
using D = Dual<kLanes>;

// Eight lanes of single precision, one whole AVX2 vector (two SSE vectors
// in the baseline build). Element-wise operations only, so either width
// rounds every lane the same way.
typedef float Lanes __attribute__((vector_size(32)));

// The six integrals, in the order their station increments are stored.
enum : int { kPitchDen, kPitchNum, kThrustInv, kPowerInv, kThrustVis, kPowerVis, kSums };

}  // namespace

VECTOR_CLONES INLINE_CALLEES void FORCES(const Fluid &fluid, const SectionModel &section,
                                         const OperatingPoint &op, const ExternalFlow &external,
                                         RotorGeometry &geometry, BladeSolution &sol,
                                         Coefficients &coefficients, SolverWorkspace &work,
                                         ForcesMode mode, MessageSink &sink) {
  const int n = geometry.stationCount;
  const float bl = geometry.bladeCountReal;
  const D lam = variable<D>(op.advanceRatio, kAdv);
  // Fluid and scale values of the Reynolds number.
  const float rho = fluid.density;
  const float vel = op.flightSpeed;
  const float rad = geometry.tipRadius;
  const float mu = fluid.viscosity;
  const float mach2 = flightMachSquared(fluid, op);
  const StationSections sections(geometry, section);

  float *const total[kSums] = {&coefficients.pitchSumDen, &coefficients.pitchSumNum,
                               &coefficients.thrustInv,   &coefficients.powerInv,
                               &coefficients.thrustVis,   &coefficients.powerVis};
  float *const totalAdv[kSums] = {&work.pitchSumDenAdv, &work.pitchSumNumAdv, &work.thrustInvAdv,
                                  &work.powerInvAdv,    &work.thrustVisAdv,   &work.powerVisAdv};
  float *const totalAdw[kSums] = {&work.pitchSumDenAdw, &work.pitchSumNumAdw, &work.thrustInvAdw,
                                  &work.powerInvAdw,    &work.thrustVisAdw,   &work.powerVisAdw};
  StationArray *const totalGam[kSums] = {&work.pitchSumDenGam, &work.pitchSumNumGam,
                                         &work.thrustInvGam,   &work.powerInvGam,
                                         &work.thrustVisGam,   &work.powerVisGam};
  // Running sums and their advance-ratio derivatives.
  float sum[kSums] = {}, sumAdv[kSums] = {}, sumAdw[kSums] = {};
  float thrustVisBeta = 0.0f, powerVisBeta = 0.0f;

  // Per-station coefficients of the circulation columns: one lane vector a
  // station whose lanes 0-5 hold each increment's derivative with respect
  // to the blade swirl (lanes 6 and 7 unused), and two station arrays with
  // the thrust increment's derivatives with respect to the far-wake radius
  // and swirl.
  static_assert(kSums <= kLanes);
  Lanes coef[IX];
  alignas(32) float coefXw[IX];
  alignas(32) float coefVw[IX];

  for (int i = 1; i <= n; ++i) {
    // Kinematics of the blade section.
    const float x = geometry.stationRadius(i);
    const float w = bl * geometry.stationWidth(i);
    const D t = x / lam;
    const SectionFlow<D> flow =
        sectionFlow(geometry, op, external, i, t, variable<D>(sol.inducedTan(i), kVt));
    const D &wt = flow.wt, &wa = flow.wa, &wr = flow.w, &phi = flow.phi;
    const float ua = flow.ua, ut = flow.ut;
    const D gam = variable<D>(sol.gam(i), kGam);

    // Section relation: what the mode leaves unknown follows from the rest.
    D alpha, cl, chord;
    bool stalled = false;
    if (mode == ForcesMode::Analysis) {
      chord = constant<D>(geometry.chord(i));
      alpha = variable<D>(geometry.bladeAngle(i), kBeta) - phi;
      cl = sectionLift(sections, i, mach2, alpha, wr, stalled);
    } else {
      if (mode == ForcesMode::ChordFromCl) {
        cl = constant<D>(sol.sectionCl(i));
        chord = 2.0f * gam / (wr * cl.v);
      } else {
        chord = constant<D>(geometry.chord(i));
        cl = 2.0f * gam / (wr * chord.v);
      }
      alpha = sectionAngle(sections, i, mach2, cl, wr, stalled, sink);
      geometry.bladeAngle(i) = alpha.v + phi.v;
      geometry.bladeAngleRef(i) = geometry.bladeAngle(i);
      if (mode == ForcesMode::ChordFromCl)
        geometry.chord(i) = chord.v;  // the lift coefficient is stored below
    }

    // Reynolds number and drag.
    const D re = reynoldsNumber(chord, rho, vel, rad, wr, mu);
    const D cd = sectionDrag(sections, i, mach2, alpha, wr, re);

    sol.sectionCl(i) = cl.v;
    sol.sectionCd(i) = cd.v;
    sol.reynolds(i) = re.v;
    sol.stalled(i) = stalled;

    // Profile efficiency: total local efficiency over the induced one.
    const float eta = ((wt.v * cl.v - wa.v * cd.v) / (wt.v * cd.v + wa.v * cl.v)) / t.v;
    const float etaInd = wt.v / (wa.v * t.v);
    // A section with neither lift nor drag (no circulation, or a stalled
    // section whose flat-plate force vanishes) loses nothing to profile drag.
    sol.profileEfficiency(i) = cl.v == 0.0f && cd.v == 0.0f ? 1.0f : eta / etaInd;

    // Far-wake triangle of the station's stream tube (slipstream taken at
    // the blade radius).
    const D xw = variable<D>(sol.wakeRadius(i), kXw);
    const Triangle<D> wake =
        farWakeTriangle(xw, lam, variable<D>(sol.wakeInducedTan(i), kVw), ua, ut);
    const D &wwt = wake.wt, &wwa = wake.wa;

    // Station increments of the six integrals.
    D inc[kSums];
    inc[kThrustVis] = viscousThrust(chord, wr, cd, wa, w);
    inc[kPowerVis] = viscousPower(chord, wr, cd, wt, w, t);
    inc[kPitchDen] = wt * gam * w;
    inc[kPitchNum] = wa * gam * w * t;
    inc[kThrustInv] = gam * x * wa * w / xw * wwt / wwa;
    inc[kPowerInv] = inc[kPitchNum];  // the wake-pitch numerator is the inviscid power

    // Scalar sensitivities; the induced and far-wake quantities depend on
    // the advance ratios through the influence and far-wake arrays.
    const float vtAdw = work.inducedTanAdw(i);
    const float xwAdv = work.wakeRadiusAdv(i), xwAdw = work.wakeRadiusAdw(i);
    const float vwAdv = work.wakeInducedTanAdv(i), vwAdw = work.wakeInducedTanAdw(i);
    for (int m = 0; m < kSums; ++m) {
      const D &q = inc[m];
      sum[m] = sum[m] + q.v;
      sumAdv[m] = sumAdv[m] + (q.d[kAdv] + q.d[kXw] * xwAdv + q.d[kVw] * vwAdv);
      sumAdw[m] = sumAdw[m] + (q.d[kVt] * vtAdw + q.d[kXw] * xwAdw + q.d[kVw] * vwAdw);
      coef[i - 1][m] = q.d[kVt];
      (*totalGam[m])(i) = q.d[kGam];  // direct part; columns added below
    }
    for (int m = kSums; m < kLanes; ++m) coef[i - 1][m] = 0.0f;
    coefXw[i - 1] = inc[kThrustInv].d[kXw];
    coefVw[i - 1] = inc[kThrustInv].d[kVw];
    thrustVisBeta = thrustVisBeta + inc[kThrustVis].d[kBeta];
    powerVisBeta = powerVisBeta + inc[kPowerVis].d[kBeta];
  }

  for (int m = 0; m < kSums; ++m) {
    *total[m] = sum[m];
    *totalAdv[m] = sumAdv[m];
    *totalAdw[m] = sumAdw[m];
  }
  work.thrustVisBeta = thrustVisBeta;
  work.powerVisBeta = powerVisBeta;

  // Circulation columns: gam(j) acts on every station through the induced
  // velocity and, for the thrust, through the far-wake radius and swirl.
  // Each sum is a dot product over the stations, summed in eight
  // interleaved partial sums (stations i, i+8, ... in partial sum i mod 8),
  // those added pairwise, then the stations left over in order: a fixed
  // order, whatever the vector width. The six swirl sums run side by side
  // in the lanes of one vector per partial sum; each far-wake sum keeps its
  // eight partial sums in the lanes of one vector.
  const auto pairwise = [](const Lanes &p) {
    return ((p[0] + p[1]) + (p[2] + p[3])) + ((p[4] + p[5]) + (p[6] + p[7]));
  };
  for (int j = 1; j <= n; ++j) {
    const float *vtGam = work.inducedTanGam.column(j);
    const float *xwGam = work.wakeRadiusGam.column(j);
    const float *vwGam = work.wakeInducedTanGam.column(j);
    Lanes p[8] = {};
    Lanes pXw = {}, pVw = {};
    int i = 0;
    for (; i + 8 <= n; i += 8) {
      for (int k = 0; k < 8; ++k) p[k] = p[k] + coef[i + k] * vtGam[i + k];
      Lanes c, g;
      std::memcpy(&c, coefXw + i, sizeof c);
      std::memcpy(&g, xwGam + i, sizeof g);
      pXw = pXw + c * g;
      std::memcpy(&c, coefVw + i, sizeof c);
      std::memcpy(&g, vwGam + i, sizeof g);
      pVw = pVw + c * g;
    }
    Lanes acc = ((p[0] + p[1]) + (p[2] + p[3])) + ((p[4] + p[5]) + (p[6] + p[7]));
    float accXw = pairwise(pXw), accVw = pairwise(pVw);
    for (; i < n; ++i) {
      acc = acc + coef[i] * vtGam[i];
      accXw = accXw + coefXw[i] * xwGam[i];
      accVw = accVw + coefVw[i] * vwGam[i];
    }
    for (int m = 0; m < kSums; ++m) {
      float a = acc[m];
      if (m == kThrustInv) a = a + (accXw + accVw);
      (*totalGam[m])(j) = (*totalGam[m])(j) + a;
    }
  }

  coefficients.thrustCoef = coefficients.thrustInv + coefficients.thrustVis;
  coefficients.powerCoef = coefficients.powerInv + coefficients.powerVis;
  coefficients.torqueCoef = coefficients.powerCoef * op.advanceRatio;
}

}  // namespace dravik
