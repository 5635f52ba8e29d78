// External and developed slipstream.
#include "model/oper/slipstream.h"

#include "model/oper/wake.h"

namespace dravik {

bool radiiIncrease(const SlipProfile &profile) {
  for (int k = 2; k <= profile.n; ++k)
    if (!(profile.radius(k) > profile.radius(k - 1))) return false;
  return true;
}

// Fits the axial spline first and returns its failure without fitting the tangential one; both
// splines take slipRadius as abscissa over slipProfileCount points.
SplineStatus fitSlipstream(ExternalFlow &flow) {
  const int n = flow.slipProfileCount;
  const SplineStatus st =
      SPLINE(flow.slipAxialVel.at(1), flow.slipAxialSlope.at(1), flow.slipRadius.at(1), n);
  if (st != SplineStatus::Ok) return st;
  return SPLINE(flow.slipTanVel.at(1), flow.slipTanSlope.at(1), flow.slipRadius.at(1), n);
}

// The point count is set before the copy so that fitSlipstream fits exactly the points stored
// here.
SplineStatus storeSlipstream(ExternalFlow &flow, const SlipProfile &profile) {
  flow.slipProfileCount = profile.n;
  for (int k = 1; k <= profile.n; ++k) {
    flow.slipRadius(k) = profile.radius(k);
    flow.slipAxialVel(k) = profile.axial(k);
    flow.slipTanVel(k) = profile.tangential(k);
  }
  return fitSlipstream(flow);
}

// Writes one point per station, converting r/R to metres and velocity ratios to m/s through the
// flight speed.
void developedSlipstream(const RotorGeometry &geometry, const OperatingPoint &op,
                         const ExternalFlow &flow, const BladeSolution &solution,
                         SlipProfile &out) {
  const float lam = op.advanceRatio;
  const float v = op.flightSpeed;
  const float r = geometry.tipRadius;
  out.n = geometry.stationCount;
  for (int i = 1; i <= geometry.stationCount; ++i) {
    const float x = geometry.stationRadius(i);
    const float t = x / lam;
    const float vt = geometry.bladeCountReal * solution.gam(i) / (4.0f * kPi * x);
    const float u = op.ductVelRatio + flow.nacelleAxialVel(i);
    float ua = 0.0f, ut = 0.0f;
    // Gets the imposed external velocities at this radius, which are removed again below.
    SLIPVEL(flow, r, v, x, ua, ut);
    const VelocityTriangle w = velocityTriangle(t - ut, vt, u + ua);
    out.radius(i) = x * r;
    // Axial velocity beyond the undisturbed flow, doubled to the far wake; e.g. wa 1.1 with u 1.0
    // and ua 0 gives 0.2 V.
    out.axial(i) = ((w.wa - ua) - u) * v * 2.0f;
    out.tangential(i) = -((w.wt + ut) - t) * v * 2.0f;
  }
}

}  // namespace dravik
