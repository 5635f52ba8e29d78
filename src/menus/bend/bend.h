// Structural properties of the blade and the BEND menu.
#pragma once

#include "menus/context.h"

namespace dravik {

// Command routine entered from the top level.
void BENDMENU(Context &ctx);

}  // namespace dravik
