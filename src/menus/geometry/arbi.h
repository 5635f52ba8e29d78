// Rotor geometry typed by the user (ARBI), re-interpolated at chosen radii
// (INTE), and the axial velocity a nacelle induces at the blade (NACE).
#pragma once

#include "menus/context.h"

namespace dravik {

// Defines a rotor from typed data: blade count, flight speed, tip and hub
// radius and a table of r/R, chord/R and blade angle, splined onto the
// blade stations. Command routine entered from the top level.
void ARBI(Context &ctx);

// Prints (and optionally writes to a file) the current geometry interpolated
// at radii the user types. Changes nothing in the rotor. Command routine
// entered from the top level.
void INTE(Context &ctx);

// Reads a body's cross-sectional area distribution and computes the axial
// perturbation velocity it induces at each blade station (slender-body
// sources), then the far wake around its displacement body. Command routine
// entered from the top level.
void NACE(Context &ctx);

// True when a rotor is defined; otherwise says "Must define rotor geometry
// first". Every normalised quantity divides by the tip radius, so commands
// that need one ask this first.
bool rotorDefined(Context &ctx);

}  // namespace dravik
