// Plot commands shared by several menus.
#pragma once

#include "menus/context.h"

namespace dravik {

// HARD: switches hardcopy plot output on or off and says which.
void toggleHardcopy(Context &ctx);

}  // namespace dravik
