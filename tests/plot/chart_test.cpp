// Chart pages: round axes, axis titles, and a drawn page read back from
// its plot calls: each data point where the tick numbers put its value,
// and no text over text or line through text.
#include "plot/chart.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "plot/axes.h"
#include "plot/page_reader.h"

namespace dravik {
namespace {

using testing::drawnNear;
using testing::pageDefects;
using testing::readPages;
using testing::roundTicks;

// ---- Scales ----

struct ScaleCase {
  float dmin, dmax;
  bool withZero;
  int maxSteps;
  float lo, hi, step;  // of the numbers shown
  int exponent;
};
[[maybe_unused]] void PrintTo(const ScaleCase &c, std::ostream *os) {
  *os << "[" << c.dmin << ", " << c.dmax << "]" << (c.withZero ? " with zero" : "");
}

class ChartScales : public ::testing::TestWithParam<ScaleCase> {};

TEST_P(ChartScales, CoverTheDataInRoundStepsOfShortNumbers) {
  const ScaleCase &c = GetParam();
  const ChartScale a = chartScale(c.dmin, c.dmax, c.withZero, c.maxSteps);
  EXPECT_NEAR(a.range.lo, c.lo, 1e-5f * c.step);
  EXPECT_NEAR(a.range.hi, c.hi, 1e-5f * c.step);
  EXPECT_NEAR(a.range.step, c.step, 1e-6f * c.step);
  EXPECT_EQ(a.exponent, c.exponent);
}

INSTANTIATE_TEST_SUITE_P(Cases, ChartScales,
                         ::testing::Values(
                             // Efficiency 0.3 .. 0.86 from zero: 0 to 1 by 0.2.
                             ScaleCase{0.3f, 0.86f, true, 6, 0.0f, 1.0f, 0.2f, 0},
                             // J from 0.314 to 0.942, not from zero: steps of 0.1 would need 7.
                             ScaleCase{0.314f, 0.942f, false, 6, 0.2f, 1.0f, 0.2f, 0},
                             // The finest round step within the limit: 7.5 in at most 6 steps
                             // takes 2 (1 would need 8), 9 in at most 4 takes 2.5.
                             ScaleCase{0.0f, 7.5f, true, 6, 0.0f, 8.0f, 2.0f, 0},
                             ScaleCase{0.0f, 9.0f, true, 4, 0.0f, 10.0f, 2.5f, 0},
                             // Negative and positive data take the ticks on both sides.
                             ScaleCase{-0.37f, 0.12f, true, 6, -0.4f, 0.2f, 0.1f, 0},
                             // Stiffnesses of 6.4e4 N m2: shown in thousands.
                             ScaleCase{1873.0f, 63840.0f, true, 6, 0.0f, 80.0f, 20.0f, 3},
                             // EA of 1e8 N: in millions.
                             ScaleCase{7.6e7f, 1.02e8f, true, 6, 0.0f, 120.0f, 20.0f, 6},
                             // Small strains: in thousandths.
                             ScaleCase{0.0f, 0.0046f, true, 6, 0.0f, 5.0f, 1.0f, -3},
                             // All zero: the unit range.
                             ScaleCase{0.0f, 0.0f, true, 6, 0.0f, 1.0f, 0.2f, 0},
                             // A constant away from zero: a range about it.
                             ScaleCase{3.0f, 3.0f, false, 6, 2.7f, 3.3f, 0.1f, 0}));

// Over many ranges: the scale covers the data, keeps to the step limit,
// steps by a round amount and shows every tick exactly at its decimals in
// a short number.
TEST(ChartScaleSweep, EveryRangeGetsExactRoundTicks) {
  for (int e = -6; e <= 7; ++e)
    for (float lead : {1.0f, 1.3f, 2.2f, 3.7f, 4.9f, 7.1f, 9.99f})
      for (float lowFrac : {-0.8f, 0.0f, 0.35f, 0.9f})
        for (bool withZero : {false, true}) {
          const float hi = lead * std::pow(10.0f, static_cast<float>(e));
          const float lo = lowFrac * hi;
          const ChartScale a = chartScale(lo, hi, withZero, 6);
          const AxisRange &r = a.range;
          SCOPED_TRACE(std::to_string(lo) + " .. " + std::to_string(hi));
          const double unit = std::pow(10.0, a.exponent);
          EXPECT_LE(r.lo * unit, std::min(lo, withZero ? 0.0f : lo) + 1e-5 * r.step * unit);
          EXPECT_GE(r.hi * unit, hi - 1e-5 * r.step * unit);
          const int steps = static_cast<int>(std::lround((r.hi - r.lo) / r.step));
          EXPECT_LE(steps, 6);
          EXPECT_GE(steps, 1);
          std::vector<float> shown;
          for (int k = 0; k <= steps; ++k) {
            const double tick = double(r.lo) + k * double(r.step);
            const std::string text = plotNumberText(static_cast<float>(tick), r.decimals);
            EXPECT_NEAR(std::stod(text), tick, 1e-4 * r.step) << text;
            shown.push_back(std::stof(text));
            EXPECT_LE(text.size(), 7u) << text;  // short numbers: a power of ten is factored out
          }
          EXPECT_TRUE(roundTicks(shown));
        }
}

TEST(ChartAxisTitle, NamesQuantityPowerOfTenAndUnit) {
  EXPECT_EQ(axisTitle("EA", "N", 6), "EA (×10⁶ N)");
  EXPECT_EQ(axisTitle("Normal strain", "", -3), "Normal strain (×10⁻³)");
  EXPECT_EQ(axisTitle("Displacement", "mm", 0), "Displacement (mm)");
  EXPECT_EQ(axisTitle("Efficiency", "", 0), "Efficiency");
  EXPECT_EQ(axisTitle("x", "m", 12), "x (×10¹² m)");
}

// ---- A drawn page ----

PlotSettings chartSettings() {
  PlotSettings ps;
  ps.plotOpen = true;
  ps.plotDevice = 6;
  ps.hardcopyState = false;
  ps.plotSize = 8.0f;
  ps.plotHeightRatio = 0.6f;
  ps.plotCharSize = 0.014f;
  return ps;
}

ChartPage sampleChart() {
  ChartPage p;
  p.name = "sample";
  p.title = "Sample";
  p.subtitle = "two frames";
  p.xQuantity = "r/R";
  p.xFixed = true;
  ChartCurve a{"quadratic", {}, {}}, b{"falling", {}, {}}, c{"large", {}, {}};
  for (int i = 0; i <= 20; ++i) {
    const float x = 0.1f + 0.045f * static_cast<float>(i);
    a.x.push_back(x);
    a.y.push_back(-0.3f + 1.7f * x * x);
    b.x.push_back(x);
    b.y.push_back(0.9f - x);
    c.x.push_back(x);
    c.y.push_back(2.0e5f * x + 3.0e4f);
  }
  p.frames = {ChartFrame{"Upper", "N", true, 0, {a, b}}, ChartFrame{"Lower", "N·m²", true, 0, {c}}};
  return p;
}

TEST(ChartPageDrawing, PointsSitWhereTheTickNumbersPutTheirValues) {
  PlotLog log;
  log.record = true;
  const ChartPage p = sampleChart();
  drawChart(log, chartSettings(), p);
  const auto pages = readPages(log.calls);
  ASSERT_EQ(pages.size(), 1u);
  const auto &page = pages[0];
  ASSERT_EQ(page.frames.size(), 2u);
  for (size_t f = 0; f < 2; ++f) {
    const auto &frame = page.frames[f];
    EXPECT_TRUE(roundTicks(frame.xs.ticks));
    EXPECT_TRUE(roundTicks(frame.ys.ticks));
    // The large frame shows its values in thousands: its numbers read
    // thousands.
    const float unit = f == 1 ? 1000.0f : 1.0f;
    const float tol = 1e-4f * (frame.ys.ticks.back() - frame.ys.ticks.front());
    for (const ChartCurve &c : p.frames[f].curves)
      for (size_t i = 0; i < c.x.size(); ++i)
        EXPECT_TRUE(drawnNear(page, frame, c.x[i], c.y[i] / unit, 1e-4f, tol))
            << c.name << " point " << i;
  }
  EXPECT_EQ(pageDefects(page), std::vector<std::string>{});
  // Headroom: no curve runs along a frame's upper or lower edge, except at
  // the value zero that an edge of a zero-based frame stands for.
  for (const auto &[qx, qy] : page.dataPoints) {
    int inside = 0;
    for (const auto &f : page.frames) {
      if (qy < f.y0 - 1e-6f || qy > f.y1 + 1e-6f) continue;
      ++inside;
      const bool onEdge = std::fabs(qy - f.y0) < 1e-4f || std::fabs(qy - f.y1) < 1e-4f;
      if (onEdge) {
        EXPECT_NEAR(f.ys.a + f.ys.b * qy, 0.0f, 1e-4f) << "at x " << qx;
      }
    }
    EXPECT_EQ(inside, 1) << "point outside every frame at " << qx << ", " << qy;
  }
  // Every curve is named, every axis titled with its unit.
  std::vector<std::string> texts;
  for (const auto &t : page.texts) texts.push_back(t.text);
  for (const char *want :
       {"quadratic", "falling", "large", "Upper (N)", "Lower (×10³ N·m²)", "r/R", "Sample"})
    EXPECT_NE(std::find(texts.begin(), texts.end(), want), texts.end()) << want;
}

TEST(ChartPageDrawing, AFrameWithoutSpreadStillHasRoundTicks) {
  PlotLog log;
  log.record = true;
  ChartPage p = sampleChart();
  for (auto &f : p.frames)
    for (auto &c : f.curves)
      for (float &y : c.y) y = 0.0f;  // a cleared deflection state
  drawChart(log, chartSettings(), p);
  const auto page = readPages(log.calls).at(0);
  for (const auto &f : page.frames) EXPECT_EQ(f.ys.ticks.front(), 0.0f);
  EXPECT_EQ(pageDefects(page), std::vector<std::string>{});
}

}  // namespace
}  // namespace dravik
