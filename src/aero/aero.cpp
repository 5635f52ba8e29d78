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

void SECTCL(Context &ctx, float alpha, float w, float &cl, float &clAlpha, float &clW,
            bool &stalled) {
  (void)ctx, (void)alpha, (void)w;
  cl = clAlpha = clW = 0.0f;
  stalled = false;
}

void ALFUNC(Context &ctx, float cl, float w, float &alpha, float &alphaCl, float &alphaW,
            bool &stalled) {
  (void)ctx, (void)cl, (void)w;
  alpha = alphaCl = alphaW = 0.0f;
  stalled = false;
}

void SECTCD(Context &ctx, float alpha, float w, float re, float &cd, float &cdAlpha,
            float &cdW, float &cdRe) {
  (void)ctx, (void)alpha, (void)w, (void)re;
  cd = cdAlpha = cdW = cdRe = 0.0f;
}

void AEROMENU(Context &ctx) { ctx.s.commandUnmatched = false; }

}  // namespace dravik
