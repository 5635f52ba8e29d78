// Rotor geometry typed by the user (ARBI), re-interpolated (INTE), and the nacelle (NACE).
#pragma once

#include "shell/context.h"

namespace dravik {

// Command routine entered from the top level.
void ARBI(Context &ctx);

// Command routine entered from the top level.
void INTE(Context &ctx);

// Command routine entered from the top level.
void NACE(Context &ctx);

}  // namespace dravik
