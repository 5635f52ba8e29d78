// External slipstream: a velocity profile imposed on the rotor from outside
// (the slipstream of a rotor ahead of it), and the fully developed slipstream
// this rotor leaves behind for a rotor downstream.
#pragma once

#include "model/state.h"
#include "numeric/spline.h"

namespace dravik {

// A profile as written to and read from a profile file: radius (m), axial and
// tangential velocity (m/s) per point.
struct SlipProfile {
  int n = 0;
  FArray<float, 1, SLIPX> radius;
  FArray<float, 1, SLIPX> axial;
  FArray<float, 1, SLIPX> tangential;
};

// True when the profile radii increase strictly, as the spline fit needs.
bool radiiIncrease(const SlipProfile &profile);

// Stores `profile` as the external slipstream and fits the splines its
// velocities are interpolated with (SLIPVEL).
[[nodiscard]] SplineStatus storeSlipstream(ExternalFlow &flow, const SlipProfile &profile);

// Refits the splines of the stored profile (after its points were set).
[[nodiscard]] SplineStatus fitSlipstream(ExternalFlow &flow);

// Fully developed slipstream of this rotor alone at its current solution,
// one point per blade station: twice the velocities induced at the disk
// (momentum swirl B Gamma / (4 pi x), no tip loss), with any imposed external
// slipstream taken out again.
void developedSlipstream(const RotorGeometry &geometry, const OperatingPoint &op,
                         const ExternalFlow &flow, const BladeSolution &solution, SlipProfile &out);

}  // namespace dravik
