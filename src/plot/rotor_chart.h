// The propeller chart of an advance-ratio sweep: CT, CP and efficiency
// against J = V/(nD), the coefficients propeller test data are given in;
// for a windmill the power and thrust coefficients on the swept disc
// against the tip-speed ratio. The values are those of the swept points.
#pragma once

#include <string_view>

#include "model/oper/sweep.h"
#include "plot/chart.h"
#include "plot/plotlog.h"

namespace dravik {

// The chart page ("oper-chart") of the solved points of `sweep`, for a
// windmill when `windmill`; titled with the case name and the tip blade
// angle (degrees) the sweep held.
ChartPage rotorChart(const SweepCurves &sweep, bool windmill, std::string_view caseName,
                     float tipAngleDeg);

// Draws it.
void PLOTCHART(PlotLog &out, const PlotSettings &ps, const SweepCurves &sweep, bool windmill,
               std::string_view caseName, float tipAngleDeg);

}  // namespace dravik
