// The angle of attack at which a section's lift curve reaches a wanted lift
// coefficient, for sections other than the parametric one (which has its own
// inverse, ALFUNC): polar sections and the blend of two sections.
#pragma once

#include <cmath>
#include <optional>

#include "model/messages.h"

namespace dravik {

// Finds alpha in the attached range [lo, hi] of a lift curve `lift(alpha, cl,
// dcl/dalpha, dcl/dw, stalled)` with lift(alpha) = cl, and its derivatives
// 1 / (dcl/dalpha) and -(dcl/dw) / (dcl/dalpha). Newton's iteration runs
// inside a bracket that every evaluation narrows; a step that would leave it,
// or a flat point, is replaced by bisection. A lift at or beyond the value
// at an end of the range returns that end with `stalled` set and no
// dalpha/dcl, as ALFUNC does, and says so through `sink`.
template <class Lift>
void invertLift(const Lift &lift, float lo, float hi, float cl, float &alpha,
                std::optional<float> &alphaCl, float &alphaW, bool &stalled, MessageSink &sink) {
  float cLo, cHi, cA, cW;
  bool st = false;
  lift(lo, cLo, cA, cW, st);
  lift(hi, cHi, cA, cW, st);
  stalled = false;
  alphaCl = 0.0f;
  alphaW = 0.0f;
  if (cl >= cHi || cl <= cLo) {
    const bool above = cl >= cHi;
    alpha = above ? hi : lo;
    alphaCl.reset();
    stalled = true;
    sink.list({above ? "ALFUNC: CLmax exceeded" : "ALFUNC: CLmin exceeded"});
    return;
  }
  const float first = lo, last = hi;
  alpha = lo + (cl - cLo) / (cHi - cLo) * (hi - lo);
  for (int iter = 1; iter <= 40; ++iter) {
    float c;
    lift(alpha, c, cA, cW, st);
    if (c < cl)
      lo = alpha;
    else
      hi = alpha;
    if (!(cA > 0.0f)) {
      alpha = 0.5f * (lo + hi);
      continue;
    }
    const float step = -(c - cl) / cA;
    alphaCl = 1.0f / cA;
    alphaW = -cW / cA;
    if (std::fabs(step) < 1.0e-5f) {
      alpha = std::fmin(std::fmax(alpha + step, first), last);
      return;
    }
    const float next = alpha + step;
    alpha = next > lo && next < hi ? next : 0.5f * (lo + hi);
  }
  stalled = true;
  sink.list({"ALFUNC: alpha(CL) function failed"});
}

}  // namespace dravik
