// What happens at each blade station of a solution, in the quantities one
// plots first: angle of attack, inflow angle, relative speed, induced
// velocities and the thrust and power each unit of span adds.
#pragma once

#include "model/state.h"

namespace dravik {

// Station i of the present solution. Velocities are fractions of the flight
// speed V; the span loads are those of all blades per unit r/R, on the
// scales of the thrust and power coefficients (rho V^2 R^2 and rho V^3 R^2),
// so that their sums over the stations, times the station widths, are the
// solution's thrustCoef and powerCoef.
struct StationLoads {
  float alpha = 0.0f;          // angle of attack, rad
  float phi = 0.0f;            // inflow angle of the resultant, rad
  float w = 0.0f;              // resultant velocity W / V
  float inducedAxial = 0.0f;   // axial induced velocity va / V
  float inducedTan = 0.0f;     // tangential induced velocity vt / V
  float thrustPerSpan = 0.0f;  // d(thrustCoef) / d(r/R), inviscid with far-wake, plus viscous
  float powerPerSpan = 0.0f;   // d(powerCoef) / d(r/R)
};

StationLoads stationLoads(const RotorState &s, int i);

}  // namespace dravik
