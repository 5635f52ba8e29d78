// Airfoil section model and the AERO menu.
#include "aero/aero.h"

namespace dravik {

void SETSTALL(Context &ctx) {
  RotorState &s = ctx.s;
  s.alphaStallWidth = 2.0f * s.clStallDelta / s.liftSlope;
  s.alphaClMinLo = s.clMin / s.liftSlope + s.alphaZeroLift - s.alphaStallWidth / 2.0f;
  s.alphaClMinHi = s.clMin / s.liftSlope + s.alphaZeroLift + s.alphaStallWidth / 2.0f;
  s.alphaClMaxLo = s.clMax / s.liftSlope + s.alphaZeroLift - s.alphaStallWidth / 2.0f;
  s.alphaClMaxHi = s.clMax / s.liftSlope + s.alphaZeroLift + s.alphaStallWidth / 2.0f;
}

void AEROMENU(Context &ctx) { ctx.s.commandUnmatched = false; }

}  // namespace dravik
