// The flow at a blade section and its lift, drag and angle of attack,
// written once on a scalar type T: `float` gives the values, Dual<N>
// (numeric/dual.h) the values with their derivatives with respect to
// whichever variables the caller seeds. The force integration evaluates every
// station through these templates.
#pragma once

#include <optional>

#include "model/aero/section.h"
#include "model/aero/span.h"
#include "model/messages.h"
#include "model/oper/wake.h"
#include "model/state.h"
#include "numeric/dual.h"

namespace dravik {

// Velocity triangle on scalar inputs: undisturbed tangential velocity `a`,
// tangential induced velocity `b`, undisturbed axial velocity `c` (a
// constant: no derivative with respect to it exists).
template <class T>
struct Triangle {
  T wt;  // tangential component of the resultant
  T wa;  // axial component of the resultant
};

template <class T>
Triangle<T> triangleOf(const T &a, const T &b, float c) {
  const VelocityTriangle v = velocityTriangle(value(a), value(b), c);
  return {chain(v.wt, v.wtA, a, v.wtB, b), chain(v.wa, v.waA, a, v.waB, b)};
}

// The far-wake triangle of a stream tube (farWakeTriangle of wake.h) with
// the derivatives of its components carried by the scalar type: the tube's
// mean radius xw, the advance ratio and the far-wake swirl vw may each carry
// derivatives; the slipstream ua, ut are constants.
template <class T>
Triangle<T> farWakeTriangle(const T &xw, const T &lambda, const T &vw, float ua, float ut) {
  const T tw = xw / lambda;  // speed ratio of the tube
  const VelocityTriangle v = farWakeTriangleAt(value(tw), value(vw), ua, ut);
  return {chain(v.wt, v.wtA, tw, v.wtB, vw), chain(v.wa, v.waA, tw, v.waB, vw)};
}

// Flow at blade station i for the speed ratio t = x / lambda and the induced
// swirl vt: the triangle (slipstream swirl taken off t, axial velocity
// Ud + nacelle + slipstream), the resultant w and the inflow angle phi.
template <class T>
struct SectionFlow {
  T wt, wa;                    // resultant components
  T w;                         // resultant velocity
  T phi;                       // inflow angle atan2(wa, wt)
  float ua = 0.0f, ut = 0.0f;  // external slipstream at the station
};

template <class T>
SectionFlow<T> sectionFlow(const RotorGeometry &geometry, const OperatingPoint &op,
                           const ExternalFlow &flow, int i, const T &t, const T &vt) {
  SectionFlow<T> f;
  const StationInflow in = stationInflow(geometry, op, flow, i);
  f.ua = in.ua;
  f.ut = in.ut;
  const Triangle<T> tri = triangleOf(t - f.ut, vt, in.axial);
  f.wt = tri.wt;
  f.wa = tri.wa;
  f.w = hypotenuse(f.wt, f.wa);
  f.phi = angleOf(f.wt, f.wa, value(f.w));
  return f;
}

// Section lift coefficient at angle of attack alpha and resultant w
// (flightMach2 as SECTCL takes it).
template <class T>
T sectionLift(const SectionModel &section, float flightMach2, const T &alpha, const T &w,
              bool &stalled) {
  float c, cA, cW;
  SECTCL(section, flightMach2, value(alpha), value(w), c, cA, cW, stalled);
  return chain(c, cA, alpha, cW, w);
}

// Section drag coefficient at alpha, w and Reynolds number re.
template <class T>
T sectionDrag(const SectionModel &section, float flightMach2, const T &alpha, const T &w,
              const T &re) {
  float d, dA, dW, dRe;
  SECTCD(section, flightMach2, value(alpha), value(w), value(re), d, dA, dW, dRe);
  return chain(d, dA, alpha, dW, w, dRe, re);
}

// Angle of attack for lift coefficient cl at resultant w; ALFUNC's messages
// go to `sink`.
template <class T>
T sectionAngle(const SectionModel &section, float flightMach2, const T &cl, const T &w,
               bool &stalled, MessageSink &sink) {
  float a, aW;
  std::optional<float> aCl;
  ALFUNC(section, flightMach2, value(cl), value(w), a, aCl, aW, stalled, sink);
  return chain(a, slopeOrStandIn(aCl), cl, aW, w);
}

// The same three relations for blade station i of a rotor whose sections
// vary along the span.
template <class T>
T sectionLift(const StationSections &sections, int i, float flightMach2, const T &alpha, const T &w,
              bool &stalled) {
  float c, cA, cW;
  sections.lift(i, flightMach2, value(alpha), value(w), c, cA, cW, stalled);
  return chain(c, cA, alpha, cW, w);
}

template <class T>
T sectionDrag(const StationSections &sections, int i, float flightMach2, const T &alpha, const T &w,
              const T &re) {
  float d, dA, dW, dRe;
  sections.drag(i, flightMach2, value(alpha), value(w), value(re), d, dA, dW, dRe);
  return chain(d, dA, alpha, dW, w, dRe, re);
}

template <class T>
T sectionAngle(const StationSections &sections, int i, float flightMach2, const T &cl, const T &w,
               bool &stalled, MessageSink &sink) {
  float a, aW;
  std::optional<float> aCl;
  sections.angle(i, flightMach2, value(cl), value(w), a, aCl, aW, stalled, sink);
  return chain(a, slopeOrStandIn(aCl), cl, aW, w);
}

// Reynolds number rho V R c W / mu of a section of chord `chord` (c/R) at
// resultant `w` (a fraction of the flight speed `vel`).
template <class T, class V>
T reynoldsNumber(const T &chord, float rho, const V &vel, float rad, const T &w, float mu) {
  return chord * rho * vel * rad * w / mu;
}

// Kutta-Joukowski condition of a section, c CL W - 2 Gamma: zero when the
// bound circulation carries the section's lift.
template <class T>
T sectionResidual(const T &chord, const T &cl, const T &w, const T &gam) {
  return chord * cl * w - 2.0f * gam;
}

// Profile-drag thrust and power of a station, per rho V^2 R^2 and
// rho V^3 R^2: the drag 0.5 c W^2 CD along the resultant, resolved axially
// (against the thrust) and tangentially (times the speed ratio t for the
// power); `weight` is the annulus weight B dx.
template <class T>
T viscousThrust(const T &chord, const T &w, const T &cd, const T &wa, float weight) {
  return -(0.5f * chord * w * cd * wa * weight);
}
template <class T>
T viscousPower(const T &chord, const T &w, const T &cd, const T &wt, float weight, const T &t) {
  return 0.5f * chord * w * cd * wt * weight * t;
}

}  // namespace dravik
