// Operating points: the OPER menu and the case accumulator.
#pragma once

#include "menus/context.h"

namespace dravik {

// Command routine entered from the top level: the OPER menu loop. Returns on
// an empty command or after 12345 commands.
void OPERMENU(Context &ctx);

// Prints the stored cases: advance ratio, tip blade angle, speed, altitude.
void CASELIST(Context &ctx);

}  // namespace dravik
