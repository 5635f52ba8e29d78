// The OPER plots: blade geometry, spanwise distributions of the current
// solution or of every stored case, the advance-ratio sweep and the external
// slipstream profiles. Each asks what it needs, computes its figures,
// changes the rotor state only where stated, and hands the figures to its
// page (plot/oper_pages.h), which draws it through the plot primitives. The
// OPER menu runs the plot set-up before calling them.
#pragma once

#include "menus/context.h"
#include "plot/design_page.h"

namespace dravik {

// Asks "Axial, Lateral, or Untwisted view ?" until the answer is A, L or U.
BladeView askBladeView(Context &ctx);

// Blade planform in the axial, lateral or untwisted view (asked for).
void PLOTGEOM(Context &ctx);

// CL, circulation and local efficiency of the current solution against r/R.
// Sets wakePitchFactor = pitchSumNum / pitchSumDen.
void PLOTDIST(Context &ctx);

// The same distributions for every stored case. Each case is solved again
// (all of them before the page is drawn, so that its frames hold every
// curve), so the rotor is left at the last case: its advance ratio, speed,
// altitude and fluid, its tip angle (all blade angles shifted) and its
// solution.
void PLOTCASE(Context &ctx);

// Thrust, power and efficiency against advance ratio over a swept range
// (asked for). The swept points are added to the case accumulator and the
// operating point is then solved again at the advance ratio it had before.
void PLOTSWEP(Context &ctx);

// Stored external slipstream profiles (axial and tangential) against r/R.
void PLOTSLIP(Context &ctx);

}  // namespace dravik
