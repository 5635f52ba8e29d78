// The designed blade, as DESI PLOT draws it: its outline in the view asked
// for, its chord and its blade angle along the span, under a title naming
// the design and its design point.
#pragma once

#include "model/state.h"
#include "plot/chart.h"
#include "plot/oper_pages.h"
#include "plot/plotlog.h"

namespace dravik {

// The page ("design-blade") of the rotor's geometry and design inputs.
ChartPage designChart(const RotorState &s, BladeView view);

void PLOTDESI(PlotLog &out, const PlotSettings &ps, const RotorState &s, BladeView view);

}  // namespace dravik
