// The propeller and windmill charts of OPER PLOT 3, read back from their
// plot calls, against coefficients computed here from the thrust, power,
// rpm, speed, radius and density that OPER prints for each swept point.
#include "plot/rotor_chart.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "plot/page_reader.h"
#include "support/session.h"

namespace dravik {
namespace {

using testing::drawnNear;
using testing::exampleText;
using testing::kPi;
using testing::pageDefects;
using testing::ProgramRun;
using testing::ReadPage;
using testing::readPages;
using testing::ScratchDir;

// The number after the last `label` in a console output.
double printedAfter(const std::string &out, const std::string &label) {
  const size_t at = out.rfind(label);
  if (at == std::string::npos) return NAN;
  return std::stod(out.substr(at + label.size()));
}

// What OPER prints for one operating point, in SI units.
struct PrintedPoint {
  double thrust, power, rpm, speed, radius, rho;
};

PrintedPoint printedPoint(const std::string &out) {
  return {printedAfter(out, "thrust(N)  :"), printedAfter(out, "power(W)  :"),
          printedAfter(out, "rpm       :"),  printedAfter(out, "speed(m/s) :"),
          printedAfter(out, "radius(m)  :"), printedAfter(out, "rho(kg/m3) :")};
}

std::string advanceText(float lambda) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.9g", static_cast<double>(lambda));
  return buf;
}

// The advance ratios a sweep of `count` points from a to b solves.
std::vector<float> sweptRatios(float a, float b, int count) {
  std::vector<float> v;
  const float step = (b - a) / static_cast<float>(count - 1);
  for (int k = 0; k < count; ++k) v.push_back(a + static_cast<float>(k) * step);
  return v;
}

std::vector<std::string> pageTexts(const ReadPage &p) {
  std::vector<std::string> t;
  for (const auto &x : p.texts) t.push_back(x.text);
  return t;
}

bool hasText(const ReadPage &p, const std::string &want) {
  const auto t = pageTexts(p);
  return std::find(t.begin(), t.end(), want) != t.end();
}

float ySpan(const testing::ReadFrame &f) { return f.ys.ticks.back() - f.ys.ticks.front(); }

TEST(RotorChart, PropellerCoefficientsAgainstJOfTheSweptPoints) {
  ScratchDir dir;
  const std::string rotor = exampleText("propeller.arbi");
  ProgramRun run(rotor + "OPER\nNAME\nChart prop\nPLOT\n3\n5\n0.1\n0.3\n\nQUIT\n", true);
  ASSERT_EQ(run.status, 0);
  // The sweep page, then the chart.
  const auto pages = readPages(run.h.ctx->plot.calls);
  ASSERT_EQ(pages.size(), 2u);
  const ReadPage &chart = pages[1];
  ASSERT_EQ(chart.frames.size(), 2u);
  for (const char *want : {"Propeller chart", "J = V/(nD)", "CT = T/(ρn²D⁴)", "CP = P/(ρn³D⁵)", "η",
                           "Thrust and power coefficients", "Efficiency"})
    EXPECT_TRUE(hasText(chart, want)) << want;
  EXPECT_EQ(pageDefects(chart), std::vector<std::string>{});

  int propelling = 0, braking = 0;
  for (float lambda : sweptRatios(0.1f, 0.3f, 5)) {
    ProgramRun point(rotor + "OPER\nADVA\n" + advanceText(lambda) + "\n\nQUIT\n");
    const PrintedPoint q = printedPoint(point.output());
    SCOPED_TRACE("advance ratio " + advanceText(lambda));
    const double n = q.rpm / 60.0, d = 2.0 * q.radius;  // rev/s, diameter
    const double j = q.speed / (n * d);
    const double ct = q.thrust / (q.rho * n * n * std::pow(d, 4));
    const double cp = q.power / (q.rho * n * n * n * std::pow(d, 5));
    const double eta = q.thrust * q.speed / q.power;
    EXPECT_NEAR(j, kPi * lambda, 1e-3 * j);  // J = pi V/(Omega R)
    const float tolJ = static_cast<float>(1e-3 * j);
    EXPECT_TRUE(
        drawnNear(chart, chart.frames[0], static_cast<float>(j), static_cast<float>(ct), tolJ,
                  static_cast<float>(1e-3 * std::fabs(ct)) + 2e-3f * ySpan(chart.frames[0])))
        << "CT " << ct;
    EXPECT_TRUE(
        drawnNear(chart, chart.frames[0], static_cast<float>(j), static_cast<float>(cp), tolJ,
                  static_cast<float>(1e-3 * std::fabs(cp)) + 2e-3f * ySpan(chart.frames[0])))
        << "CP " << cp;
    // The efficiency where the propeller gives thrust for power; past
    // that (this sweep reaches the windmilling brake state, where OPER
    // prints T V / P above 1) the curve has no point at that J.
    if (q.thrust > 0.0 && q.power > 0.0) {
      ++propelling;
      EXPECT_TRUE(drawnNear(chart, chart.frames[1], static_cast<float>(j), static_cast<float>(eta),
                            tolJ, 1e-3f + 2e-3f * ySpan(chart.frames[1])))
          << "efficiency " << eta;
    } else {
      ++braking;
      EXPECT_FALSE(drawnNear(chart, chart.frames[1], static_cast<float>(j), 0.0f, tolJ, 1e9f));
    }
  }
  EXPECT_EQ(propelling, 3);
  EXPECT_EQ(braking, 2);
}

TEST(RotorChart, WindmillCoefficientsAgainstTipSpeedRatio) {
  ScratchDir dir;
  std::string design = exampleText("design_windmill.txt");
  design = design.substr(0, design.find("OPER"));  // the designed windmill
  ProgramRun run(design + "OPER\nPLOT\n3\n4\n0.12\n0.2\n\nQUIT\n", true);
  ASSERT_EQ(run.status, 0);
  const auto pages = readPages(run.h.ctx->plot.calls);
  ASSERT_EQ(pages.size(), 2u);
  const ReadPage &chart = pages[1];
  ASSERT_EQ(chart.frames.size(), 1u);
  for (const char *want :
       {"Windmill chart", "tip-speed ratio ΩR/V", "CP = P/(½ρV³πR²)", "CT = T/(½ρV²πR²)"})
    EXPECT_TRUE(hasText(chart, want)) << want;
  EXPECT_EQ(pageDefects(chart), std::vector<std::string>{});

  for (float lambda : sweptRatios(0.12f, 0.2f, 4)) {
    ProgramRun point(design + "OPER\nADVA\n" + advanceText(lambda) + "\n\nQUIT\n");
    const PrintedPoint q = printedPoint(point.output());
    SCOPED_TRACE("advance ratio " + advanceText(lambda));
    const double omega = q.rpm * kPi / 30.0;
    const double tsr = omega * q.radius / q.speed;
    const double area = kPi * q.radius * q.radius;
    // Power taken out of the wind and the drag on the rotor, positive.
    const double cp = -q.power / (0.5 * q.rho * std::pow(q.speed, 3) * area);
    const double ct = -q.thrust / (0.5 * q.rho * q.speed * q.speed * area);
    EXPECT_GT(cp, 0.0);
    EXPECT_LT(cp, 16.0 / 27.0);  // below the ideal limit
    const float span = ySpan(chart.frames[0]);
    EXPECT_TRUE(drawnNear(chart, chart.frames[0], static_cast<float>(tsr), static_cast<float>(cp),
                          static_cast<float>(1e-3 * tsr),
                          static_cast<float>(1e-3 * cp) + 2e-3f * span))
        << "CP " << cp;
    EXPECT_TRUE(drawnNear(chart, chart.frames[0], static_cast<float>(tsr), static_cast<float>(ct),
                          static_cast<float>(1e-3 * tsr),
                          static_cast<float>(1e-3 * ct) + 2e-3f * span))
        << "CT " << ct;
  }
}

// The curves carry the names of what they show: a sweep made up of points
// of known thrust, power, density, speed and radius gives, curve by curve,
// the coefficients of their definitions.
TEST(RotorChart, EachCurveShowsTheCoefficientItNames) {
  const double rho = 1.1, v = 40.0, radius = 1.2;
  struct Point {
    double rpm, thrust, power;  // propeller: T and P > 0; windmill: both < 0
  };
  const Point prop[] = {{3000.0, 900.0, 52000.0}, {2500.0, 600.0, 40000.0}};
  const Point mill[] = {{300.0, -2500.0, -30000.0}, {250.0, -2000.0, -26000.0}};
  for (bool windmill : {false, true}) {
    SCOPED_TRACE(windmill ? "windmill" : "propeller");
    const Point *pts = windmill ? mill : prop;
    SweepCurves sw;
    sw.count = 2;
    const double sign = windmill ? -1.0 : 1.0;
    for (int k = 1; k <= 2; ++k) {
      const Point &q = pts[k - 1];
      const double omega = q.rpm * kPi / 30.0;
      const double tc = q.thrust / (rho * v * v * radius * radius);
      const double pc = q.power / (rho * v * v * v * radius * radius);
      sw.advanceRatio(k) = static_cast<float>(v / (omega * radius));
      sw.thrust(k) = static_cast<float>(sign * 2.0 * tc / kPi);
      sw.power(k) = static_cast<float>(sign * 2.0 * pc / kPi);
      sw.efficiency(k) = static_cast<float>(windmill ? pc / tc : tc / pc);
    }
    const ChartPage page = rotorChart(sw, windmill, "named", 20.0f);
    EXPECT_EQ(page.name, "oper-chart");
    for (const ChartFrame &f : page.frames)
      for (const ChartCurve &c : f.curves) {
        ASSERT_EQ(c.x.size(), 2u) << c.name;
        for (size_t m = 0; m < 2; ++m) {
          // Windmill points run from the highest advance ratio, so that
          // the tip-speed ratio increases.
          const Point &q = pts[windmill ? 1 - m : m];
          const double n = q.rpm / 60.0, d = 2.0 * radius, area = kPi * radius * radius;
          const double x = windmill ? q.rpm * kPi / 30.0 * radius / v : v / (n * d);
          double y = NAN;
          if (c.name == "CT = T/(ρn²D⁴)") y = q.thrust / (rho * n * n * std::pow(d, 4));
          if (c.name == "CP = P/(ρn³D⁵)") y = q.power / (rho * std::pow(n, 3) * std::pow(d, 5));
          if (c.name == "η") y = q.thrust * v / q.power;
          if (c.name == "CP = P/(½ρV³πR²)") y = -q.power / (0.5 * rho * std::pow(v, 3) * area);
          if (c.name == "CT = T/(½ρV²πR²)") y = -q.thrust / (0.5 * rho * v * v * area);
          ASSERT_FALSE(std::isnan(y)) << "unexpected curve " << c.name;
          EXPECT_NEAR(c.x[m], x, 1e-5 * x) << c.name;
          EXPECT_NEAR(c.y[m], y, 1e-5 * std::fabs(y)) << c.name;
        }
      }
  }
}

// A propeller swept past zero thrust (and power) into windmilling: the
// efficiency is drawn only where thrust and power are both positive, so its
// frame keeps the scale of real efficiencies.
TEST(RotorChart, EfficiencyOnlyWhereThrustAndPowerArePositive) {
  SweepCurves sw;
  sw.count = 4;
  const float lambda[] = {0.2f, 0.3f, 0.4f, 0.5f};
  const float ct[] = {0.10f, 0.04f, -0.002f, -0.05f};  // 2 CT / pi
  const float cp[] = {0.15f, 0.06f, 0.0001f, -0.04f};  // 2 CP / pi
  for (int k = 1; k <= 4; ++k) {
    sw.advanceRatio(k) = lambda[k - 1];
    sw.thrust(k) = ct[k - 1];
    sw.power(k) = cp[k - 1];
    sw.efficiency(k) = ct[k - 1] / cp[k - 1];
  }
  const ChartPage page = rotorChart(sw, false, "", 20.0f);
  const ChartCurve &eta = page.frames.at(1).curves.at(0);
  ASSERT_EQ(eta.y.size(), 4u);
  EXPECT_NEAR(eta.y[0], 0.10f / 0.15f, 1e-6f);
  EXPECT_NEAR(eta.y[1], 0.04f / 0.06f, 1e-6f);
  EXPECT_TRUE(std::isnan(eta.y[2]));  // thrust gone: -20 would be no efficiency
  EXPECT_TRUE(std::isnan(eta.y[3]));
  const AxisRange a = chartYScale(page.frames[1]).range;
  EXPECT_EQ(a.lo, 0.0f);
  EXPECT_NEAR(a.hi, 0.8f, 1e-6f);
  // The coefficients themselves are drawn at every point, signs and all.
  const ChartCurve &thrust = page.frames.at(0).curves.at(0);
  EXPECT_LT(thrust.y[3], 0.0f);
  PlotLog log;
  log.record = true;
  PlotSettings ps;
  ps.plotSize = 8.0f;
  ps.plotHeightRatio = 0.6f;
  ps.plotCharSize = 0.014f;
  drawChart(log, ps, page);
  EXPECT_EQ(pageDefects(readPages(log.calls).at(0)), std::vector<std::string>{});
}

}  // namespace
}  // namespace dravik
