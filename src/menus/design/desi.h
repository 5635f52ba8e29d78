// Design of minimum-induced-loss rotors: the DESI menu.
#pragma once

#include "menus/context.h"

namespace dravik {

// Command routine entered from the top level.
void DESMENU(Context &ctx);

}  // namespace dravik
