// Restart file (SAVE, LOAD) and slipstream velocity profiles (VSAV, VLOA).
#pragma once

#include "io/exact_real.h"
#include "menus/context.h"

namespace dravik {

// SAVE: writes the rotor, its operating condition and any stored external
// slipstream to a restart file. Needs a converged operating point.
void SAVEROT(Context &ctx);

// Why LOAD would refuse a file holding this rotor (a value it cannot read
// back or that no rotor can have), or empty when it would take it. SAVE
// keeps to the same rules, so every file it writes loads.
std::string restartRefusal(const RotorState &s);

// LOAD: reads a restart file, rebuilds the stations and the far wake, solves
// the operating point at the saved advance ratio and blade angles, shows it
// and presets the design parameters from it.
void LOADROT(Context &ctx);

// VSAV: writes the fully developed slipstream of the current operating point
// (radius, axial and tangential velocity per blade station) to a profile file.
void VELSAVE(Context &ctx);

// VLOA: reads a profile file into the external slipstream store, scaled by
// the axial and tangential weights asked for, and fits its splines.
void VELLOAD(Context &ctx);

}  // namespace dravik
