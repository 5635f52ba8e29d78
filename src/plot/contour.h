// Level lines of a field sampled on a rectangular grid (marching squares),
// and the efficiency-map page of the operating map drawn with them.
#pragma once

#include <string_view>
#include <vector>

#include "model/state.h"
#include "plot/plotlog.h"
#include "plot/settings.h"

namespace dravik {

// A field on a rectangular grid: value(i, j) at (x[i], y[j]) for
// i = 0..nx-1, j = 0..ny-1, stored as f[i + nx * j]. Points where the value
// is not finite (an operating point that did not converge) are holes.
struct GridField {
  int nx = 0, ny = 0;
  const float *x = nullptr;
  const float *y = nullptr;
  const float *f = nullptr;
  float at(int i, int j) const { return f[i + nx * j]; }
};

// One straight piece of a level line.
struct ContourSegment {
  float x1, y1, x2, y2;
};

// Appends to `out` the pieces of the line f = level: in each grid cell the
// crossings of the four edges, found by linear interpolation along them,
// are joined. A cell with a hole at a corner is left out. A saddle cell
// (the level crosses all four edges) is split by the value at its centre,
// the mean of its corners. A corner exactly at the level counts as above
// it, so a line through grid points is drawn once.
void contourSegments(const GridField &field, float level, std::vector<ContourSegment> &out);

// The operating map as recorded: advance ratio J across, power coefficient
// Cp up, the propulsive efficiency and the blade angle at 3/4 radius
// (degrees) at every grid point (not finite where no point was found).
struct EfficiencyMap {
  int nJ = 0, nCp = 0;
  const float *J = nullptr;
  const float *Cp = nullptr;
  const float *efficiency = nullptr;  // efficiency[i + nJ * j]
  const float *bladeAngle75 = nullptr;
};

// Draws the map page through the plot primitives: J and Cp axes on round
// scales, contours of efficiency every 0.1 (pen 3) and lines of constant
// 3/4-radius blade angle every 5 degrees (pen 4, dashed), each labelled with
// its value beside the line where the label crosses no line and no other
// label. Needs at least a 2 x 2 grid; PLOTSET must have run.
void PLOTMAP(PlotLog &out, const PlotSettings &plot, std::string_view caseName,
             const EfficiencyMap &map);

}  // namespace dravik
