// Influence matrix of the Potential formulation: the tangential velocity that
// the bound circulation induces at each blade station, from a radial
// potential problem for the helical far wake, expanded in harmonics of the
// blade passage.
#pragma once

#include "model/state.h"

namespace dravik {

// Builds inducedTanGam (d inducedTan(i) / d gam(j)) and inducedTanAdw for the
// current wakeAdvanceRatio and sets influenceKind = Influence::Potential. For each of the
// nxLimitCount harmonics a tridiagonal radial problem over the extended grid
// stationRadius(0..wakeStationCount) is solved for every station's unit
// circulation (mirror condition at the hub; zero potential at the outer edge
// of a free-tip wake, zero radial gradient at a duct wall one node past the
// tip). harmonicPotential keeps each harmonic's potential of the present
// circulation for the next call, whose wake-advance-ratio sensitivity uses
// it. Needs wakeAdvanceRatio != 0 and a strictly increasing positive grid.
// Of `op` only influenceKind is written.
void POTINFL(const RotorGeometry &geometry, const BladeSolution &sol, OperatingPoint &op,
             SolverWorkspace &work);

// The same set-up as the plain recurrences, one right-hand side at a time,
// using the work arrays unitResponse, potRhsAdw and potSweepCoef of the
// state: the reference that POTINFL reproduces bit for bit, about three
// times slower.
void potinflReference(const RotorGeometry &geometry, const BladeSolution &sol, OperatingPoint &op,
                      SolverWorkspace &work);

}  // namespace dravik
