// Radial station grid of the blade and far-wake radii.
#pragma once

#include "shell/context.h"

namespace dravik {

// Places the blade stations between hub and tip and the outer grid beyond.
void SETGRID(Context &ctx);

// Far-wake geometry for the current body radius and circulation.
void FARWAKE(Context &ctx);

}  // namespace dravik
