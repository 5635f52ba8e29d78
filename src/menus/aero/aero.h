// The AERO menu: entry, display and plot of the airfoil section parameters.
#pragma once

#include "menus/context.h"

namespace dravik {

// Command routine entered from the top level.
void AEROMENU(Context &ctx);

// AERO PLOT: asks for a Mach number and draws the section lift curve and
// drag polar there, at the reference Reynolds number. No state changes.
void PLOTPOLR(Context &ctx);

}  // namespace dravik
