// Simple edits of a defined blade: every blade angle changed by the same
// amount, chords scaled by a linear law in r/R, a twist linear in r/R, and
// the working blade angles put back to the static ones. An edit changes
// every station or none: a change that would carry a chord or an angle past
// single precision (or make a chord negative) is refused whole. An edit that
// changes the blade clears the solution, which belongs to the old blade.
#pragma once

#include "model/state.h"

namespace dravik {

// The console's words for the refused edits (the chord refusal is followed
// by the station number).
inline constexpr const char *kAngleChangeRefused =
    "Blade angle change out of range: angles not changed";
inline constexpr const char *kChordScaleRefused =
    "Scaled chord negative or out of range at station";
inline constexpr const char *kChordsKept = "Chords not changed";
inline constexpr const char *kTwistRefused = "Twist out of range: blade angles not changed";

// Adds `deltaDeg` degrees to every blade angle and its static reference.
// False (nothing changed) when the change or an angle it gives is not a
// finite number.
bool changeBladeAngle(RotorGeometry &g, OperatingPoint &op, float deltaDeg);

// chord(i) = (a + b r/R(i)) chord(i) at every station. Returns 0 when the
// chords were scaled, else the first station whose scaled chord would be
// negative or not finite (nothing changed).
int scaleChords(RotorGeometry &g, OperatingPoint &op, float a, float b);

// Adds a twist of `tipDeg` degrees at the tip, proportional to r/R inboard,
// to every blade angle and its static reference. False (nothing changed)
// when an angle would not be a finite number.
bool addLinearTwist(RotorGeometry &g, OperatingPoint &op, float tipDeg);

// The working blade angles back to the static ones (the elastic twist
// taken off).
void restoreStaticAngles(RotorGeometry &g, OperatingPoint &op);

}  // namespace dravik
