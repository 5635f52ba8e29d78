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

// Writes row II+2 of the Newton system in `work` over the columns 1..`columns`
// (the circulations, then the global unknowns, the wake advance ratio in
// column II+2): with `free` the condition at the present iterate, its
// circulation and lw columns through the sums' sensitivities of FORCES (and,
// when `adv` is given, column II+1 as the advance ratio with the sums'
// advance-ratio sensitivities); otherwise, or for a blade without
// circulation (Snum = 0: no shed wake whose pitch could be averaged), the
// identity row that holds lw.
void wakePitchRow(const OperatingPoint &op, const Coefficients &coef, int stations, int columns,
                  bool free, bool advanceColumn, SolverWorkspace &work);

}  // namespace dravik
