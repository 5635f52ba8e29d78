// The case accumulator: operating points stored by advance ratio, tip blade
// angle, flight speed and altitude, and the rotor put back at one of them.
#pragma once

#include "model/messages.h"
#include "model/state.h"

namespace dravik {

// Adds `delta` (rad) to every blade angle and its static reference.
void shiftBladeAngles(RotorGeometry &geometry, float delta);

// Appends the current operating point (advance ratio, tip angle, speed and
// altitude) to the store; the caller makes sure there is room.
void storeCase(CaseStore &cases, const OperatingPoint &op, const RotorGeometry &geometry,
               const Fluid &fluid);

// Puts the rotor at stored case k (1..caseCount): its advance ratio, flight
// speed, altitude and standard-atmosphere fluid, and its tip blade angle
// (every blade angle shifted by the same amount). Nothing is solved.
void selectCase(RotorState &s, int k, MessageSink &sink);

}  // namespace dravik
