// The elastic twist of a structural solution carried onto the blade angles.
#include "model/bend/twist_transfer.h"

#include <cmath>

#include "model/bend/structure.h"
#include "numeric/units.h"

namespace dravik {

namespace {

// Checks the converged flag before any twist, then each station's mean twist in turn. The first
// failure found is returned, and Done only when both checks pass.
TwistTransfer transferRefused(const StructuralData &d, int n) {
  if (d.deflectionUnconverged) return TwistTransfer::DeflectionNotConverged;
  for (int i = 1; i <= n; ++i)
    if (!std::isfinite(stationTwist(d, i))) return TwistTransfer::TwistNotFinite;
  return TwistTransfer::Done;
}

// It is called after the angles are written, so it reports the new working-to-static difference at
// the tip.
float tipDeflectionDeg(const RotorGeometry &g) {
  const int n = g.stationCount;
  return degrees(g.bladeAngle(n) - g.bladeAngleRef(n));
}

}  // namespace

TwistTransferResult SETWORK(const StructuralData &d, RotorGeometry &g, OperatingPoint &op) {
  const int n = g.stationCount;
  // A refused transfer returns before any angle is written, with tipDeg 0.
  if (const TwistTransfer t = transferRefused(d, n); t != TwistTransfer::Done) return {t, 0.0f};
  for (int i = 1; i <= n; ++i) g.bladeAngle(i) = g.bladeAngleRef(i) + stationTwist(d, i);
  // The blade angles have changed, so the operating point no longer holds as a solution.
  op.converged = false;
  return {TwistTransfer::Done, tipDeflectionDeg(g)};
}

TwistTransferResult SETSTAT(const StructuralData &d, RotorGeometry &g, OperatingPoint &op) {
  const int n = g.stationCount;
  if (const TwistTransfer t = transferRefused(d, n); t != TwistTransfer::Done) return {t, 0.0f};
  // The working angles stay and only the static ones move, so afterwards bladeAngle minus
  // bladeAngleRef equals the twist.
  for (int i = 1; i <= n; ++i) g.bladeAngleRef(i) = g.bladeAngle(i) - stationTwist(d, i);
  op.converged = false;
  return {TwistTransfer::Done, tipDeflectionDeg(g)};
}

const char *twistTransferRefusal(TwistTransfer t) {
  switch (t) {
    case TwistTransfer::DeflectionNotConverged:
      return "Deflection not converged: blade angles not changed";
    case TwistTransfer::TwistNotFinite:
      return "Structural twist not finite: blade angles not changed";
    case TwistTransfer::Done:
      break;
  }
  return "";
}

}  // namespace dravik
