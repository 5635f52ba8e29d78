// Restart file (SAVE, LOAD) and slipstream velocity profiles (VSAV, VLOA).
#pragma once

#include "shell/context.h"

namespace dravik {

// Command routine entered from the top level.
void SAVEROT(Context &ctx);

// Command routine entered from the top level.
void LOADROT(Context &ctx);

// Command routine entered from the top level.
void VELSAVE(Context &ctx);

// Command routine entered from the top level.
void VELLOAD(Context &ctx);

}  // namespace dravik
