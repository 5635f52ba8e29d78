// The OPER plots.
#include "plot/plot2.h"

#include <cmath>
#include <string>

#include "oper/driver.h"
#include "oper/wake.h"
#include "plot/libplot.h"
#include "shell/dravik.h"
#include "shell/utils.h"

namespace dravik {

namespace {

using Column = FArray<float, 1, IX>;

// Spanwise distributions of the current solution: section lift coefficient,
// circulation scaled by the optimum-rotor value B Gamma / (4 pi lambda (K-1))
// and the local efficiency (far-wake Froude efficiency times profile
// efficiency). Updates the wake pitch factor K from the circulation sums.
void distributions(Context &ctx, Column &cl, Column &circ, Column &eff) {
  RotorState &s = ctx.s;
  s.wakePitchFactor = s.pitchSumNum / s.pitchSumDen;
  const float lam = s.advanceRatio;
  const float kMinus1 = s.wakePitchFactor - 1.0f;
  const float circScale = kMinus1 != 0.0f ? s.bladeCountReal / (4.0f * s.pi * lam * kMinus1) : 0.0f;
  for (int i = 1; i <= s.stationCount; ++i) {
    cl(i) = s.sectionCl(i);
    circ(i) = s.gam(i) * circScale;
    float ua = 0.0f;
    float ut = 0.0f;
    SLIPVEL(ctx, s.stationRadius(i), ua, ut);
    const float xw = s.wakeRadius(i);
    float wt, wtA, wtB, wa, waA, waB;
    VELTRI(xw / lam - ut, s.wakeInducedTan(i), 1.0f + ua, wt, wtA, wtB, wa, waA, waB);
    eff(i) = wt / (wa * xw / lam) * s.profileEfficiency(i);
  }
}

}  // namespace

void PLOTGEOM(Context &ctx) { (void)ctx; }

void PLOTDIST(Context &ctx) {
  Column cl, circ, eff;
  distributions(ctx, cl, circ, eff);
}

void PLOTCASE(Context &ctx) { (void)ctx; }

void PLOTSWEP(Context &ctx) { (void)ctx; }

void PLOTSLIP(Context &ctx) { (void)ctx; }

}  // namespace dravik
