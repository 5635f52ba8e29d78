// Operating-point driver: starting circulation, Graded Momentum pass and
// Potential pass.
#pragma once

#include "shell/context.h"

namespace dravik {

// Solves the operating point. `kind` says what is prescribed (1 thrust,
// 2 torque, 3 power, 4 advance ratio); `hold` what stays fixed (1 rpm,
// 2 blade angle). Sets `converged` when the solution converged.
void OPDRIVE(Context &ctx, int kind, int hold);

}  // namespace dravik
