// The file commands of the rotor and its slipstream: SAVE and LOAD of the
// restart file, VSAV and VLOA of the slipstream velocity profiles. The file
// formats themselves are io/restart.h and io/slipstream_file.h.
#pragma once

#include <string>

#include "menus/context.h"

namespace dravik {

// SAVE: writes the rotor, its operating condition and any stored external
// slipstream to a restart file. Needs a converged operating point whose
// inputs have not changed since it was solved.
void SAVEROT(Context &ctx);

// SAVE to the file `name`: false (with the message on the console) when
// the rotor is one LOAD would refuse or would load without solving its
// operating point, or the file cannot be written. Needs a converged
// operating point.
bool saveRotorFile(Context &ctx, const std::string &name);

// LOAD: reads a restart file, rebuilds the stations and the far wake, solves
// the operating point at the saved advance ratio and blade angles, shows it
// and presets the design parameters from it.
void LOADROT(Context &ctx);

// LOAD from the file `name`: true when the rotor was replaced (even if its
// operating point then found no solution); false, with the message on the
// console and the state as before, when the file is missing, unreadable or
// refused.
bool loadRotorFile(Context &ctx, const std::string &name);

// VSAV: writes the fully developed slipstream of the current operating point
// (radius, axial and tangential velocity per blade station) to a profile file.
void VELSAVE(Context &ctx);

// VLOA: reads a profile file into the external slipstream store, scaled by
// the axial and tangential weights asked for, and fits its splines.
void VELLOAD(Context &ctx);

}  // namespace dravik
