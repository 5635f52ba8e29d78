// Operating-point driver: starting circulation, Graded Momentum pass and
// Potential pass.
#pragma once

#include "model/oper/solver.h"
#include "model/run.h"

namespace dravik {

// The words of the two passes' iteration limits.
inline constexpr const char *kGradedMomentumLimit = "Graded Mom. iteration limit exceeded";
inline constexpr const char *kPotentialLimit = "Pot. iteration limit exceeded";

struct DriveOptions {
  // Print the iteration-limit message of a pass that runs out of iterations.
  // A caller that names the point in its own words (the operating map)
  // turns it off and reports from the summary.
  bool reportLimits = true;
  // Limits of each pass's Newton solve.
  NewtonOptions newton = kOperNewton;
};

// Which passes ran out of iterations (and left a finite iterate).
struct DriveSummary {
  bool gradedMomentumLimit = false;
  bool potentialLimit = false;
  // The point failed at the iteration limit of its last pass: no result,
  // but a finite iterate (a start for a neighbouring point), unlike a pass
  // that failed outright.
  bool endedAtLimit = false;
  // How the last pass that ran ended.
  SolveSummary lastPass;
};

// Solves the operating point. `kind` says what is prescribed (a thrust,
// torque or power equal to prescribedValue, or the advance ratio); `hold`
// what stays fixed (the rpm or the blade angles). Sets `converged` only when
// the last pass converged: the point is then a result. A pass that runs out
// of iterations is reported on the console; after the Graded Momentum pass
// the Potential pass still runs from its last iterate, and a converged
// Potential pass stands. A pass that fails outright (a singular Newton
// matrix, or an iterate that is not a finite number) ends the driver there.
// An iterate whose advance ratio, wake advance ratio, coefficients, the
// report's dimensional figures or circulations are not finite, or whose
// advance ratio is not positive, also fails. A failed point leaves its last
// iterate in the state with `converged` false. Takes the whole run: it sets
// the starting point, both influence matrices, the solution, coefficients
// and workspace, and reports through the sink.
DriveSummary OPDRIVE(ModelRun &ctx, Prescribed kind, Held hold, const DriveOptions &options = {});

// True when the iterate in `s` may stand as an operating point: every
// figure finite and the advance ratio positive.
bool iterateIsSolution(const RotorState &s);

// Digest of every input of an operating point that the restart file holds:
// station and blade counts, fluid, tip radius, flight speed and advance
// ratio, hub and body radii, section data, duct, the stations' radii,
// chords, blade angles and nacelle velocities, and the slipstream profile.
uint64_t solveInputsDigest(const RotorState &s);

// Marks the solution in `s` as converged and records the digest of the
// inputs it belongs to in its operating point.
void markSolved(RotorState &s);

// True when `s` holds a converged solution whose inputs have not changed
// since (a fluid, duct or slipstream command keeps `converged` as it was).
bool solutionCurrent(const RotorState &s);

}  // namespace dravik
