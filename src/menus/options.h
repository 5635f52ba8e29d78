// Solution-option commands shared by the OPER and DESI menus: the
// formulation, the wake model and the amount of report output.
#pragma once

#include "menus/context.h"

namespace dravik {

// FORM: switches between the Graded Momentum and Potential formulations.
void toggleFormulation(Context &ctx);
// WAKE: switches between the rigid and the self-deforming wake.
void toggleWake(Context &ctx);
// TERS: switches between terse and verbose reports.
void toggleTerse(Context &ctx);

}  // namespace dravik
