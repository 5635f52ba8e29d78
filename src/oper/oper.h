// Operating points: the OPER menu and the case accumulator.
#pragma once

#include "shell/context.h"

namespace dravik {

// Command routine entered from the top level.
void OPERMENU(Context &ctx);

}  // namespace dravik
