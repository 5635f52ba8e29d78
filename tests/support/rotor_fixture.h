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
  s.fluid.density = 1.2250f;
  s.fluid.viscosity = 1.7894e-5f;
  s.fluid.speedOfSound = 340.29f;
  s.fluid.altitudeKm = 0.0f;
  // Section model: the program's start-up values.
  setBuiltInValues(s);
  SETSTALL(ctx.s.section);
  // Rotor geometry and grid.
  s.geometry.bladeCount = 2;
  s.geometry.bladeCountReal = 2.0f;
  s.geometry.tipRadius = kTestTipRadius;
  s.geometry.hubRadiusRatio = kTestHubRatio;
  s.geometry.tipRadiusRatio = 1.0f;
  s.geometry.outerRadiusRatio = 3.0f;
  s.geometry.stationCount = stations;
  s.geometry.wakeStationCount = stations + stations / 2;
  // The fixture's station counts always fit the grid.
  if (SETGRID(s.geometry, ctx.sink) != GridStatus::Ok) throw std::logic_error("test rotor grid");
  for (int i = 1; i <= stations; ++i) {
    const float x = s.geometry.stationRadius(i);
    s.geometry.chord(i) = testChord(x);
    s.geometry.bladeAngle(i) = testBladeAngle(x);
    s.geometry.bladeAngleRef(i) = s.geometry.bladeAngle(i);
    s.section.sectionCm(i) = s.section.cmConst;
    s.external.nacelleAxialVel(i) = 0.0f;
    s.solution.gam(i) = 0.0f;
    s.solution.inducedTan(i) = 0.0f;
  }
  // Operating condition and options.
  s.op.flightSpeed = kTestSpeed;
  s.op.advanceRatio = kTestAdvance;
  s.op.wakeAdvanceRatio = 0.45f;
  s.op.ductOn = false;
  s.op.ductVelRatio = 1.0f;
  s.external.slipProfileCount = 0;
  s.external.wakeBodyRadius = kTestHubRatio;
  s.op.freeWake = true;
  s.op.gradedMomentum = false;
  FARWAKE(s.geometry, s.op, s.external, s.solution, ctx.work);
}

// A plausible circulation for the test rotor: the blade-element value
// 0.5 W c CL with W from the undisturbed flow and half the geometric angle of
// attack (the other half taken by the induced velocity), times `scale`.
inline void setTestCirculation(Context &ctx, float scale = 1.0f) {
  RotorState &s = ctx.s;
  for (int i = 1; i <= s.geometry.stationCount; ++i) {
    const float x = s.geometry.stationRadius(i);
    const float t = x / s.op.advanceRatio;
    const float w = std::sqrt(t * t + 1.0f);
    const float alpha = 0.5f * (s.geometry.bladeAngle(i) - std::atan2(1.0f, t));
    s.solution.gam(i) = scale * 0.5f * w * s.geometry.chord(i) * s.section.liftSlope * alpha;
  }
}

// Axial nacelle perturbation velocities decaying outward from the hub.
inline void setTestNacelle(Context &ctx) {
  RotorState &s = ctx.s;
  for (int i = 1; i <= s.geometry.stationCount; ++i)
    s.external.nacelleAxialVel(i) = 0.12f * std::exp(-(s.geometry.stationRadius(i) - kTestHubRatio) / 0.15f);
}

// An external slipstream profile of 8 points from 0.1 m to 0.6 m (r/R 0.125
// to 0.75, so the outer stations lie outside it): an axial velocity of a few
// m/s and a swirl growing with radius, with fitted spline slopes.
inline void setTestSlipstream(Context &ctx) {
  RotorState &s = ctx.s;
  const int n = 8;
  s.external.slipProfileCount = n;
  for (int k = 1; k <= n; ++k) {
    const float r = 0.1f + 0.5f * static_cast<float>(k - 1) / static_cast<float>(n - 1);
    s.external.slipRadius(k) = r;
    s.external.slipAxialVel(k) = 3.0f + 2.0f * std::sin(4.0f * r);
    s.external.slipTanVel(k) = 4.0f * r - 1.5f * r * r;
  }
  stopOnSplineFailure(ctx,
                      SPLINE(s.external.slipAxialVel.at(1), s.external.slipAxialSlope.at(1), s.external.slipRadius.at(1), n));
  stopOnSplineFailure(ctx, SPLINE(s.external.slipTanVel.at(1), s.external.slipTanSlope.at(1), s.external.slipRadius.at(1), n));
}

// Adds a small, asymmetric coupling between stations to the influence matrix
// inducedTanGam (which Graded Momentum leaves diagonal), so that tests of the
// routines that take the matrix see every (i, j) entry and would notice a
// transposed index. The coupling does not depend on the wake advance ratio.
inline void addTestCoupling(Context &ctx) {
  RotorState &s = ctx.s;
  for (int j = 1; j <= s.geometry.stationCount; ++j)
    for (int i = 1; i <= s.geometry.stationCount; ++i) {
      if (i == j) continue;
      const float d = static_cast<float>(i > j ? i - j : j - i);
      const float shape = 1.0f + 0.5f * std::sin(static_cast<float>(i + 2 * j));
      ctx.work.inducedTanGam(i, j) = ctx.work.inducedTanGam(i, j) + 0.02f * shape / (1.0f + d);
    }
}

// The test rotor in a harness of its own (console on string streams).
struct TestRotor {
  explicit TestRotor(int stations = 30) : ctx(*h.ctx), s(ctx.s), work(ctx.work) {
    loadTestRotor(ctx, stations);
  }
  Harness h;
  Context &ctx;
  RotorState &s;
  SolverWorkspace &work;  // the Newton workspace of the run
};

}  // namespace dravik::testing
