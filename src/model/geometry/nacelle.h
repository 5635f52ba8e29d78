// Axial velocity a nacelle (an axisymmetric body about the rotor axis)
// induces at the blade stations, from its cross-sectional area distribution.
#pragma once

#include "model/state.h"

namespace dravik {

inline constexpr int kNacellePairs = 50;  // (x, area) pairs of a body description

// A body as described in its file: axial positions in m, areas in m^2.
struct NacelleBody {
  float diskPosition = 0.0f;   // axial position of the rotor disk
  float referenceArea = 0.0f;  // cross-section far downstream
  int pairCount = 0;
  FArray<float, 1, kNacellePairs> position;
  FArray<float, 1, kNacellePairs> area;
};

enum class NacelleStatus {
  Ok,
  NegativeReferenceArea,  // no displacement-body radius for it
  NotFinite,              // the source sum overflowed at `station`
  ReversedFlow,           // Ud + u <= 0 at `station`: no flow through that annulus
};

struct NacelleResult {
  NacelleStatus status = NacelleStatus::Ok;
  int station = 0;          // first station at fault
  float bodyRadius = 0.0f;  // far-wake displacement body radius r/R (status Ok)
};

// Slender-body velocities: each interval of the body is a point source of
// strength dA on the axis at its mid-point, and u/U at station i is the sum of
// their axial velocities, -1/(4 pi) sum dA xm / (r^2 + xm^2)^(3/2), with
// lengths in tip radii and xm measured from the disk. `u` is written only
// when the status is Ok.
NacelleResult nacelleVelocities(const NacelleBody &body, const RotorGeometry &geometry,
                                float ductVelRatio, StationArray &u);

}  // namespace dravik
