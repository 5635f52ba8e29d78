// Blade kinematics, Graded Momentum induction and far-wake stream tubes.
#include "oper/wake.h"

#include <algorithm>
#include <cmath>

namespace dravik {

void VELTRI(float a, float b, float c, float &wt, float &wtA, float &wtB, float &wa, float &waA,
            float &waB) {
  // The induced velocity is normal to the resultant: va (c + va) = b (a - b).
  const float d = 4.0f * (a - b) * b + c * c;
  if (d > 0.0f) {
    wt = a - b;
    wtA = 1.0f;
    wtB = -1.0f;
    const float s = std::sqrt(d);
    wa = 0.5f * c + 0.5f * s;
    waA = b / s;
    waB = (a - 2.0f * b) / s;
  } else {
    // Extreme swirl: hold the axial velocity at half the undisturbed value
    // and solve the normality condition for the tangential component.
    const float s = std::sqrt(a * a + c * c);
    wt = 0.5f * a + 0.5f * s;
    wtA = 0.5f * a / s + 0.5f;
    wtB = 0.0f;
    wa = 0.5f * c;
    waA = 0.0f;
    waB = 0.0f;
  }
}

void SLIPVEL(const Context &ctx, float x, float &ua, float &ut) {
  ua = 0.0f;
  ut = 0.0f;
  (void)ctx;
  (void)x;
}

void INDVEL(Context &ctx) {
  RotorState &s = ctx.s;
  const int n = s.stationCount;
  float acc[IX];
  for (int i = 0; i < n; ++i) acc[i] = 0.0f;
  // Column by column, so that each row still sums over j in ascending order.
  for (int j = 1; j <= n; ++j) {
    const float g = s.gam(j);
    const float *col = s.inducedTanGam.column(j);
    for (int i = 0; i < n; ++i) acc[i] = acc[i] + col[i] * g;
  }
  for (int i = 1; i <= n; ++i) s.inducedTan(i) = acc[i - 1];
}

void GMINFL(Context &ctx) {
  RotorState &s = ctx.s;
  const int n = s.stationCount;
  const float bl = s.bladeCountReal;
  const float pi = s.pi;
  for (int j = 1; j <= n; ++j)
    for (int i = 1; i <= n; ++i) s.inducedTanGam(i, j) = 0.0f;

  if (s.ductOn) {
    // A duct wall carries the tip load: no tip loss.
    for (int i = 1; i <= n; ++i) {
      s.inducedTanGam(i, i) = bl / (4.0f * pi * s.stationRadius(i));
      s.inducedTanAdw(i) = 0.0f;
    }
  } else {
    // Prandtl's tip-loss factor on the helix of the far wake.
    const float lw = s.wakeAdvanceRatio;
    const float sw = std::sqrt(1.0f + 1.0f / (lw * lw));
    const float swAdw = (0.5f / sw) * (-2.0f / (lw * lw * lw));
    for (int i = 1; i <= n; ++i) {
      const float x = s.stationRadius(i);
      const float outer = 1.0f - x / s.tipRadiusRatio;
      const float f = std::min(20.0f, 0.5f * bl * outer * sw);
      const float e = std::exp(-f);
      const float eAdw = -outer * bl * e * 0.5f * swAdw;
      const float q = std::sqrt(1.0f - e * e);
      const float qAdw = (0.5f / q) * (-2.0f * e * eAdw);
      const float tipLoss = (2.0f / pi) * std::atan2(q, e);
      const float tipLossAdw = (2.0f / pi) * (e * qAdw - q * eAdw) / (e * e + q * q);
      s.inducedTanGam(i, i) = bl / (4.0f * pi * x * tipLoss);
      s.inducedTanAdw(i) = s.inducedTanGam(i, i) * s.gam(i) * (-tipLossAdw / tipLoss);
    }
  }
  s.influenceKind = 1;
}

void SETXW(Context &ctx) { (void)ctx; }

}  // namespace dravik
