// Whether a restart file written from a rotor would load and solve again:
// SAVE writes only such files.
#pragma once

#include "model/state.h"

namespace dravik {

// True when the restart file of the rotor in `s` loads and re-solves: its
// image is read back into a copy of the run and solved there as LOAD would
// solve it, without a word on the console.
bool reloadSolves(const RotorState &s);

}  // namespace dravik
