// The standard atmosphere: speed of sound, density and viscosity of air at
// an altitude, and fresh water at the altitude code -1.
#pragma once

#include "model/messages.h"
#include "model/state.h"

namespace dravik {

// The altitude that is typed to ask for water at 15 C instead of air.
inline constexpr float kUnderwaterAltitudeKm = -1.0f;

// Sets the speed of sound (m/s), density (kg/m^3) and viscosity (kg/m-s) of
// `fluid` for an altitude in km, linear between the rows of a 44-row table
// from 0 to 75 km (below 0 the first interval is continued).
// kUnderwaterAltitudeKm gives water at 15 C; above 75 km the last row is
// kept. Both ends are noted through `sink`. The altitude itself is left to
// the caller.
void ATMO(float altitudeKm, Fluid &fluid, MessageSink &sink);

}  // namespace dravik
