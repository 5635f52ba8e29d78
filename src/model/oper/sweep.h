// Advance-ratio sweep: operating points at evenly spaced advance ratios with
// the blade angles held, their thrust and power coefficients and efficiency,
// each point also stored in the case accumulator.
#pragma once

#include "model/messages.h"
#include "model/state.h"

namespace dravik {

inline constexpr int kSweepMax = 40;  // points of a sweep

using SweepColumn = FArray<float, 1, kSweepMax>;

struct SweepCurves {
  int count = 0;  // points solved; a point whose solve failed is left out
  SweepColumn advanceRatio;
  // Thrust and power as 2 CT / pi and 2 CP / pi, and the efficiency. For a
  // windmill (reflected section) the signs turn: power taken out of the flow
  // and thrust as drag, efficiency P / T.
  SweepColumn thrust, power, efficiency;
};

// Solves the operating point at the advance ratio the state holds, blade
// angles fixed. The sweep only needs this one solve.
class PointSolver {
 public:
  virtual ~PointSolver() = default;
  virtual void solveAtAdvanceRatio() = 0;
};

// `count` (2..kSweepMax) points from advance ratio a to b (a < b). After each
// point a progress line goes to `sink`; a solved point (the solver leaves
// `converged` set) goes to the curves and is stored as a case, or a full
// store is noted instead. A point whose solve failed is left out of both.
// The state is left at the last point.
void sweepAdvanceRatio(RotorState &s, float a, float b, int count, PointSolver &solver,
                       MessageSink &sink, SweepCurves &out);

}  // namespace dravik
