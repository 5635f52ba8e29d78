// Propeller and windmill charts.
#include "plot/rotor_chart.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "model/oper/rotor_coefficients.h"

namespace dravik {

namespace {

std::string chartSubtitle(std::string_view caseName, float tipAngleDeg) {
  char angle[64];
  std::snprintf(angle, sizeof angle, "tip blade angle %.2f deg", static_cast<double>(tipAngleDeg));
  std::string s(caseName);
  if (!s.empty()) s += ",  ";
  return s + angle;
}

}  // namespace

ChartPage rotorChart(const SweepCurves &sweep, bool windmill, std::string_view caseName,
                     float tipAngleDeg) {
  ChartPage p;
  p.name = "oper-chart";
  p.subtitle = chartSubtitle(caseName, tipAngleDeg);
  p.xWithZero = false;
  const int n = sweep.count;
  // The sweep keeps thrust and power as 2 C / pi, turned for a windmill.
  const float sign = windmill ? -1.0f : 1.0f;
  if (!windmill) {
    p.title = "Propeller chart";
    p.xQuantity = "J = V/(nD)";
    ChartCurve ct{"CT = T/(ρn²D⁴)", {}, {}}, cp{"CP = P/(ρn³D⁵)", {}, {}}, eta{"η", {}, {}};
    for (int k = 1; k <= n; ++k) {
      const float thrustCoef = sign * sweep.thrust(k) * kPi / 2.0f;
      const float powerCoef = sign * sweep.power(k) * kPi / 2.0f;
      const PropellerCoefficients c =
          propellerCoefficients(sweep.advanceRatio(k), thrustCoef, powerCoef);
      for (ChartCurve *curve : {&ct, &cp, &eta}) curve->x.push_back(c.j);
      ct.y.push_back(c.ct);
      cp.y.push_back(c.cp);
      // Past zero thrust or power the ratio is no efficiency (and near zero
      // power it runs off any scale): the curve leaves those points out.
      eta.y.push_back(c.ct > 0.0f && c.cp > 0.0f ? c.eta : std::nanf(""));
    }
    p.frames = {ChartFrame{"Thrust and power coefficients", "", true, 0, {ct, cp}},
                ChartFrame{"Efficiency", "", true, 0, {eta}}};
    return p;
  }
  p.title = "Windmill chart";
  p.xQuantity = "tip-speed ratio ΩR/V";
  ChartCurve cp{"CP = P/(½ρV³πR²)", {}, {}}, ct{"CT = T/(½ρV²πR²)", {}, {}};
  // Highest advance ratio first, so that the tip-speed ratio increases.
  for (int k = n; k >= 1; --k) {
    const float thrustCoef = sign * sweep.thrust(k) * kPi / 2.0f;
    const float powerCoef = sign * sweep.power(k) * kPi / 2.0f;
    const WindmillCoefficients c =
        windmillCoefficients(sweep.advanceRatio(k), thrustCoef, powerCoef);
    for (ChartCurve *curve : {&cp, &ct}) curve->x.push_back(c.tipSpeedRatio);
    cp.y.push_back(c.cp);
    ct.y.push_back(c.ct);
  }
  p.frames = {ChartFrame{"Power and thrust coefficients", "", true, 0, {cp, ct}}};
  return p;
}

void PLOTCHART(PlotLog &out, const PlotSettings &ps, const SweepCurves &sweep, bool windmill,
               std::string_view caseName, float tipAngleDeg) {
  drawChart(out, ps, rotorChart(sweep, windmill, caseName, tipAngleDeg));
}

}  // namespace dravik
