// The section-polar page of the AERO menu: the drag polar (CL against CD)
// and the lift curve (CL against the angle of attack) of the section model
// at one Mach number.
#pragma once

#include <string_view>
#include <vector>

#include "model/state.h"
#include "plot/plotlog.h"
#include "plot/settings.h"

namespace dravik {

// Lift and drag of the section over the angles of attack of the plot.
struct SectionPolar {
  float mach = 0.0f;      // flight Mach number of the curves
  float reynolds = 0.0f;  // Reynolds number they are evaluated at
  float cdMin = 0.0f;     // least profile drag of the section model
  std::vector<float> alphaDeg, cl, cd;
};

// The section model at Mach number `mach` and the reference Reynolds
// number over 201 equally spaced angles of attack, from 2 degrees below
// the lower stall angle to 2 degrees above the upper one (rounded out to
// whole steps of 2 degrees). The section routines see the Mach number as
// W V / a; with no flight speed yet the curves are evaluated with the
// flight speed taken equal to the speed of sound.
SectionPolar sectionPolar(const SectionModel &section, const Fluid &fluid, const OperatingPoint &op,
                          float mach);

// Draws the page: the polar with CD from 0 to three times the least drag,
// the lift curve beside it on the same CL scale; the Mach and Reynolds
// numbers head the page. PLOTSET must have run.
void drawPolarPage(PlotLog &out, const PlotSettings &plot, const SectionPolar &polar);

}  // namespace dravik
