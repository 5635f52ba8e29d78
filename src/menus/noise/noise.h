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

}  // namespace dravik
