// Operating-point driver: starting circulation, Graded Momentum pass and
// Potential pass.
#pragma once

#include "model/oper/solver.h"
#include "model/run.h"

namespace dravik {

// Solves the operating point. `kind` says what is prescribed (a thrust,
// torque or power equal to prescribedValue, or the advance ratio); `hold`
// what stays fixed (the rpm or the blade angles). Sets `converged`: a pass that runs out of
// iterations is reported on the console and its last iterate stands. Only a pass that fails
// outright (a singular Newton matrix, or an iterate that is not a finite number) leaves `converged`
// false and ends the driver there. An iterate whose advance ratio, wake advance ratio,
// coefficients, the report's dimensional figures or circulations are not finite, or whose advance
// ratio is not positive, also fails: it is never a solution. Takes the whole
// run: it sets the starting point, both influence matrices, the solution,
// coefficients and workspace, and reports through the sink.
void OPDRIVE(ModelRun &ctx, Prescribed kind, Held hold);

// True when the iterate in `s` may stand as an operating point: every
// figure finite and the advance ratio positive.
bool iterateIsSolution(const RotorState &s);

}  // namespace dravik
