// Simple edits of a defined blade.
#include "model/geometry/blade_edits.h"

#include <cmath>

#include "model/oper/cases.h"
#include "numeric/units.h"

namespace dravik {

bool changeBladeAngle(RotorGeometry &g, OperatingPoint &op, float deltaDeg) {
  const float delta = radians(deltaDeg);
  // Every station is checked before any angle moves, so a refusal leaves the blade whole.
  bool fits = std::isfinite(delta);
  for (int i = 1; i <= g.stationCount && fits; ++i)
    fits = std::isfinite(g.bladeAngle(i) + delta) && std::isfinite(g.bladeAngleRef(i) + delta);
  if (!fits) return false;
  shiftBladeAngles(g, delta);
  op.converged = false;
  return true;
}

// The first pass only checks and returns the 1-based station that fails, so 0 can mean success.
// With a = 1, b = 0.5 and r/R = 0.8, the chord is multiplied by 1.4.
int scaleChords(RotorGeometry &g, OperatingPoint &op, float a, float b) {
  for (int i = 1; i <= g.stationCount; ++i) {
    const float c = (a + b * g.stationRadius(i)) * g.chord(i);
    if (!(std::isfinite(c) && c >= 0.0f)) return i;
  }
  for (int i = 1; i <= g.stationCount; ++i) g.chord(i) = (a + b * g.stationRadius(i)) * g.chord(i);
  op.converged = false;
  return 0;
}

bool addLinearTwist(RotorGeometry &g, OperatingPoint &op, float tipDeg) {
  const float d = tipDeg * kRadiansPerDegree;
  // The added angle grows with r/R from nothing on the axis to d at the tip.
  const auto added = [&](int i) { return d * g.stationRadius(i) / g.tipRadiusRatio; };
  for (int i = 1; i <= g.stationCount; ++i)
    if (!std::isfinite(g.bladeAngle(i) + added(i)) || !std::isfinite(g.bladeAngleRef(i) + added(i)))
      return false;
  for (int i = 1; i <= g.stationCount; ++i) {
    const float add = added(i);
    g.bladeAngle(i) = g.bladeAngle(i) + add;
    g.bladeAngleRef(i) = g.bladeAngleRef(i) + add;
  }
  op.converged = false;
  return true;
}

void restoreStaticAngles(RotorGeometry &g, OperatingPoint &op) {
  // This only copies existing values, so no range check is needed.
  for (int i = 1; i <= g.stationCount; ++i) g.bladeAngle(i) = g.bladeAngleRef(i);
  op.converged = false;
}

}  // namespace dravik
