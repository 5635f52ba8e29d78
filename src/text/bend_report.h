// Structural solution report: deflections and internal loads in physical
// units, then material strains, one row per printed station. The rows are
// also what the Python module returns for a structural solution.
#pragma once

#include "model/state.h"
#include "text/console.h"

namespace dravik {

// Deflections and internal loads of station i in physical units: u/R, w/R,
// elastic twist (deg), Mz, Mx, torsion T (N m) and tension P (N).
struct StructLoadRow {
  float u, w, twist, mz, mx, torsion, tension;
};
StructLoadRow structLoadRow(const RotorState &s, int i);

// Strains of station i in thousandths, from the change of rotation and
// extension across it: bending Ex and Ez, extension Ey, the largest
// normal strain Emax and the shear strain g of the twist rate.
struct StructStrainRow {
  float ex, ez, ey, emax, shear;
};
StructStrainRow structStrainRow(const RotorState &s, int i);

// Writes both tables to `out`, rows for stations 1, 1+increment, ... up to
// stationCount, each from the values at the station's inner node. The
// last iterate of an EVAL that did not converge is headed by the NOT
// CONVERGED banner.
void STRREPT(const RotorState &s, RecordWriter &out, int increment);

// True when every figure the report would show, at every station, is a
// finite number.
bool structReportFinite(const RotorState &s);

}  // namespace dravik
