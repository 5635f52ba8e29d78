// A blade given as a table of stations (r/R, chord/R, blade angle in
// degrees), splined onto the blade stations of the grid: how ARBI and the
// Python module define a rotor.
#pragma once

#include "model/geometry/stations.h"
#include "model/messages.h"
#include "model/state.h"
#include "numeric/spline.h"

namespace dravik {

inline constexpr int kBladeTableRows = 40;  // rows of a station table

struct BladeTable {
  int n = 0;
  FArray<float, 1, kBladeTableRows> radius;  // r/R, increasing
  FArray<float, 1, kBladeTableRows> chord;   // c/R
  FArray<float, 1, kBladeTableRows> angle;   // blade angle, degrees
};

// How the fit of a table ended: the spline status of the first fit that
// failed, and whether every interpolated value (the chord in metres and the
// angle in degrees included) is finite.
struct BladeTableFit {
  SplineStatus status = SplineStatus::Ok;
  bool finite = true;
  bool ok() const { return status == SplineStatus::Ok && finite; }
};

// Chord (c/R) and blade angle (rad) of every blade station of `geometry`
// from splines of the table in the spacing parameter of the grid.
BladeTableFit interpolateBladeTable(const RotorGeometry &geometry, const BladeTable &table,
                                    StationArray &chord, StationArray &angle, MessageSink &sink);

// Puts the interpolated blade on the stations (chords, working and static
// angles, no nacelle velocity) and starts the advance ratio from the
// mid-blade section at zero lift.
void applyBladeTable(RotorState &s, const StationArray &chord, const StationArray &angle);

// The present blade's chord and static blade angle between its stations:
// splines of both over the grid's spacing parameter (INTE).
struct BladeSplines {
  StationArray chordSlope, angleSlope;
};

// Fits the splines of the blade of `geometry`.
[[nodiscard]] SplineStatus fitBladeSplines(const RotorGeometry &geometry, BladeSplines &splines);

// Chord (m) and static blade angle (degrees) at r/R `x` (hub to tip).
struct BladeSection {
  float chordM = 0.0f;
  float angleDeg = 0.0f;
};
BladeSection bladeSectionAt(const RotorGeometry &geometry, const BladeSplines &splines, float x,
                            MessageSink &sink);

// A blade carried onto a new station grid (a start-up file with another
// station count): chords, working and static blade angles splined over the
// old grid's spacing parameter and evaluated at the new grid's stations, as
// a table typed at those radii would be; the far wake follows the new grid.
// The first failure, if any, stops the regrid where it occurred.
struct RegridResult {
  SplineStatus spline = SplineStatus::Ok;
  GridStatus grid = GridStatus::Ok;
  bool ok() const { return spline == SplineStatus::Ok && grid == GridStatus::Ok; }
};
RegridResult regridBlade(const OperatingPoint &op, const ExternalFlow &flow, int oldCount,
                         RotorGeometry &geometry, BladeSolution &solution, SolverWorkspace &work,
                         MessageSink &sink);

}  // namespace dravik
