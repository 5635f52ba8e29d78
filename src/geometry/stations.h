// Radial station grid of the blade and far-wake radii.
#pragma once

#include "shell/context.h"

namespace dravik {

// Far-wake geometry for the current body radius and circulation.
void FARWAKE(Context &ctx);

}  // namespace dravik
