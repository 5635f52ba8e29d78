// The AERO menu: entry, display and plot of the airfoil section parameters.
#pragma once

#include "menus/context.h"

namespace dravik {

// Command routine entered from the top level.
void AEROMENU(Context &ctx);

}  // namespace dravik
