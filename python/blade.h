// Edits of the blade for the Python module: a uniform blade-angle change,
// chord scaling and a linear twist, the elastic twist carried onto the
// working or the static blade angles and the working angles put back, the
// pitch axis, a section deleted and the section display (its text and its
// file). Each call works on one Rotor through Rotor::call with the model
// routine the console command uses, raises std::invalid_argument with the
// console's words when the console would refuse, and then leaves the rotor
// as it was.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "rotor.h"

namespace dravik::python {

// ANGL: every blade angle and its static reference changed by `deltaDeg`.
void changeBladeAngle(Rotor &rotor, float deltaDeg);
// SCAL: chord = (a + b r/R) chord at every station.
void scaleChords(Rotor &rotor, float a, float b);
// TWIS: `tipDeg` added at the tip, proportional to r/R inboard.
void addTwist(Rotor &rotor, float tipDeg);
// BEND DEFL: working blade angles = static angles + elastic twist; returns
// the tip angle deflection in degrees.
float addElasticTwist(Rotor &rotor);
// BEND SETS: static blade angles = working angles - elastic twist; returns
// the tip angle deflection in degrees.
float applyTwist(Rotor &rotor);
// BEND REST: the working blade angles back to the static ones.
void restoreStaticAngles(Rotor &rotor);
// XPAX: the pitch axis, a fraction of the chord behind the leading edge.
void setPitchAxis(Rotor &rotor, float xOverC);
// The blade outline the geometry plot draws: leading- and trailing-edge
// ordinates over R about the pitch axis at each station, in the view
// "axial", "lateral" or "untwisted".
struct Outline {
  std::vector<float> radius, leadingEdge, trailingEdge;
};
Outline outline(const Rotor &rotor, const std::string &view);
// AERO DELS: the section placed at r/R `at` taken away.
void deleteSection(Rotor &rotor, float at);
// AERO DISP and WRIT: the section display as the console shows it; with a
// path, the file AERO WRIT writes is written there too.
std::string sectionReport(Rotor &rotor, const std::optional<std::string> &path);

}  // namespace dravik::python
