// Advance-ratio sweep.
#include "model/oper/sweep.h"

#include <string>

#include "model/oper/cases.h"

namespace dravik {

void sweepAdvanceRatio(RotorState &s, float a, float b, int count, PointSolver &solver,
                       MessageSink &sink, SweepCurves &out) {
  const float step = (b - a) / static_cast<float>(count - 1);
  int n = 0;  // points solved
  for (int k = 1; k <= count; ++k) {
    s.op.advanceRatio = a + static_cast<float>(k - 1) * step;
    s.op.converged = false;
    solver.solveAtAdvanceRatio();
    const std::string progress = "    ...  " + std::to_string(k);
    sink.message("(1X,A)", {std::string_view(progress)});
    // A point whose solve failed has no coefficients: it is neither drawn
    // nor stored as a case (the solver has said why).
    if (!s.op.converged) continue;
    ++n;
    out.advanceRatio(n) = s.op.advanceRatio;
    if (!s.section.aeroReflected) {
      out.thrust(n) = 2.0f * s.coef.thrustCoef / kPi;
      out.power(n) = 2.0f * s.coef.powerCoef / kPi;
      out.efficiency(n) = s.coef.thrustCoef / s.coef.powerCoef;
    } else {
      out.thrust(n) = -2.0f * s.coef.thrustCoef / kPi;
      out.power(n) = -2.0f * s.coef.powerCoef / kPi;
      out.efficiency(n) = s.coef.powerCoef / s.coef.thrustCoef;
    }
    if (s.cases.caseCount >= ICASX) {
      sink.message("(1X,A)", {"Case arrays too small.  Increase ICASX."});
    } else {
      storeCase(s.cases, s.op, s.geometry, s.fluid);
    }
  }
  out.count = n;
}

}  // namespace dravik
