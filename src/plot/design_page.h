// The designed blade, as DESI PLOT draws it: its outline in the view asked
// for, its chord and its blade angle along the span, under a title naming
// the design and its design point.
#pragma once

#include "model/state.h"
#include "plot/chart.h"
#include "plot/oper_pages.h"
#include "plot/plotlog.h"

namespace dravik {

// Leading- and trailing-edge ordinates (over R) of station i seen in
// `view` (along the rotor axis, from the side, or with the twist taken out): the chord's ends about
// the pitch axis, foreshortened by the blade angle.
void bladeEdges(const RotorGeometry &g, BladeView view, int i, float &le, float &te);

// The page ("design-blade") of the rotor's geometry and design inputs.
ChartPage designChart(const RotorState &s, BladeView view);

void PLOTDESI(PlotLog &out, const PlotSettings &ps, const RotorState &s, BladeView view);

}  // namespace dravik
