// Structural solution report: deflections and internal loads in physical
// units, then material strains, one row per printed station. The rows
// (model/bend/columns.h) are also what the Python module returns for a
// structural solution and what the structural plot pages draw.
#pragma once

#include "model/bend/columns.h"
#include "model/state.h"
#include "text/console.h"

namespace dravik {

// Writes both tables to `out`, rows for stations 1, 1+increment, ... up to
// stationCount, each from the values at the station's inner node. The
// last iterate of an EVAL that did not converge is headed by the NOT
// CONVERGED banner.
void STRREPT(const RotorState &s, RecordWriter &out, int increment);

// True when every figure the report would show, at every station, is a
// finite number.
bool structReportFinite(const RotorState &s);

}  // namespace dravik
