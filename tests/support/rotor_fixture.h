// A realistic test rotor for the aerodynamic-solution tests: a two-bladed
// propeller of 0.8 m tip radius with a 0.15 hub ratio, 30 stations placed by
// SETGRID, a tapered chord and a twist of constant geometric pitch, flying at
// 30 m/s at an advance ratio of 0.4 in sea-level air. Fluid and section values
// are set directly (no start-up file, no console output).
//
//   TestRotor r;                 // geometry, fluid, grid and rigid far wake
//   setTestCirculation(r.ctx);   // a plausible blade-element circulation
//
// The sections of the rotor at this condition work in the linear part of the
// lift curve, well away from both stall blends.
#pragma once

#include <cmath>
#include <stdexcept>

#include "menus/toplevel.h"
#include "model/aero/section.h"
#include "model/geometry/stations.h"
#include "numeric/spline.h"
#include "support/session.h"

namespace dravik::testing {

inline constexpr float kTestSpeed = 30.0f;     // m/s
inline constexpr float kTestTipRadius = 0.8f;  // m
inline constexpr float kTestHubRatio = 0.15f;
inline constexpr float kTestAdvance = 0.4f;  // V / (Omega R)

// Chord / R of the test blade: broad inboard, tapering to the tip.
inline float testChord(float x) { return 0.10f + 0.06f * x - 0.10f * x * x; }

// Blade angle (rad) of the test blade: constant geometric pitch 0.45 * 2 pi R
// plus a 0.08 rad design angle of attack.
inline float testBladeAngle(float x) { return std::atan(0.45f / x) + 0.08f; }

// Loads the test rotor into ctx: fluid, section model (the start-up values),
// geometry on a grid of `stations` stations and the rigid far wake of zero
// circulation. The far-wake body radius is the hub ratio, as ARBI leaves it.
inline void loadTestRotor(Context &ctx, int stations = 30) {
  RotorState &s = ctx.s;
  // Sea-level standard air.
  s.density = 1.2250f;
  s.viscosity = 1.7894e-5f;
  s.speedOfSound = 340.29f;
  s.altitudeKm = 0.0f;
  // Section model: the program's start-up values.
  setBuiltInValues(s);
  SETSTALL(ctx.s);
  // Rotor geometry and grid.
  s.bladeCount = 2;
  s.bladeCountReal = 2.0f;
  s.tipRadius = kTestTipRadius;
  s.hubRadiusRatio = kTestHubRatio;
  s.tipRadiusRatio = 1.0f;
  s.outerRadiusRatio = 3.0f;
  s.stationCount = stations;
  s.wakeStationCount = stations + stations / 2;
  // The fixture's station counts always fit the grid.
  if (SETGRID(s, ctx.sink) != GridStatus::Ok) throw std::logic_error("test rotor grid");
  for (int i = 1; i <= stations; ++i) {
    const float x = s.stationRadius(i);
    s.chord(i) = testChord(x);
    s.bladeAngle(i) = testBladeAngle(x);
    s.bladeAngleRef(i) = s.bladeAngle(i);
    s.sectionCm(i) = s.cmConst;
    s.nacelleAxialVel(i) = 0.0f;
    s.gam(i) = 0.0f;
    s.inducedTan(i) = 0.0f;
  }
  // Operating condition and options.
  s.flightSpeed = kTestSpeed;
  s.advanceRatio = kTestAdvance;
  s.wakeAdvanceRatio = 0.45f;
  s.ductOn = false;
  s.ductVelRatio = 1.0f;
  s.slipProfileCount = 0;
  s.wakeBodyRadius = kTestHubRatio;
  s.freeWake = true;
  s.gradedMomentum = false;
  FARWAKE(s, s, s, s, s);
}

// A plausible circulation for the test rotor: the blade-element value
// 0.5 W c CL with W from the undisturbed flow and half the geometric angle of
// attack (the other half taken by the induced velocity), times `scale`.
inline void setTestCirculation(Context &ctx, float scale = 1.0f) {
  RotorState &s = ctx.s;
  for (int i = 1; i <= s.stationCount; ++i) {
    const float x = s.stationRadius(i);
    const float t = x / s.advanceRatio;
    const float w = std::sqrt(t * t + 1.0f);
    const float alpha = 0.5f * (s.bladeAngle(i) - std::atan2(1.0f, t));
    s.gam(i) = scale * 0.5f * w * s.chord(i) * s.liftSlope * alpha;
  }
}

// Axial nacelle perturbation velocities decaying outward from the hub.
inline void setTestNacelle(Context &ctx) {
  RotorState &s = ctx.s;
  for (int i = 1; i <= s.stationCount; ++i)
    s.nacelleAxialVel(i) = 0.12f * std::exp(-(s.stationRadius(i) - kTestHubRatio) / 0.15f);
}

// An external slipstream profile of 8 points from 0.1 m to 0.6 m (r/R 0.125
// to 0.75, so the outer stations lie outside it): an axial velocity of a few
// m/s and a swirl growing with radius, with fitted spline slopes.
inline void setTestSlipstream(Context &ctx) {
  RotorState &s = ctx.s;
  const int n = 8;
  s.slipProfileCount = n;
  for (int k = 1; k <= n; ++k) {
    const float r = 0.1f + 0.5f * static_cast<float>(k - 1) / static_cast<float>(n - 1);
    s.slipRadius(k) = r;
    s.slipAxialVel(k) = 3.0f + 2.0f * std::sin(4.0f * r);
    s.slipTanVel(k) = 4.0f * r - 1.5f * r * r;
  }
  stopOnSplineFailure(ctx,
                      SPLINE(s.slipAxialVel.at(1), s.slipAxialSlope.at(1), s.slipRadius.at(1), n));
  stopOnSplineFailure(ctx, SPLINE(s.slipTanVel.at(1), s.slipTanSlope.at(1), s.slipRadius.at(1), n));
}

// Adds a small, asymmetric coupling between stations to the influence matrix
// inducedTanGam (which Graded Momentum leaves diagonal), so that tests of the
// routines that take the matrix see every (i, j) entry and would notice a
// transposed index. The coupling does not depend on the wake advance ratio.
inline void addTestCoupling(Context &ctx) {
  RotorState &s = ctx.s;
  for (int j = 1; j <= s.stationCount; ++j)
    for (int i = 1; i <= s.stationCount; ++i) {
      if (i == j) continue;
      const float d = static_cast<float>(i > j ? i - j : j - i);
      const float shape = 1.0f + 0.5f * std::sin(static_cast<float>(i + 2 * j));
      s.inducedTanGam(i, j) = s.inducedTanGam(i, j) + 0.02f * shape / (1.0f + d);
    }
}

// The test rotor in a harness of its own (console on string streams).
struct TestRotor {
  explicit TestRotor(int stations = 30) : ctx(*h.ctx), s(ctx.s) { loadTestRotor(ctx, stations); }
  Harness h;
  Context &ctx;
  RotorState &s;
};

}  // namespace dravik::testing
