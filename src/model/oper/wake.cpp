// Blade kinematics, Graded Momentum induction and far-wake stream tubes.
#include "model/oper/wake.h"

#include <algorithm>
#include <cmath>

#include "numeric/spline.h"

namespace dravik {

// The profile of at least two points at radius x; ua and ut come in zero.
void slipstreamAt(const ExternalFlow &flow, float tipRadius, float flightSpeed, float x, float &ua,
                  float &ut) {
  const int n = flow.slipProfileCount;
  const float r = x * tipRadius;  // metres, the profile's own parameter
  if (r < flow.slipRadius(1) || r > flow.slipRadius(n)) return;
  ua = SPLVAL(r, flow.slipAxialVel.at(1), flow.slipAxialSlope.at(1), flow.slipRadius.at(1), n) /
       flightSpeed;
  ut = SPLVAL(r, flow.slipTanVel.at(1), flow.slipTanSlope.at(1), flow.slipRadius.at(1), n) /
       flightSpeed;
}

void INDVEL(const RotorGeometry &geometry, const SolverWorkspace &work, BladeSolution &sol) {
  const int n = geometry.stationCount;
  float acc[IX];
  for (int i = 0; i < n; ++i) acc[i] = 0.0f;
  // Column by column, so that each row still sums over j in ascending order.
  for (int j = 1; j <= n; ++j) {
    const float g = sol.gam(j);
    const float *col = work.inducedTanGam.column(j);
    for (int i = 0; i < n; ++i) acc[i] = acc[i] + col[i] * g;
  }
  for (int i = 1; i <= n; ++i) sol.inducedTan(i) = acc[i - 1];
}

void GMINFL(const RotorGeometry &geometry, const BladeSolution &sol, OperatingPoint &op,
            SolverWorkspace &work) {
  const int n = geometry.stationCount;
  const float bl = geometry.bladeCountReal;
  const float pi = kPi;
  for (int j = 1; j <= n; ++j)
    for (int i = 1; i <= n; ++i) work.inducedTanGam(i, j) = 0.0f;

  if (op.ductOn) {
    // A duct wall carries the tip load: no tip loss.
    for (int i = 1; i <= n; ++i) {
      work.inducedTanGam(i, i) = bl / (4.0f * pi * geometry.stationRadius(i));
      work.inducedTanAdw(i) = 0.0f;
    }
  } else {
    // Prandtl's tip-loss factor on the helix of the far wake.
    const float lw = op.wakeAdvanceRatio;
    const float sw = std::sqrt(1.0f + 1.0f / (lw * lw));
    const float swAdw = (0.5f / sw) * (-2.0f / (lw * lw * lw));
    for (int i = 1; i <= n; ++i) {
      const float x = geometry.stationRadius(i);
      const float outer = 1.0f - x / geometry.tipRadiusRatio;
      // The exponent is capped at 20, where F is 1 to single precision; there
      // it no longer depends on the wake advance ratio.
      const float f0 = 0.5f * bl * outer * sw;
      const float f = std::min(20.0f, f0);
      const float e = std::exp(-f);
      const float eAdw = f0 < 20.0f ? -outer * bl * e * 0.5f * swAdw : 0.0f;
      const float q = std::sqrt(1.0f - e * e);
      const float qAdw = (0.5f / q) * (-2.0f * e * eAdw);
      const float tipLoss = (2.0f / pi) * std::atan2(q, e);
      const float tipLossAdw = (2.0f / pi) * (e * qAdw - q * eAdw) / (e * e + q * q);
      work.inducedTanGam(i, i) = bl / (4.0f * pi * x * tipLoss);
      work.inducedTanAdw(i) = work.inducedTanGam(i, i) * sol.gam(i) * (-tipLossAdw / tipLoss);
    }
  }
  op.influenceKind = Influence::GradedMomentum;
}

void SETXW(const RotorGeometry &geometry, const OperatingPoint &op, const ExternalFlow &flow,
           BladeSolution &sol, SolverWorkspace &work, MessageSink &sink) {
  const int n = geometry.stationCount;
  const float lam = op.advanceRatio;
  const float ud = op.ductVelRatio;
  // Swirl factor between blade and far wake: a duct's wall takes part of the
  // angular momentum.
  const float k = op.ductOn ? 0.5f / ud : 1.0f;

  // Inner radius of the current stream tube and its sensitivities.
  float xin = flow.wakeBodyRadius;
  float xinAdv = 0.0f;
  float xinAdw = 0.0f;
  float xinGam[IX];
  for (int j = 0; j < n; ++j) xinGam[j] = 0.0f;

  for (int i = 1; i <= n; ++i) {
    const float x = geometry.stationRadius(i);
    const float a = x * geometry.stationWidth(i);
    const float t = x / lam;
    const float tAdv = -t / lam;
    const float vt = sol.inducedTan(i);
    const StationInflow in = stationInflow(geometry, op, flow, i);
    const float u = in.disk;
    const float ua = in.ua, ut = in.ut;

    // Blade velocity triangle.
    const auto [wt, wtA, wtB, wa, waA, waB] = velocityTriangle(t - ut, vt, in.axial);
    const float waAdv = waA * tAdv;

    // Mean radius of the tube: start from the uniform-flow estimate, then
    // Newton on the mass-flow balance between blade and far-wake annulus.
    const float d = std::sqrt(xin * xin + 2.0f * u * a) - xin;
    float xw = xin + 0.5f * d;
    for (int it = 1;; ++it) {
      const float v = vt * x / xw * k;  // far-wake swirl
      const float vXw = -v / xw;
      const VelocityTriangle ww = farWakeTriangle(xw, lam, v, ua, ut);
      const float wwaXw = ww.waA / lam + ww.waB * vXw;
      const float r = 2.0f * (xw - xin) * ww.wa * xw - wa * a;
      const float rXw = 2.0f * (2.0f * xw - xin) * ww.wa + 2.0f * (xw - xin) * xw * wwaXw;
      const float delta = -r / rXw;
      xw = xw + delta;
      if (std::fabs(delta) < 1.0e-6f) break;
      if (it >= 20) {
        sink.list({"SETXW: Xw convergence failed"});
        break;
      }
    }

    // Far-wake triangle at the final radius.
    const float v = vt * x * k / xw;
    const float vXw = -v / xw;
    const float vVt = x * k / xw;
    const auto [wwt, wwtA, wwtB, wwa, wwaA, wwaB] = farWakeTriangle(xw, lam, v, ua, ut);
    const float wwaAdv = wwaA * (-(xw / lam) / lam);
    const float wwaVt = wwaB * vVt;
    const float wwaXw = wwaA / lam + wwaB * vXw;

    // Partial derivatives of the mass-flow residual.
    const float rXw = 2.0f * (2.0f * xw - xin) * wwa + 2.0f * (xw - xin) * xw * wwaXw;
    const float rXin = -2.0f * xw * wwa;
    const float rWwa = 2.0f * (xw - xin) * xw;
    const float rWa = -a;
    const float rVt = rWwa * wwaVt + rWa * waB;
    const float rAdv = rWwa * wwaAdv + rWa * waAdv + rXin * xinAdv;
    const float rAdw = rXin * xinAdw + rVt * work.inducedTanAdw(i);

    // Implicit-function sensitivities of the mean radius and the swirl.
    work.wakeRadiusAdv(i) = -rAdv / rXw;
    work.wakeRadiusAdw(i) = -rAdw / rXw;
    sol.wakeInducedTan(i) = v;
    work.wakeInducedTanAdv(i) = vXw * work.wakeRadiusAdv(i);
    work.wakeInducedTanAdw(i) = vXw * work.wakeRadiusAdw(i) + vVt * work.inducedTanAdw(i);
    for (int j = 1; j <= n; ++j) {
      const float vtGam = work.inducedTanGam(i, j);
      const float xwGam = -(rXin * xinGam[j - 1] + rVt * vtGam) / rXw;
      work.wakeRadiusGam(i, j) = xwGam;
      work.wakeInducedTanGam(i, j) = vXw * xwGam + vVt * vtGam;
      // The next tube starts at this tube's outer radius 2 xw - xin.
      xinGam[j - 1] = 2.0f * xwGam - xinGam[j - 1];
    }

    sol.wakeRadius(i) = xw;
    sol.wakeWidth(i) = 2.0f * (xw - xin);
    xin = 2.0f * xw - xin;
    xinAdv = 2.0f * work.wakeRadiusAdv(i) - xinAdv;
    xinAdw = 2.0f * work.wakeRadiusAdw(i) - xinAdw;
  }
  sol.wakeTipRadius = xin;
}

void bladeTriangle(const RotorGeometry &geom, const OperatingPoint &op, const ExternalFlow &flow,
                   const BladeSolution &sol, int i, float &wt, float &wtT, float &wtVt, float &wa,
                   float &waT, float &waVt) {
  const StationInflow in = stationInflow(geom, op, flow, i);
  const VelocityTriangle t =
      velocityTriangle(geom.stationRadius(i) / op.advanceRatio - in.ut, sol.inducedTan(i), in.axial);
  wt = t.wt;
  wtT = t.wtA;
  wtVt = t.wtB;
  wa = t.wa;
  waT = t.waA;
  waVt = t.waB;
}

float wakeInducedEfficiency(const RotorGeometry &geometry, const OperatingPoint &op,
                            const ExternalFlow &flow, const BladeSolution &sol, int i) {
  const float lam = op.advanceRatio;
  const float xw = sol.wakeRadius(i);
  float ua, ut;
  SLIPVEL(flow, geometry.tipRadius, op.flightSpeed, geometry.stationRadius(i), ua, ut);
  const VelocityTriangle t = farWakeTriangle(xw, lam, sol.wakeInducedTan(i), ua, ut);
  return t.wt / (t.wa * xw / lam);
}

}  // namespace dravik
