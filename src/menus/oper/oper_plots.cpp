// The OPER plots.
#include "menus/oper/oper_plots.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "menus/oper/oper.h"
#include "menus/prompts.h"
#include "model/oper/cases.h"
#include "model/oper/driver.h"
#include "model/oper/sweep.h"
#include "model/oper/wake.h"
#include "plot/design_page.h"
#include "plot/oper_pages.h"
#include "plot/rotor_chart.h"

namespace dravik {

namespace {

// Spanwise distributions of the current solution: section lift coefficient,
// circulation scaled by the optimum-rotor value B Gamma / (4 pi lambda (K-1))
// and the local efficiency (far-wake Froude efficiency times profile
// efficiency). Updates the wake pitch factor K from the circulation sums.
SpanCurves distributions(Context &ctx) {
  RotorState &s = ctx.s;
  s.op.wakePitchFactor = s.coef.pitchSumNum / s.coef.pitchSumDen;
  const float lam = s.op.advanceRatio;
  const float kMinus1 = s.op.wakePitchFactor - 1.0f;
  // An unloaded rotor (K = 1) has no optimum circulation to compare with.
  const float circScale =
      kMinus1 != 0.0f ? s.geometry.bladeCountReal / (4.0f * kPi * lam * kMinus1) : 0.0f;
  SpanCurves c;
  for (int i = 1; i <= s.geometry.stationCount; ++i) {
    c.r.push_back(s.geometry.stationRadius(i));
    c.cl.push_back(s.solution.sectionCl(i));
    c.circ.push_back(s.solution.gam(i) * circScale);
    c.eff.push_back(wakeInducedEfficiency(s.geometry, s.op, s.external, s.solution, i) *
                    s.solution.profileEfficiency(i));
  }
  return c;
}

// Tip blade angle in degrees.
float tipAngleDeg(const RotorState &s) {
  return degrees(s.geometry.bladeAngle(s.geometry.stationCount));
}

}  // namespace

BladeView askBladeView(Context &ctx) {
  std::string view;
  do {
    READCMD(ctx, "Axial, Lateral, or Untwisted view ?^", view);
  } while (view != "A   " && view != "L   " && view != "U   ");
  return view == "A   "   ? BladeView::Axial
         : view == "L   " ? BladeView::Lateral
                          : BladeView::Untwisted;
}

void PLOTGEOM(Context &ctx) {
  RotorState &s = ctx.s;
  const BladeView v = askBladeView(ctx);

  // Leading- and trailing-edge ordinates seen in the chosen view.
  BladeOutline blade;
  blade.view = v;
  blade.bladeCount = s.geometry.bladeCount;
  for (int i = 1; i <= s.geometry.stationCount; ++i) {
    float le, te;
    bladeEdges(s.geometry, v, i, le, te);
    blade.r.push_back(s.geometry.stationRadius(i));
    blade.le.push_back(le);
    blade.te.push_back(te);
  }
  drawGeometryPage(ctx.plot, ctx.plotSettings, s.report.caseName.view(), blade);
}

void PLOTDIST(Context &ctx) {
  RotorState &s = ctx.s;
  const SpanCurves curves = distributions(ctx);
  PointFigures p;
  p.advanceRatio = s.op.advanceRatio;
  p.tipAngleDeg = tipAngleDeg(s);
  p.thrust = 2.0f * s.coef.thrustCoef / kPi;
  p.power = 2.0f * s.coef.powerCoef / kPi;
  p.efficiency = s.coef.thrustCoef / s.coef.powerCoef;
  p.idealEfficiency = s.coef.thrustInv / s.coef.powerInv;
  drawDistributionPage(ctx.plot, ctx.plotSettings, s.report.caseName.view(), curves, p);
}

void PLOTCASE(Context &ctx) {
  RotorState &s = ctx.s;
  // Every case is solved first, so that the frames can be scaled to hold
  // all their curves.
  std::vector<CaseCurves> cases;
  for (int k = 1; k <= s.cases.caseCount; ++k) {
    // Replay the case: its flight condition and fluid, its tip angle.
    selectCase(ctx.s, k, ctx.sink);
    s.op.converged = false;
    OPDRIVE(ctx, Prescribed::AdvanceRatio, Held::BladeAngle);
    if (!s.op.converged) continue;  // a case that finds no solution draws nothing
    CaseCurves c;
    c.number = k;
    c.curves = distributions(ctx);
    c.advanceRatio = s.op.advanceRatio;
    c.tipAngleDeg = tipAngleDeg(s);
    c.speed = s.op.flightSpeed;
    c.altitudeKm = s.fluid.altitudeKm;
    c.thrust = 2.0f * s.coef.thrustCoef / kPi;
    c.efficiency = s.coef.thrustCoef / s.coef.powerCoef;
    cases.push_back(std::move(c));
  }
  drawCasesPage(ctx.plot, ctx.plotSettings, s.report.caseName.view(), cases);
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
  // Each end is an advance ratio or an rpm by the number typed.
  const auto toAdvance = [&s](float v) {
    return AdvanceOrRpm::typed(v).advanceRatioAt(s.op.flightSpeed, s.geometry.tipRadius);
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
  SweepFigures fig;
  fig.windmill = s.section.aeroReflected;
  fig.tipAngleDeg = tipAngleDeg(s);
  for (int k = 1; k <= sweep.count; ++k) {
    fig.advanceRatio.push_back(sweep.advanceRatio(k));
    fig.thrust.push_back(sweep.thrust(k));
    fig.power.push_back(sweep.power(k));
    fig.efficiency.push_back(sweep.efficiency(k));
  }
  drawSweepPage(ctx.plot, ctx.plotSettings, s.report.caseName.view(), fig);
  // The same points as the chart users compare with test data.
  PLOTCHART(ctx.plot, ctx.plotSettings, sweep, s.section.aeroReflected, s.report.caseName.trimmed(),
            tipAngleDeg(s));

  // The operating point from before the sweep.
  s.op.advanceRatio = lam0;
  OPDRIVE(ctx, Prescribed::AdvanceRatio, Held::BladeAngle);
}

void PLOTSLIP(Context &ctx) {
  const RotorState &s = ctx.s;
  const int n = s.external.slipProfileCount;
  if (n < 2) return;
  SlipProfiles p;
  for (int k = 1; k <= n; ++k) {
    p.r.push_back(s.external.slipRadius(k) / s.geometry.tipRadius);
    p.axial.push_back(s.external.slipAxialVel(k) / s.op.flightSpeed);
    p.tangential.push_back(s.external.slipTanVel(k) / s.op.flightSpeed);
  }
  drawSlipstreamPage(ctx.plot, ctx.plotSettings, s.report.caseName.view(), p);
}

}  // namespace dravik
