// The operating map with its J rows computed on several threads.
//
// Every J row of a map starts its pitch afresh from the entry blade; what
// else it inherits from the row before (the far-wake stream tubes that the
// self-deforming wake starts from) is only a starting guess. Rows given to
// other threads start instead from the state the map began with, each on
// its own copy of the rotor and with its own message record; the records
// are printed afterwards in row order, so the console reads as a serial
// map does.
#pragma once

#include "model/map/opmap.h"
#include "model/run.h"

namespace dravik {

// Sweeps the map of `run`'s rotor with the power coefficient prescribed at
// fixed rpm at each point (OPDRIVE), on `threads` threads. One thread (or
// fewer) is JMAPSWEEP on the run's own state, point after point, as it
// always was. With more, the J rows are handed out in order to the threads
// as they come free; each row starts from a copy of the entry state and
// workspace. The
// messages go to the run's sink in the serial order, and the run's state
// ends as JMAPSWEEP leaves it: the solution of the last row that solved a
// point (and its solve's workspace), the advance ratio and flight speed of
// the last J, the entry blade, `converged` false. An exception on a thread is rethrown here after
// the messages of the rows before it.
//
// `solve` solves one point on the run it is given (a test passes its own);
// by default OPDRIVE with the power prescribed and the rpm held.
using MapPointSolver = DriveSummary (*)(ModelRun &run, const DriveOptions &options);
DriveSummary solveMapPoint(ModelRun &run, const DriveOptions &options);
MapStatus sweepMap(ModelRun &run, const MapRequest &req, MapField &field, int threads,
                   MapPointSolver solve = solveMapPoint);

}  // namespace dravik
