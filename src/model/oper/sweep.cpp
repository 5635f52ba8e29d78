// Advance-ratio sweep.
#include "model/oper/sweep.h"

#include <string>

#include "model/oper/cases.h"

namespace dravik {

void sweepAdvanceRatio(RotorState &s, float a, float b, int count, PointSolver &solver,
                       MessageSink &sink, SweepCurves &out) {
  out.count = count;
  const float step = (b - a) / static_cast<float>(count - 1);
  for (int k = 1; k <= count; ++k) {
    s.advanceRatio = a + static_cast<float>(k - 1) * step;
    solver.solveAtAdvanceRatio();
    out.advanceRatio(k) = s.advanceRatio;
    if (!s.aeroReflected) {
      out.thrust(k) = 2.0f * s.thrustCoef / kPi;
      out.power(k) = 2.0f * s.powerCoef / kPi;
      out.efficiency(k) = s.thrustCoef / s.powerCoef;
    } else {
      out.thrust(k) = -2.0f * s.thrustCoef / kPi;
      out.power(k) = -2.0f * s.powerCoef / kPi;
      out.efficiency(k) = s.powerCoef / s.thrustCoef;
    }
    const std::string progress = "    ...  " + std::to_string(k);
    sink.message("(1X,A)", {std::string_view(progress)});
    if (s.caseCount >= ICASX) {
      sink.message("(1X,A)", {"Case arrays too small.  Increase ICASX."});
    } else {
      storeCase(s, s, s, s);
    }
  }
}

}  // namespace dravik
