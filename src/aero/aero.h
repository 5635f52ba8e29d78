// Airfoil section model (lift, drag, angle of attack with their derivatives)
// and the AERO menu.
#pragma once

#include "shell/context.h"

namespace dravik {

// Derives the stall angles from the lift-curve parameters.
void SETSTALL(Context &ctx);

// Command routine entered from the top level.
void AEROMENU(Context &ctx);

}  // namespace dravik
