// The pitch condition of a self-deforming wake, row II+2 of both Newton
// systems (operating point and design): the wake advance ratio lw makes the
// circulation-weighted mean pitch of the far wake equal to the advance
// ratio,
//   F = lw Sden / (Snum Ud) - lambda = 0,
// with Sden and Snum the sums `pitchSumDen` and `pitchSumNum` of FORCES (Snum
// is the inviscid power) and Ud the duct velocity ratio. Held instead, the
// row is lw's own identity row.
#pragma once

#include "model/state.h"

namespace dravik {

// F and its partial derivatives with respect to Sden, Snum and lw (the sums
// held); dF/dlambda is -1.
struct WakePitchCondition {
  float value = 0.0f;
  float den = 0.0f;  // dF/dSden
  float num = 0.0f;  // dF/dSnum
  float adw = 0.0f;  // dF/dlw
};

WakePitchCondition wakePitchCondition(float lw, float lambda, float den, float num, float ud);

// The two Newton systems whose row II+2 this is. Both order their unknowns
// as the circulations of the II stations, then column II+1, then the wake
// advance ratio in column II+2. The operating point's column II+1 is the
// advance ratio and column II+3 the blade-angle change; the design's
// column II+1 is the wake-pitch factor K, on which the condition does not
// depend, and it has no column II+3.
enum class PitchSystem { OperatingPoint, Design };

// Writes row II+2 of the Newton system of `system` into `work`, II =
// `stations`: with `free` the condition at the present iterate, its
// circulation, lw and (operating point) advance-ratio columns through the
// sums' sensitivities of FORCES; otherwise, or for a blade without
// circulation (Snum = 0: no shed wake whose pitch could be averaged), the
// identity row that holds lw.
void wakePitchRow(const OperatingPoint &op, const Coefficients &coef, SolverWorkspace &work,
                  int stations, PitchSystem system, bool free);

}  // namespace dravik
