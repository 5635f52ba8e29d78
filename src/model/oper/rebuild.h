// A rotor whose stations, geometry and section values were just read (from
// a restart file) made ready to solve: derived values, station grid and the
// far wake of the unloaded rotor.
#pragma once

#include "model/geometry/stations.h"
#include "model/run.h"

namespace dravik {

// Returns the grid's status; the far wake is built only on a grid that
// stands. Clears `converged`.
GridStatus rebuildRotor(ModelRun &run);

}  // namespace dravik
