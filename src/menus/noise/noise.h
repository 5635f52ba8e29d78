// NOIS: the tonal noise of the current operating point at an observer that
// travels with the aircraft, as a pressure history over one blade passage,
// a spectrum plot and a table of harmonic levels.
#pragma once

#include "menus/context.h"

namespace dravik {

// Command routine entered from the top level. Asks for the observer position
// and the section thickness (a slash keeps the values of the last NOIS),
// computes the signature, plots the history and the spectrum and prints the
// level of each multiple of the blade-passing frequency. Without a rotor or
// a solution it says so and returns.
void NOISSIG(Context &ctx);

// Legend of a NOIS plot at (x, y) with character height ch: case name,
// flight Mach number, advance ratio, power coefficient on rotational speed
// and diameter, and the observer position (ox, oy, oz).
void NOISLEG(Context &ctx, float ch, float x, float y, float ox, float oy, float oz);

}  // namespace dravik
