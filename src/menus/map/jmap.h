// Operating map over advance ratio and power coefficient.
#pragma once

#include "menus/context.h"

namespace dravik {

// Command routine entered from the top level.
void JMAPRUN(Context &ctx);

}  // namespace dravik
