// Blade kinematics and the wake: the velocity triangle of a section, the
// external slipstream at a radius, the tangential velocity induced by the
// bound circulation (Graded Momentum influence) and the far-wake stream-tube
// geometry with its sensitivities for the Newton solvers.
#pragma once

#include <cmath>

#include "model/messages.h"
#include "model/state.h"

namespace dravik {

// Resultant velocity at a section: tangential (wt) and axial (wa)
// components, with their derivatives with respect to the undisturbed
// tangential velocity (suffix A) and the tangential induced velocity (B).
struct VelocityTriangle {
  float wt = 0.0f, wtA = 0.0f, wtB = 0.0f;
  float wa = 0.0f, waA = 0.0f, waB = 0.0f;
};

// Velocity triangle of a section with the induced velocity normal to the
// resultant: from the undisturbed tangential velocity `a`, the tangential
// induced velocity `b` and the undisturbed axial velocity `c` (half-axial-
// velocity branch when the discriminant 4(a-b)b + c^2 is not positive).
// Inline: it runs for every station in every Newton iteration, from
// several routines.
inline VelocityTriangle velocityTriangle(float a, float b, float c) {
  VelocityTriangle t;
  // The induced velocity is normal to the resultant: va (c + va) = b (a - b).
  const float d = 4.0f * (a - b) * b + c * c;
  if (d > 0.0f) {
    t.wt = a - b;
    t.wtA = 1.0f;
    t.wtB = -1.0f;
    const float s = std::sqrt(d);
    t.wa = 0.5f * c + 0.5f * s;
    t.waA = b / s;
    t.waB = (a - 2.0f * b) / s;
  } else {
    // Extreme swirl: hold the axial velocity at half the undisturbed value
    // and solve the normality condition for the tangential component.
    const float s = std::sqrt(a * a + c * c);
    t.wt = 0.5f * a + 0.5f * s;
    t.wtA = 0.5f * a / s + 0.5f;
    t.wtB = 0.0f;
    t.wa = 0.5f * c;
    t.waA = 0.0f;
    t.waB = 0.0f;
  }
  return t;
}

// Velocity triangle of a far-wake stream tube of mean radius xw (r/R), at
// advance ratio `lambda`, with the tube's far-wake swirl vw and the external
// slipstream ua, ut of its blade station: the speed ratio xw / lambda less
// ut, the swirl vw, and the axial velocity 1 + ua (far downstream the
// undisturbed axial flow is the free stream with its slipstream; the duct
// and nacelle act at the disk only). The derivatives (suffix A and B) are
// with respect to the speed ratio and vw. `farWakeTriangleAt` takes the
// speed ratio xw / lambda itself, for a caller that has formed it already.
inline VelocityTriangle farWakeTriangleAt(float speedRatio, float vw, float ua, float ut) {
  return velocityTriangle(speedRatio - ut, vw, 1.0f + ua);
}
inline VelocityTriangle farWakeTriangle(float xw, float lambda, float vw, float ua, float ut) {
  return farWakeTriangleAt(xw / lambda, vw, ua, ut);
}

// Axial (ua) and tangential (ut) external slipstream velocities, as fractions
// of the flight speed, at radius x = r/R; zero without a profile of at least
// two points or outside the profile's radius range. `tipRadius` (m) turns x
// into the profile's own radius, `flightSpeed` (m/s) scales its velocities.
// The common case, no profile, returns inline: SLIPVEL runs for every
// station in every Newton iteration.
void slipstreamAt(const ExternalFlow &flow, float tipRadius, float flightSpeed, float x, float &ua,
                  float &ut);
inline void SLIPVEL(const ExternalFlow &flow, float tipRadius, float flightSpeed, float x,
                    float &ua, float &ut) {
  ua = 0.0f;
  ut = 0.0f;
  if (flow.slipProfileCount - 1 <= 0) return;
  slipstreamAt(flow, tipRadius, flightSpeed, x, ua, ut);
}

// The flow that meets blade station i before the rotor's own induction: the
// external slipstream (ua, ut as SLIPVEL gives them), the axial velocity
// through the disk without the slipstream (Ud + nacelle: the stream tube's
// mass flow) and the axial component of the blade's velocity triangle,
// Ud + nacelle + slipstream. Every blade triangle takes its undisturbed
// components from here.
struct StationInflow {
  float ua = 0.0f, ut = 0.0f;
  float disk = 0.0f;   // Ud + nacelle
  float axial = 0.0f;  // Ud + nacelle + ua
};
inline StationInflow stationInflow(const RotorGeometry &geometry, const OperatingPoint &op,
                                   const ExternalFlow &flow, int i) {
  StationInflow in;
  SLIPVEL(flow, geometry.tipRadius, op.flightSpeed, geometry.stationRadius(i), in.ua, in.ut);
  in.disk = op.ductVelRatio + flow.nacelleAxialVel(i);
  in.axial = in.disk + in.ua;
  return in;
}

// Velocity triangle of blade station i in the current state: local speed
// ratio x/lambda less the slipstream swirl, the induced swirl inducedTan(i),
// and the axial velocity Ud + nacelle + slipstream. The derivatives are with
// respect to the speed ratio (wtT, waT) and the induced swirl (wtVt, waVt).
void bladeTriangle(const RotorGeometry &geom, const OperatingPoint &op, const ExternalFlow &flow,
                   const BladeSolution &sol, int i, float &wt, float &wtT, float &wtVt, float &wa,
                   float &waT, float &waVt);

// Induced (Froude) efficiency of station i's stream tube, from its far-wake
// velocity triangle: Wt / (Wa xw / lambda).
float wakeInducedEfficiency(const RotorGeometry &geometry, const OperatingPoint &op,
                            const ExternalFlow &flow, const BladeSolution &sol, int i);

// Fills inducedTan(i) = sum_j inducedTanGam(i,j) gam(j) for the blade stations.
void INDVEL(const RotorGeometry &geometry, const SolverWorkspace &work, BladeSolution &sol);

// Graded Momentum influence: fills the diagonal inducedTanGam (with Prandtl's
// tip loss for a free tip, none for a duct) and inducedTanAdw, clears the rest
// of the matrix and sets influenceKind = Influence::GradedMomentum (the only
// field of `op` written).
void GMINFL(const RotorGeometry &geometry, const BladeSolution &sol, OperatingPoint &op,
            SolverWorkspace &work);

// Far-wake stream tubes from mass and angular-momentum conservation, solved
// per tube by Newton iteration: fills wakeRadius, wakeWidth, wakeTipRadius,
// wakeInducedTan and their Gam/Adw/Adv sensitivities. Needs inducedTan,
// inducedTanGam and inducedTanAdw current (call after INDVEL). A tube whose
// radius does not converge is reported through `sink`.
void SETXW(const RotorGeometry &geometry, const OperatingPoint &op, const ExternalFlow &flow,
           BladeSolution &sol, SolverWorkspace &work, MessageSink &sink);

}  // namespace dravik
