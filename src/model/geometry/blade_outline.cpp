// The blade outline.
#include "model/geometry/blade_outline.h"

#include <cmath>

namespace dravik {

// Untwisted leaves f at 1. For pitchAxis 0.25, chord 0.1 and f 1, the result is le = 0.025 and te
// = -0.075.
void bladeEdges(const RotorGeometry &g, BladeView view, int i, float &le, float &te) {
  float f = 1.0f;
  if (view == BladeView::Axial) f = std::cos(g.bladeAngle(i));
  if (view == BladeView::Lateral) f = std::sin(g.bladeAngle(i));
  le = g.pitchAxis * g.chord(i) * f;
  te = (g.pitchAxis - 1.0f) * g.chord(i) * f;
}

}  // namespace dravik
