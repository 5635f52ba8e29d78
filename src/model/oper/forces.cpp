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

#include "model/aero/section.h"
#include "model/oper/wake.h"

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

struct alignas(32) Dual {
  float d[kLanes] = {};
  float v = 0.0f;
};

Dual constant(float v) {
  Dual r;
  r.v = v;
  return r;
}

Dual variable(float v, int k) {
  Dual r;
  r.v = v;
  r.d[k] = 1.0f;
  return r;
}

Dual operator-(const Dual &a) {
  Dual r;
  r.v = -a.v;
  for (int k = 0; k < kLanes; ++k) r.d[k] = -a.d[k];
  return r;
}

Dual operator-(const Dual &a, const Dual &b) {
  Dual r;
  r.v = a.v - b.v;
  for (int k = 0; k < kLanes; ++k) r.d[k] = a.d[k] - b.d[k];
  return r;
}

Dual operator-(const Dual &a, float b) {
  Dual r = a;
  r.v = a.v - b;
  return r;
}

Dual operator*(const Dual &a, const Dual &b) {
  Dual r;
  r.v = a.v * b.v;
  for (int k = 0; k < kLanes; ++k) r.d[k] = a.d[k] * b.v + a.v * b.d[k];
  return r;
}

Dual operator*(const Dual &a, float b) {
  Dual r;
  r.v = a.v * b;
  for (int k = 0; k < kLanes; ++k) r.d[k] = a.d[k] * b;
  return r;
}

Dual operator*(float a, const Dual &b) {
  Dual r;
  r.v = a * b.v;
  for (int k = 0; k < kLanes; ++k) r.d[k] = a * b.d[k];
  return r;
}

Dual operator/(const Dual &a, const Dual &b) {
  Dual r;
  r.v = a.v / b.v;
  const float inv = 1.0f / b.v;
  for (int k = 0; k < kLanes; ++k) r.d[k] = (a.d[k] - r.v * b.d[k]) * inv;
  return r;
}

Dual operator/(const Dual &a, float b) {
  Dual r;
  r.v = a.v / b;
  const float inv = 1.0f / b;
  for (int k = 0; k < kLanes; ++k) r.d[k] = a.d[k] * inv;
  return r;
}

Dual operator/(float a, const Dual &b) {
  Dual r;
  r.v = a / b.v;
  const float f = -r.v / b.v;
  for (int k = 0; k < kLanes; ++k) r.d[k] = f * b.d[k];
  return r;
}

// f(x, ...) from its value and partial derivatives (section-model results).
Dual chain(float f, float fx, const Dual &x, float fy, const Dual &y) {
  Dual r;
  r.v = f;
  for (int k = 0; k < kLanes; ++k) r.d[k] = fx * x.d[k] + fy * y.d[k];
  return r;
}

Dual chain(float f, float fx, const Dual &x, float fy, const Dual &y, float fz, const Dual &z) {
  Dual r;
  r.v = f;
  for (int k = 0; k < kLanes; ++k) r.d[k] = fx * x.d[k] + fy * y.d[k] + fz * z.d[k];
  return r;
}

// Velocity triangle on dual inputs (no dependence on the axial velocity c).
void triangle(const Dual &a, const Dual &b, float c, Dual &wt, Dual &wa) {
  float t, tA, tB, x, xA, xB;
  VELTRI(a.v, b.v, c, t, tA, tB, x, xA, xB);
  wt = chain(t, tA, a, tB, b);
  wa = chain(x, xA, a, xB, b);
}

// Resultant velocity W = sqrt(Wt^2 + Wa^2).
Dual magnitude(const Dual &wt, const Dual &wa) {
  Dual r;
  r.v = std::sqrt(wt.v * wt.v + wa.v * wa.v);
  const float ct = wt.v / r.v, ca = wa.v / r.v;
  for (int k = 0; k < kLanes; ++k) r.d[k] = ct * wt.d[k] + ca * wa.d[k];
  return r;
}

// Inflow angle phi = atan2(Wa, Wt), given the resultant w.
Dual inflowAngle(const Dual &wt, const Dual &wa, float w) {
  Dual r;
  r.v = std::atan2(wa.v, wt.v);
  const float ct = wt.v / (w * w), ca = wa.v / (w * w);
  for (int k = 0; k < kLanes; ++k) r.d[k] = ct * wa.d[k] - ca * wt.d[k];
  return r;
}

// Dot product of two n-vectors, summed in eight interleaved partial sums so
// that it runs on whole SIMD vectors (the order is fixed, so the result is
// reproducible).
float dot(const float *a, const float *b, int n) {
  float p[8] = {};
  int i = 0;
  for (; i + 8 <= n; i += 8)
    for (int k = 0; k < 8; ++k) p[k] = p[k] + a[i + k] * b[i + k];
  float r = ((p[0] + p[1]) + (p[2] + p[3])) + ((p[4] + p[5]) + (p[6] + p[7]));
  for (; i < n; ++i) r = r + a[i] * b[i];
  return r;
}

// The six integrals, in the order their station increments are stored.
enum : int { kPitchDen, kPitchNum, kThrustInv, kPowerInv, kThrustVis, kPowerVis, kSums };

}  // namespace

void FORCES(Context &ctx, int mode) {
  RotorState &s = ctx.s;
  const int n = s.stationCount;
  const float bl = s.bladeCountReal;
  const Dual lam = variable(s.advanceRatio, kAdv);
  // Fluid and scale values of the Reynolds number.
  const float rho = s.density;
  const float vel = s.flightSpeed;
  const float rad = s.tipRadius;
  const float mu = s.viscosity;

  float *const total[kSums] = {&s.pitchSumDen, &s.pitchSumNum, &s.thrustInv,
                               &s.powerInv,    &s.thrustVis,   &s.powerVis};
  float *const totalAdv[kSums] = {&s.pitchSumDenAdv, &s.pitchSumNumAdv, &s.thrustInvAdv,
                                  &s.powerInvAdv,    &s.thrustVisAdv,   &s.powerVisAdv};
  float *const totalAdw[kSums] = {&s.pitchSumDenAdw, &s.pitchSumNumAdw, &s.thrustInvAdw,
                                  &s.powerInvAdw,    &s.thrustVisAdw,   &s.powerVisAdw};
  StationArray *const totalGam[kSums] = {&s.pitchSumDenGam, &s.pitchSumNumGam, &s.thrustInvGam,
                                         &s.powerInvGam,    &s.thrustVisGam,   &s.powerVisGam};
  // Running sums and their advance-ratio derivatives.
  float sum[kSums] = {}, sumAdv[kSums] = {}, sumAdw[kSums] = {};
  float thrustVisBeta = 0.0f, powerVisBeta = 0.0f;

  // Per-station coefficients of the circulation columns: rows 0-5 hold each
  // increment's derivative with respect to the blade swirl, rows 6 and 7 the
  // thrust increment's with respect to the far-wake radius and swirl.
  constexpr int kWakeXw = kSums, kWakeVw = kSums + 1;
  static_assert(kWakeVw < kLanes);
  alignas(32) float coef[kLanes][IX];

  for (int i = 1; i <= n; ++i) {
    // Kinematics of the blade section.
    const float x = s.stationRadius(i);
    const float w = bl * s.stationWidth(i);
    const Dual t = x / lam;
    float ua, ut;
    SLIPVEL(ctx, x, ua, ut);
    const Dual vt = variable(s.inducedTan(i), kVt);
    Dual wt, wa;
    triangle(t - ut, vt, s.ductVelRatio + s.nacelleAxialVel(i) + ua, wt, wa);
    const Dual wr = magnitude(wt, wa);
    const Dual phi = inflowAngle(wt, wa, wr.v);
    const Dual gam = variable(s.gam(i), kGam);

    // Section relation: what the mode leaves unknown follows from the rest.
    Dual alpha, cl, chord;
    bool stalled = false;
    if (mode == 1) {
      chord = constant(s.chord(i));
      alpha = variable(s.bladeAngle(i), kBeta) - phi;
      float c, cA, cW;
      SECTCL(ctx, alpha.v, wr.v, c, cA, cW, stalled);
      cl = chain(c, cA, alpha, cW, wr);
    } else {
      if (mode == 2) {
        cl = constant(s.sectionCl(i));
        chord = 2.0f * gam / (wr * cl.v);
      } else {
        chord = constant(s.chord(i));
        cl = 2.0f * gam / (wr * chord.v);
      }
      float a, aCl, aW;
      ALFUNC(ctx, cl.v, wr.v, a, aCl, aW, stalled);
      alpha = chain(a, aCl, cl, aW, wr);
      s.bladeAngle(i) = alpha.v + phi.v;
      s.bladeAngleRef(i) = s.bladeAngle(i);
      if (mode == 2) s.chord(i) = chord.v;  // the lift coefficient is stored below
    }

    // Reynolds number and drag.
    const Dual re = chord * rho * vel * rad * wr / mu;
    float d, dA, dW, dRe;
    SECTCD(ctx, alpha.v, wr.v, re.v, d, dA, dW, dRe);
    const Dual cd = chain(d, dA, alpha, dW, wr, dRe, re);

    s.sectionCl(i) = cl.v;
    s.sectionCd(i) = cd.v;
    s.reynolds(i) = re.v;
    s.stalled(i) = stalled;

    // Profile efficiency: total local efficiency over the induced one.
    const float eta = ((wt.v * cl.v - wa.v * cd.v) / (wt.v * cd.v + wa.v * cl.v)) / t.v;
    const float etaInd = wt.v / (wa.v * t.v);
    // A section with neither lift nor drag (no circulation, or a stalled
    // section whose flat-plate force vanishes) loses nothing to profile drag.
    s.profileEfficiency(i) = cl.v == 0.0f && cd.v == 0.0f ? 1.0f : eta / etaInd;

    // Far-wake triangle of the station's stream tube (slipstream taken at
    // the blade radius).
    const Dual xw = variable(s.wakeRadius(i), kXw);
    const Dual tw = xw / lam;
    Dual wwt, wwa;
    triangle(tw - ut, variable(s.wakeInducedTan(i), kVw), 1.0f + ua, wwt, wwa);

    // Station increments of the six integrals.
    Dual inc[kSums];
    inc[kThrustVis] = -(0.5f * chord * wr * cd * wa * w);
    inc[kPowerVis] = 0.5f * chord * wr * cd * wt * w * t;
    inc[kPitchDen] = wt * gam * w;
    inc[kPitchNum] = wa * gam * w * t;
    inc[kThrustInv] = gam * x * wa * w / xw * wwt / wwa;
    inc[kPowerInv] = inc[kPitchNum];  // the wake-pitch numerator is the inviscid power

    // Scalar sensitivities; the induced and far-wake quantities depend on
    // the advance ratios through the influence and far-wake arrays.
    const float vtAdw = s.inducedTanAdw(i);
    const float xwAdv = s.wakeRadiusAdv(i), xwAdw = s.wakeRadiusAdw(i);
    const float vwAdv = s.wakeInducedTanAdv(i), vwAdw = s.wakeInducedTanAdw(i);
    for (int m = 0; m < kSums; ++m) {
      const Dual &q = inc[m];
      sum[m] = sum[m] + q.v;
      sumAdv[m] = sumAdv[m] + (q.d[kAdv] + q.d[kXw] * xwAdv + q.d[kVw] * vwAdv);
      sumAdw[m] = sumAdw[m] + (q.d[kVt] * vtAdw + q.d[kXw] * xwAdw + q.d[kVw] * vwAdw);
      coef[m][i - 1] = q.d[kVt];
      (*totalGam[m])(i) = q.d[kGam];  // direct part; columns added below
    }
    coef[kWakeXw][i - 1] = inc[kThrustInv].d[kXw];
    coef[kWakeVw][i - 1] = inc[kThrustInv].d[kVw];
    thrustVisBeta = thrustVisBeta + inc[kThrustVis].d[kBeta];
    powerVisBeta = powerVisBeta + inc[kPowerVis].d[kBeta];
  }

  for (int m = 0; m < kSums; ++m) {
    *total[m] = sum[m];
    *totalAdv[m] = sumAdv[m];
    *totalAdw[m] = sumAdw[m];
  }
  s.thrustVisBeta = thrustVisBeta;
  s.powerVisBeta = powerVisBeta;

  // Circulation columns: gam(j) acts on every station through the induced
  // velocity and, for the thrust, through the far-wake radius and swirl.
  for (int j = 1; j <= n; ++j) {
    const float *vtGam = s.inducedTanGam.column(j);
    float acc[kSums];
    for (int m = 0; m < kSums; ++m) acc[m] = dot(coef[m], vtGam, n);
    acc[kThrustInv] = acc[kThrustInv] + (dot(coef[kWakeXw], s.wakeRadiusGam.column(j), n) +
                                         dot(coef[kWakeVw], s.wakeInducedTanGam.column(j), n));
    for (int m = 0; m < kSums; ++m) (*totalGam[m])(j) = (*totalGam[m])(j) + acc[m];
  }

  s.thrustCoef = s.thrustInv + s.thrustVis;
  s.powerCoef = s.powerInv + s.powerVis;
  s.torqueCoef = s.powerCoef * s.advanceRatio;
}

}  // namespace dravik
