// The structural pages of the BEND menu: the blade's structural properties,
// its deflections and its material strains along the span. Each page is
// built from the rotor state as a chart (so its values can be read back)
// and drawn through a plot log; nothing is asked and nothing changes.
#pragma once

#include "model/state.h"
#include "plot/chart.h"
#include "plot/plotlog.h"

namespace dravik {

enum class BendPage { Properties = 1, Deflections = 2, Strains = 3 };

// Stiffnesses (EI in plane; EI out of plane with GJ; in N·m²), axial
// stiffness EA (N) and mass per length (kg/m) at the blade stations,
// against r/R, one frame each.
ChartPage bendPropertiesChart(const RotorState &s);

// Out-of-plane (axial) and in-plane (tangential) displacement in mm and the
// elastic twist in degrees: the report's u/R, w/R and t columns, at the
// same stations.
ChartPage bendDeflectionsChart(const RotorState &s);

// The report's strains in thousandths: Ex, Ez, Ey and Emax in one frame,
// the shear strain g in a second.
ChartPage bendStrainsChart(const RotorState &s);

// Draws page `which` ("bend-properties", "bend-deflections",
// "bend-strains").
void PLOTBEND(PlotLog &out, const PlotSettings &ps, const RotorState &s, BendPage which);

}  // namespace dravik
