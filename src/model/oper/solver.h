// Newton solver of an operating point: the circulation at every station,
// the advance ratio, the wake advance ratio and a uniform blade-angle change
// that satisfy the Kutta-Joukowski relation at each section and two global
// conditions.
#pragma once

#include <cstdint>

#include "model/newton.h"
#include "model/run.h"

namespace dravik {

// Prescribed and Held, the codes of the global equations, are those of the
// rotor state (model/state.h), which records the system of its solution.

// How a call of OPSOLVE ended.
enum class SolveEnd {
  Converged,       // the rms Newton step met the tolerance (converged = true)
  IterationLimit,  // the iteration limit without meeting it; the last iterate stays
                   // in the state, not converged
  Singular,        // the Newton matrix had a zero pivot or gave a step that is
                   // not a finite number; the last iterate stays
  NotFinite,       // the residual of the iterate is not a finite number, even
                   // after halving the step; the last finite iterate is restored
};

// Solves the II + 3 equations by Newton's method with an analytic Jacobian.
// `kind` selects the global equation, `hold` what the last one holds fixed. With `freeWakePitch`
// the wake advance ratio follows the circulation-weighted mean pitch of the
// wake; otherwise it is held. The caller sets the starting point and the
// influence matrix of the wanted formulation. A residual that grows (or is
// not finite) is retried with the step halved, at most 8 times per
// iteration; each step's blade-angle change is capped at 0.05 rad. Sets
// `converged` only when the iteration converged; the singular and non-finite
// ends print a message through the sink.
// The summary counts the iterations of the call (the last one included)
// and gives the rms of the last unrelaxed step and its relaxation. Takes the whole run: every iteration moves the unknowns
// (solution, operating point, blade angles) and re-evaluates influence, far
// wake and forces, which report through the sink.
using SolveSummary = NewtonSummary<SolveEnd>;

// The limits of an operating-point solve: 20 iterations, 8 halvings, and an
// rms of the unrelaxed Newton step of 5e-7.
inline constexpr NewtonOptions kOperNewton{20, 8, 5.0e-7f};

SolveSummary OPSOLVE(ModelRun &ctx, Prescribed kind, Held hold, bool freeWakePitch,
                     const NewtonOptions &options = kOperNewton);

// The Newton system at the present iterate, as OPSOLVE builds it: the
// influence matrix (when the wake pitch is free), induced velocities, far
// wake and forces are evaluated, then newtonMatrix holds the derivatives of
// the II + 3 equations with respect to the unknowns and residual their
// negated values. Takes the whole run for the same evaluation as OPSOLVE.
void assembleNewton(ModelRun &ctx, Prescribed kind, Held hold, bool freeWakePitch);

// The rows alone, from the evaluated state `s` (inducedTan, far wake and
// FORCES current for the present unknowns): newtonMatrix and residual of
// `work`; the section rows also refresh sectionCl and the stall flags of
// the solution of `s`.
void newtonRows(RotorState &s, SolverWorkspace &work, Prescribed kind,
                Held hold, bool freeWakePitch);

// Step control of the Newton solvers (operating point and design): true when
// the new point is worse than the last accepted one, i.e. some of the first
// `neq` residuals grew (beyond a floor of 0.05) or is not a number.
bool residualGrew(const SolverWorkspace &w, int neq);

}  // namespace dravik
