// Newton solver of an operating point: the circulation at every station,
// the advance ratio, the wake advance ratio and a uniform blade-angle change
// that satisfy the Kutta-Joukowski relation at each section and two global
// conditions.
#pragma once

#include "model/run.h"

namespace dravik {

// How a call of OPSOLVE ended.
enum class SolveEnd {
  Converged,       // the rms Newton step met the tolerance (converged = true)
  IterationLimit,  // 20 iterations without meeting it; the last iterate stands
  Singular,        // the Newton matrix had a zero pivot or gave a step that is
                   // not a finite number; the last iterate stands
  NotFinite,       // the residual of the iterate is not a finite number, even
                   // after halving the step; the last finite iterate is restored
};

// Solves the II + 3 equations by Newton's method with an analytic Jacobian.
// `kind` selects the global equation: 1 thrust, 2 torque, 3 power equal to
// prescribedValue, 4 advance ratio held. `hold` selects the other: 1 advance
// ratio held (blade angles vary), 2 blade angles held. With `freeWakePitch`
// the wake advance ratio follows the circulation-weighted mean pitch of the
// wake; otherwise it is held. The caller sets the starting point and the
// influence matrix of the wanted formulation. A residual that grows (or is
// not finite) is retried with the step halved, at most 8 times per
// iteration; each step's blade-angle change is capped at 0.05 rad. Sets
// `converged` only when the iteration converged; the singular and non-finite
// ends print a message on the console.
// `newtonIterations` counts the iterations of the call (the last one
// included).
SolveEnd OPSOLVE(ModelRun &ctx, int kind, int hold, bool freeWakePitch);

// The Newton system at the present iterate, as OPSOLVE builds it: the
// influence matrix (when the wake pitch is free), induced velocities, far
// wake and forces are evaluated, then newtonMatrix holds the derivatives of
// the II + 3 equations with respect to the unknowns and residual their
// negated values.
void assembleNewton(ModelRun &ctx, int kind, int hold, bool freeWakePitch);

// The rows alone, from the evaluated state (inducedTan, far wake and FORCES
// current for the present unknowns).
void newtonRows(ModelRun &ctx, int kind, int hold, bool freeWakePitch);

}  // namespace dravik
