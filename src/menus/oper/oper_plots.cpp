// The OPER plots.
#include "menus/oper/oper_plots.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "menus/oper/oper.h"
#include "menus/prompts.h"
#include "model/oper/cases.h"
#include "model/oper/driver.h"
#include "model/oper/sweep.h"
#include "model/oper/wake.h"
#include "plot/libplot.h"
#include "plot/plot.h"

namespace dravik {

namespace {

constexpr int kMaxSpokes = 360;  // blade lines of the axial hub view

using Column = FArray<float, 1, IX>;

// Spanwise distributions of the current solution: section lift coefficient,
// circulation scaled by the optimum-rotor value B Gamma / (4 pi lambda (K-1))
// and the local efficiency (far-wake Froude efficiency times profile
// efficiency). Updates the wake pitch factor K from the circulation sums.
void distributions(Context &ctx, Column &cl, Column &circ, Column &eff) {
  RotorState &s = ctx.s;
  s.op.wakePitchFactor = s.coef.pitchSumNum / s.coef.pitchSumDen;
  const float lam = s.op.advanceRatio;
  const float kMinus1 = s.op.wakePitchFactor - 1.0f;
  // An unloaded rotor (K = 1) has no optimum circulation to compare with.
  const float circScale = kMinus1 != 0.0f ? s.geometry.bladeCountReal / (4.0f * kPi * lam * kMinus1) : 0.0f;
  for (int i = 1; i <= s.geometry.stationCount; ++i) {
    cl(i) = s.solution.sectionCl(i);
    circ(i) = s.solution.gam(i) * circScale;
    eff(i) = wakeInducedEfficiency(s.geometry, s.op, s.external, s.solution, i) * s.solution.profileEfficiency(i);
  }
}

// Start of a page named `name`: origin at (x0, y0), page scale `scale`, the
// frame pen.
void beginPage(Context &ctx, std::string_view name, float x0, float y0, float scale) {
  plotPageName(ctx, name);
  PLBEGIN(ctx, 0, ctx.plotSettings.hardcopyState, ctx.plotSettings.plotDevice);
  PLMOVE(ctx, x0, y0, -3);
  PLSCALE(ctx, scale);
  PLPEN(ctx, 2);
}

// End of every page.
void endPage(Context &ctx) {
  PLDONE(ctx);
  PLMOVE(ctx, 0.0f, 0.0f, -999);
}

// r/R axis from 0 to 1 with a tick every 0.2, labelled "R/R" and "TIP".
void radiusAxis(Context &ctx, float y0, float ch) {
  PLXAXIS(ctx, 0.0f, y0, 1.0f, 0.2f, 0.0f, 0.2f, ch, 1);
  PLTEXT(ctx, 0.45f, y0 - 4.5f * ch, 1.2f * ch, "R/R", 0.0f, 3);
  PLTEXT(ctx, 1.0f - 1.5f * ch, y0 - 4.5f * ch, ch, "TIP", 0.0f, 3);
}

// Label at the tip end of a curve.
void curveLabel(Context &ctx, const Column &y, int n, float yoff, float yscale, float ch,
                std::string_view text) {
  if (n < 1) return;
  PLTEXT(ctx, 1.0f + ch, (y(n) - yoff) * yscale, ch, text, 0.0f, static_cast<int>(text.size()));
}

// Rounded top of the lift-coefficient axis: a multiple of 0.5 covering clMax.
float clAxisTop(const RotorState &s) { return 0.5f * std::max(1.0f, std::ceil(s.section.clMax / 0.5f)); }

}  // namespace

void PLOTGEOM(Context &ctx) {
  RotorState &s = ctx.s;
  std::string view;
  do {
    READCMD(ctx, "Axial, Lateral, or Untwisted view ?^", view);
  } while (view != "A   " && view != "L   " && view != "U   ");

  // Leading- and trailing-edge ordinates seen in the chosen view.
  const int n = s.geometry.stationCount;
  Column le, te;
  for (int i = 1; i <= n; ++i) {
    float f = 1.0f;
    if (view == "A   ") f = std::cos(s.geometry.bladeAngle(i));
    if (view == "L   ") f = std::sin(s.geometry.bladeAngle(i));
    le(i) = s.geometry.pitchAxis * s.geometry.chord(i) * f;
    te(i) = (s.geometry.pitchAxis - 1.0f) * s.geometry.chord(i) * f;
  }

  plotPageName(ctx, "blade-geometry");
  PLBEGIN(ctx, 0, ctx.plotSettings.hardcopyState, ctx.plotSettings.plotDevice);
  PLSCALE(ctx, ctx.plotSettings.plotSize);
  PLMOVE(ctx, 0.05f, 0.3f, -3);
  PLBREAK(ctx);
  PLMOVE(ctx, 0.0f, 0.0f, 3);
  PLMOVE(ctx, 1.0f, 0.0f, 2);
  PLMOVE(ctx, 0.0f, -0.2f, 3);
  PLMOVE(ctx, 0.0f, 0.1f, 2);
  if (view == "A   " && s.geometry.bladeCount >= 2) {
    // Beyond a few hundred blades the spokes fill the hub disc; drawing
    // every one of a huge blade count would keep the plot busy for minutes.
    const int spokes = std::min(s.geometry.bladeCount, kMaxSpokes);
    for (int k = 2; k <= spokes; ++k) {
      const float angle = 2.0f * kPi * static_cast<float>(k - 1) / static_cast<float>(spokes);
      PLMOVE(ctx, 0.0f, 0.0f, 3);
      PLMOVE(ctx, 0.1f * std::cos(angle), 0.1f * std::sin(angle), 2);
    }
  }
  for (int k = 0; k <= 5; ++k) {
    const float r = 0.2f * static_cast<float>(k);
    PLMOVE(ctx, r, -0.005f, 3);
    PLMOVE(ctx, r, 0.005f, 2);
  }
  PLCURVE(ctx, n, s.geometry.stationRadius.at(1), le.at(1), 0.0f, 1.0f, 0.0f, 1.0f);
  PLCURVE(ctx, n, s.geometry.stationRadius.at(1), te.at(1), 0.0f, 1.0f, 0.0f, 1.0f);
  endPage(ctx);
}

void PLOTDIST(Context &ctx) {
  RotorState &s = ctx.s;
  const int n = s.geometry.stationCount;
  Column cl, circ, eff;
  distributions(ctx, cl, circ, eff);

  const float ch = ctx.plotSettings.plotCharSize;
  const float h = ctx.plotSettings.plotHeightRatio;
  // CL on the left axis, circulation and efficiency (both about 0..1) on
  // the right.
  const float clTop = clAxisTop(s);
  const float clScale = h / clTop;

  beginPage(ctx, "oper-distribution", 1.0f, 0.5f, ctx.plotSettings.plotSize);
  radiusAxis(ctx, 0.0f, ch);
  PLYAXIS(ctx, 0.0f, 0.0f, h, 0.1f * h, 0.0f, 0.1f * clTop, ch, 2);
  PLTEXT(ctx, -5.0f * ch, h - 0.5f * ch, 1.2f * ch, "CL", 0.0f, 2);
  PLYAXIS(ctx, 1.0f, 0.0f, h, 0.1f * h, 0.0f, 0.1f, ch, 1);
  PLPEN(ctx, 4);
  PLTEXT(ctx, 0.0f, h + 8.0f * ch, 1.2f * ch, s.report.caseName.view().substr(0, 31), 0.0f, 31);
  PLPEN(ctx, 3);
  const float y1 = h + 5.0f * ch;
  const float y2 = h + 3.0f * ch;
  const float y3 = h + 1.0f * ch;
  legendItem(ctx, 0.0f, y1, ch, "V/hR = ", s.op.advanceRatio, 4);
  legendItem(ctx, 0.3f, y1, ch, "      BTIP = ", s.geometry.bladeAngle(n) * 180.0f / kPi, 3);
  legendItem(ctx, 0.0f, y2, ch, "TC   = ", 2.0f * s.coef.thrustCoef / kPi, 4);
  legendItem(ctx, 0.3f, y2, ch, "      PC   = ", 2.0f * s.coef.powerCoef / kPi, 4);
  legendItem(ctx, 0.0f, y3, ch, "m    = ", s.coef.thrustCoef / s.coef.powerCoef, 4);
  legendItem(ctx, 0.3f, y3, ch, "   IDEAL m = ", s.coef.thrustInv / s.coef.powerInv, 4);
  PLBREAK(ctx);

  PLCURVE(ctx, n, s.geometry.stationRadius.at(1), cl.at(1), 0.0f, 1.0f, 0.0f, clScale);
  curveLabel(ctx, cl, n, 0.0f, clScale, ch, "CL");
  PLCURVE(ctx, n, s.geometry.stationRadius.at(1), circ.at(1), 0.0f, 1.0f, 0.0f, h);
  curveLabel(ctx, circ, n, 0.0f, h, ch, "G");
  PLCURVE(ctx, n, s.geometry.stationRadius.at(1), eff.at(1), 0.0f, 1.0f, 0.0f, h);
  curveLabel(ctx, eff, n, 0.0f, h, ch, "m");
  endPage(ctx);
}

void PLOTCASE(Context &ctx) {
  RotorState &s = ctx.s;
  const int n = s.geometry.stationCount;
  const float ch = ctx.plotSettings.plotCharSize / 0.6f;
  // Three frames one above the other: local efficiency at the bottom,
  // circulation in the middle, CL at the top.
  const float fh = 0.5f * ctx.plotSettings.plotHeightRatio;  // frame height
  const float gap = 0.1f;
  const float yEff = 0.0f;
  const float yCirc = fh + gap;
  const float yCl = 2.0f * (fh + gap);
  const float clLo = std::min(0.0f, std::floor(s.section.clMin / 0.5f) * 0.5f);
  const float clHi = clAxisTop(s);
  const float clScale = fh / (clHi - clLo);

  beginPage(ctx, "oper-cases", 1.0f, 0.7f, 0.6f * ctx.plotSettings.plotSize);
  radiusAxis(ctx, yEff, ch);
  PLYAXIS(ctx, 0.0f, yEff, fh, 0.2f * fh, 0.0f, 0.2f, ch, 1);
  PLTEXT(ctx, -5.0f * ch, yEff + fh - 0.5f * ch, 1.2f * ch, "m", 0.0f, 1);
  radiusAxis(ctx, yCirc, ch);
  PLYAXIS(ctx, 0.0f, yCirc, fh, 0.2f * fh, 0.0f, 0.2f, ch, 1);
  PLTEXT(ctx, -5.0f * ch, yCirc + fh - 0.5f * ch, 1.2f * ch, "G", 0.0f, 1);
  radiusAxis(ctx, yCl, ch);
  PLYAXIS(ctx, 0.0f, yCl, fh, 0.5f * clScale, clLo, 0.5f, ch, 1);
  PLTEXT(ctx, -5.0f * ch, yCl + fh - 0.5f * ch, 1.2f * ch, "CL", 0.0f, 2);
  PLPEN(ctx, 4);
  // The table of cases sits above the frames, one row per case below its
  // heading, so that it never runs into the top frame.
  const float yHead = yCl + fh + (3.0f + 1.5f * static_cast<float>(s.cases.caseCount)) * ch;
  PLTEXT(ctx, 0.0f, yHead + 3.0f * ch, 1.2f * ch, s.report.caseName.view().substr(0, 31), 0.0f, 31);
  PLPEN(ctx, 3);
  PLTEXT(ctx, 0.0f, yHead, ch, "      V/hR    BTIP    V      ALT     TC      m", 0.0f, 46);
  PLBREAK(ctx);

  Column cl, circ, eff;
  for (int k = 1; k <= s.cases.caseCount; ++k) {
    // Replay the case: its flight condition and fluid, its tip angle.
    selectCase(ctx.s, k, ctx.sink);
    s.op.converged = false;
    OPDRIVE(ctx, Prescribed::AdvanceRatio, Held::BladeAngle);
    if (!s.op.converged) continue;  // a case that finds no solution draws nothing

    distributions(ctx, cl, circ, eff);
    PLCURVE(ctx, n, s.geometry.stationRadius.at(1), cl.at(1), 0.0f, 1.0f, clLo - yCl / clScale, clScale);
    PLCURVE(ctx, n, s.geometry.stationRadius.at(1), circ.at(1), 0.0f, 1.0f, -yCirc / fh, fh);
    PLCURVE(ctx, n, s.geometry.stationRadius.at(1), eff.at(1), 0.0f, 1.0f, -yEff / fh, fh);

    const float y = yHead - 1.5f * ch * static_cast<float>(k);
    PLNUMBER(ctx, 0.0f, y, ch, static_cast<float>(k), 0.0f, -1);
    PLNUMBER(ctx, 4.0f * ch, y, ch, s.op.advanceRatio, 0.0f, 4);
    PLNUMBER(ctx, 12.0f * ch, y, ch, s.geometry.bladeAngle(n) * 180.0f / kPi, 0.0f, 2);
    PLNUMBER(ctx, 19.0f * ch, y, ch, s.op.flightSpeed, 0.0f, 2);
    PLNUMBER(ctx, 26.0f * ch, y, ch, s.fluid.altitudeKm, 0.0f, 2);
    PLNUMBER(ctx, 33.0f * ch, y, ch, 2.0f * s.coef.thrustCoef / kPi, 0.0f, 4);
    PLNUMBER(ctx, 41.0f * ch, y, ch, s.coef.thrustCoef / s.coef.powerCoef, 0.0f, 3);
  }
  endPage(ctx);
}

void PLOTSWEP(Context &ctx) {
  RotorState &s = ctx.s;
  int32_t count = 0;
  for (;;) {
    READINT(ctx, "Enter number of operating points^", count);
    if (count <= kSweepMax) break;
    ctx.con.list({"Maximum is ", int32_t{kSweepMax}});
  }
  float a = 0.0f;
  float b = 0.0f;
  READREAL(ctx, "smallest advance ratio OR rpm^", a);
  READREAL(ctx, " largest advance ratio OR rpm^", b);

  // The sweep needs two distinct positive ends and two points at least: its
  // step and abscissa scale divide by N - 1 and by b - a.
  if (count < 2) {
    ctx.con.list({"At least 2 operating points are needed"});
    return;
  }
  if (!(a > 0.0f) || !(b > 0.0f)) {
    ctx.con.list({"Advance ratios and rpm must be positive"});
    return;
  }
  // A value above 5 is an rpm.
  const auto toAdvance = [&s](float v) {
    return v > 5.0f ? s.op.flightSpeed / (v * kPi / 30.0f * s.geometry.tipRadius) : v;
  };
  a = toAdvance(a);
  b = toAdvance(b);
  if (a > b) std::swap(a, b);
  if (a == b) {
    ctx.con.list({"Smallest and largest values must differ"});
    return;
  }

  if (s.cases.caseCount > 0) {
    READYN(ctx, "Overwrite case accumulator with operating points ?^", ctx.session.answerYes);
    if (ctx.session.answerYes) s.cases.caseCount = 0;
  }
  if (!s.fluid.altitudeKnown) {
    READREAL(ctx, "Enter altitude (km) for case accumulator^", s.fluid.altitudeKm);
    s.fluid.altitudeKnown = true;
  }

  const float lam0 = s.op.advanceRatio;
  ctx.con.list({"Calculating operating points..."});
  struct Driver : PointSolver {
    Context &ctx;
    explicit Driver(Context &c) : ctx(c) {}
    void solveAtAdvanceRatio() override {
      OPDRIVE(ctx, Prescribed::AdvanceRatio, Held::BladeAngle);
    }
  } driver(ctx);
  SweepCurves sweep;
  sweepAdvanceRatio(s, a, b, count, driver, ctx.sink, sweep);
  if (sweep.count < 2) {
    ctx.con.list({"Fewer than 2 operating points solved: nothing to plot"});
    s.op.advanceRatio = lam0;
    OPDRIVE(ctx, Prescribed::AdvanceRatio, Held::BladeAngle);
    return;
  }
  count = sweep.count;
  const SweepColumn &lam = sweep.advanceRatio, &ct = sweep.thrust, &cp = sweep.power,
                    &eta = sweep.efficiency;
  SweepColumn x;
  for (int k = 1; k <= count; ++k) x(k) = (lam(k) - a) * 0.8f / (b - a) + 0.1f;

  // Page: advance ratio across (a at 0.1, b at 0.9 of the width), the
  // thrust and power coefficients on the power coefficient's round scale,
  // the efficiency from 0 to 1.
  const float ch = ctx.plotSettings.plotCharSize;
  const float h = ctx.plotSettings.plotHeightRatio;
  float lamScale, lamDigit, cpScale, cpDigit;
  PLRANGE(count, lam.at(1), 0.0f, lamScale, lamDigit);
  const int lamDecimals = std::clamp(static_cast<int>(std::lround(std::log10(lamScale))) + 2, 1, 4);
  beginPage(ctx, "oper-sweep", 0.8f, 0.8f, ctx.plotSettings.plotSize);
  PLXAXIS(ctx, 0.1f, 0.0f, 0.8f, 0.2f, a, 0.25f * (b - a), ch, lamDecimals);
  PLTEXT(ctx, 0.45f, -4.5f * ch, 1.2f * ch, "V/hR", 0.0f, 4);
  PLRANGE(count, cp.at(1), 0.0f, cpScale, cpDigit);
  const float yScale = h * cpScale;  // plot units per unit coefficient
  PLYAXIS(ctx, 0.0f, 0.0f, h, 0.1f * h, 0.0f, 0.1f / cpScale, ch, 3);
  PLTEXT(ctx, -6.0f * ch, h - 0.5f * ch, 1.2f * ch, "P", 0.0f, 1);
  PLTEXT(ctx, -7.0f * ch, h - 0.5f * ch, 1.2f * ch, "C", 0.0f, 1);
  PLTEXT(ctx, -6.0f * ch, h - 2.5f * ch, 1.2f * ch, "T", 0.0f, 1);
  PLTEXT(ctx, -7.0f * ch, h - 2.5f * ch, 1.2f * ch, "C", 0.0f, 1);
  PLYAXIS(ctx, 1.0f, 0.0f, h, 0.1f * h, 0.0f, 0.1f, ch, 1);
  PLTEXT(ctx, 1.0f + 2.0f * ch, h - 0.5f * ch, 1.2f * ch, "m", 0.0f, 1);
  PLPEN(ctx, 4);
  PLTEXT(ctx, 0.0f, h + 4.0f * ch, 1.2f * ch, s.report.caseName.view(), 0.0f, 32);
  PLPEN(ctx, 3);
  legendItem(ctx, 0.0f, h + 2.0f * ch, ch, "BTIP = ", s.geometry.bladeAngle(s.geometry.stationCount) * 180.0f / kPi,
             3);
  PLBREAK(ctx);
  PLCURVE(ctx, count, x.at(1), ct.at(1), 0.0f, 1.0f, 0.0f, yScale);
  PLCURVE(ctx, count, x.at(1), cp.at(1), 0.0f, 1.0f, 0.0f, yScale);
  PLCURVE(ctx, count, x.at(1), eta.at(1), 0.0f, 1.0f, 0.0f, h);
  endPage(ctx);

  // The operating point from before the sweep.
  s.op.advanceRatio = lam0;
  OPDRIVE(ctx, Prescribed::AdvanceRatio, Held::BladeAngle);
}

void PLOTSLIP(Context &ctx) {
  RotorState &s = ctx.s;
  const int n = s.external.slipProfileCount;
  if (n < 2) return;
  FArray<float, 1, SLIPX> r, ua, ut;
  for (int k = 1; k <= n; ++k) {
    r(k) = s.external.slipRadius(k) / s.geometry.tipRadius;
    ua(k) = s.external.slipAxialVel(k) / s.op.flightSpeed;
    ut(k) = s.external.slipTanVel(k) / s.op.flightSpeed;
  }
  // One round scale for both velocity profiles.
  float scaleA, digitA, scaleT, digitT;
  PLRANGE(n, ua.at(1), 0.0f, scaleA, digitA);
  PLRANGE(n, ut.at(1), 0.0f, scaleT, digitT);
  const float vScale = std::min(scaleA, scaleT);
  const float ch = ctx.plotSettings.plotCharSize;
  const float h = ctx.plotSettings.plotHeightRatio;

  beginPage(ctx, "oper-slipstream", 1.0f, 0.5f, ctx.plotSettings.plotSize);
  radiusAxis(ctx, 0.0f, ch);
  PLYAXIS(ctx, 0.0f, 0.0f, h, 0.1f * h, 0.0f, 0.1f / vScale, ch, 3);
  PLPEN(ctx, 4);
  PLTEXT(ctx, 0.0f, h + 3.0f * ch, 1.2f * ch, s.report.caseName.view(), 0.0f, 32);
  PLBREAK(ctx);
  PLPEN(ctx, 3);
  PLCURVE(ctx, n, r.at(1), ua.at(1), 0.0f, 1.0f, 0.0f, h * vScale);
  PLTEXT(ctx, r(n) + ch, ua(n) * h * vScale, ch, "V  /V", 0.0f, 5);
  PLTEXT(ctx, r(n) + 2.0f * ch, ua(n) * h * vScale - 0.5f * ch, 0.7f * ch, "AXI", 0.0f, 3);
  PLCURVE(ctx, n, r.at(1), ut.at(1), 0.0f, 1.0f, 0.0f, h * vScale);
  PLTEXT(ctx, r(n) + ch, ut(n) * h * vScale, ch, "V  /V", 0.0f, 5);
  PLTEXT(ctx, r(n) + 2.0f * ch, ut(n) * h * vScale - 0.5f * ch, 0.7f * ch, "TAN", 0.0f, 3);
  endPage(ctx);
}

}  // namespace dravik
