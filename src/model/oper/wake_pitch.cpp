// The pitch condition of a self-deforming wake and its Newton row.
#include "model/oper/wake_pitch.h"

namespace dravik {

// Differentiates F = lw Sden / (Snum Ud) - lambda in closed form; e.g. lw 0.1, Sden 2, Snum 1, Ud
// 1, lambda 0.15 give F 0.05, dF/dSden 0.1, dF/dSnum -0.2, dF/dlw 2.
WakePitchCondition wakePitchCondition(float lw, float lambda, float den, float num, float ud) {
  WakePitchCondition c;
  c.value = lw * den / (num * ud) - lambda;
  c.den = lw / num / ud;
  c.num = -lw * den / (num * num) / ud;
  c.adw = den / num / ud;
  return c;
}

void wakePitchRow(const OperatingPoint &op, const Coefficients &coef, SolverWorkspace &work,
                  int stations, PitchSystem system, bool free) {
  const bool operatingPoint = system == PitchSystem::OperatingPoint;
  const int columns = operatingPoint ? stations + 3 : stations + 2;
  const int r = stations + 2;
  auto &m = work.newtonMatrix;
  // Clears every column, the operating point's II+3 included, so no entry of an earlier fill stays
  // in the row.
  for (int j = 1; j <= columns; ++j) m(r, j) = 0.0f;
  // A zero right side over a unit diagonal makes the Newton step leave lw unchanged.
  if (!free || coef.pitchSumNum == 0.0f) {
    work.residual(r) = 0.0f;
    m(r, r) = 1.0f;
    return;
  }
  const WakePitchCondition c = wakePitchCondition(
      op.wakeAdvanceRatio, op.advanceRatio, coef.pitchSumDen, coef.pitchSumNum, op.ductVelRatio);
  work.residual(r) = -c.value;
  // Chain rule: each circulation acts on F only through the two sums.
  for (int j = 1; j <= stations; ++j)
    m(r, j) = c.den * work.pitchSumDenGam(j) + c.num * work.pitchSumNumGam(j);
  // The trailing -1 is the direct dF/dlambda.
  if (operatingPoint)
    m(r, stations + 1) = c.den * work.pitchSumDenAdv + c.num * work.pitchSumNumAdv - 1.0f;
  // lw acts through the sums and directly, through c.adw.
  m(r, stations + 2) = c.den * work.pitchSumDenAdw + c.num * work.pitchSumNumAdw + c.adw;
}

}  // namespace dravik
