// Main program: start-up defaults and the top-level command loop.
#pragma once

#include "menus/context.h"
#include "model/startup.h"

namespace dravik {

// The program version shown in the banner.
inline constexpr float kProgramVersion = 6.4f;

// Runs the whole program on the context's console; returns the exit status
// (0 for QUIT, end of input or an exhausted command loop, non-zero after a
// fatal stop).
int DRAVIK(Context &ctx);

// Puts the state into its starting condition: built-in values, sea-level
// air, then the start-up file (dravik.def in the current directory) when it
// can be opened; a null name keeps the built-in values without a notice.
void SETDEFS(Context &ctx, const char *startupFile = "dravik.def");

}  // namespace dravik
