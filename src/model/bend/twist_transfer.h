// The elastic twist of a structural solution carried onto the blade angles:
// the working angles set to the static ones plus the twist (DEFL), or the
// static angles set to the working ones less the twist (SETS). Only the
// twist of a converged deflection, finite at every station, is carried
// over; otherwise the blade keeps its angles.
#pragma once

#include "model/state.h"

namespace dravik {

enum class TwistTransfer {
  Done,
  DeflectionNotConverged,  // the last EVAL ran out of iterations
  TwistNotFinite,          // some station's elastic twist is not a number
};

// The outcome and the tip angle deflection (working less static angle at
// the last station, degrees) after the transfer.
struct TwistTransferResult {
  TwistTransfer status = TwistTransfer::Done;
  float tipDeg = 0.0f;
};

// DEFL: bladeAngle(i) = bladeAngleRef(i) + elastic twist of station i.
TwistTransferResult SETWORK(const StructuralData &d, RotorGeometry &g, OperatingPoint &op);

// SETS: bladeAngleRef(i) = bladeAngle(i) - elastic twist of station i.
TwistTransferResult SETSTAT(const StructuralData &d, RotorGeometry &g, OperatingPoint &op);

// The console's words for a transfer refused (empty for Done).
const char *twistTransferRefusal(TwistTransfer t);

}  // namespace dravik
