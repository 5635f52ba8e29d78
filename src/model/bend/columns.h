// The figures of the structural solution at one blade station, in the units
// the report prints and the structural pages draw: deflections and internal
// loads in physical units, and the material strains of the station.
#pragma once

#include "model/state.h"

namespace dravik {

// Deflections and internal loads at node i (the inner edge of station i):
// u/R, w/R, elastic twist (deg), bending moments Mz and Mx, torsion T
// (N m) and tension P (N).
struct StructuralLoadRow {
  float u, w, twist, mz, mx, torsion, tension;
};

StructuralLoadRow structuralLoadRow(const RotorState &s, int i);

// Strains of station i in thousandths, from the change of rotation and
// extension across it: bending Ex (curvature about z) and Ez (about x),
// extension Ey, the largest normal strain Emax = |(Ex, Ez)| + Ey and the
// shear strain g of the twist rate, all at the outer fibre.
struct StructuralStrainRow {
  float ex, ez, ey, emax, shear;
};

StructuralStrainRow structuralStrainRow(const RotorGeometry &g, const StructuralData &d, int i);

}  // namespace dravik
