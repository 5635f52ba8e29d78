// Plot set-up, drawing helpers and the section-polar plot, checked through
// the record of the calls they make to the null primitives.
#include "plot/plot.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "menus/aero/aero.h"
#include "menus/toplevel.h"
#include "model/aero/section.h"
#include "plot/libplot.h"
#include "plot/plot_calls.h"
#include "support/session.h"

namespace dravik {
namespace {

using testing::Harness;
using testing::Move;
using testing::moves;
using testing::numbers;
using testing::ScratchDir;
using testing::tokens;

class Plot : public ::testing::Test {
 protected:
  Plot() : h("") { h.ctx->plot.record = true; }
  Context &ctx() { return *h.ctx; }
  PlotLog &out() { return h.ctx->plot; }
  const std::vector<std::string> &calls() { return h.ctx->plot.calls; }
  Harness h;
};

// ---- Primitives ----

TEST_F(Plot, PrimitivesRecordOnlyWhenAsked) {
  PLBEGIN(out(), 0, false, 6);
  PLSCALE(out(), 8.0f);
  PLMOVE(out(), 0.05f, 0.3f, PenCode::NewOrigin);
  PLPEN(out(), 2);
  PLTEXT(out(), 0.1f, 0.2f, 0.014f, "CL", 0.0f, 2);
  PLNUMBER(out(), 0.1f, 0.2f, 0.014f, 1.5f, 0.0f, 1);
  PLBREAK(out());
  PLDONE(out());
  EXPECT_EQ(calls(),
            (std::vector<std::string>{"PLBEGIN 0 -999 6", "PLSCALE 8", "PLMOVE 0.05 0.3 -3",
                                      "PLPEN 2", "PLTEXT 0.1 0.2 0.014 \"CL\" 0 2",
                                      "PLNUMBER 0.1 0.2 0.014 1.5 0 1", "PLBREAK", "PLDONE"}));
  Harness quiet;
  PLMOVE(quiet.ctx->plot, 1.0f, 2.0f, PenCode::Up);
  PLDONE(quiet.ctx->plot);
  EXPECT_TRUE(quiet.ctx->plot.calls.empty());
  EXPECT_EQ(quiet.output(), "");
}

// ---- Set-up ----

TEST_F(Plot, SetUpRunsOncePerRun) {
  PlotSettings &p = ctx().plotSettings;
  p.plotSize = 5.0f;  // a size typed before the first plot is replaced
  PLOTSET(p);
  EXPECT_TRUE(p.plotOpen);
  EXPECT_EQ(p.plotSize, 8.0f);
  EXPECT_EQ(p.plotCharSize, 0.014f);
  EXPECT_EQ(p.plotHeightRatio, 0.6f);
  EXPECT_EQ(p.plotDevice, 6);
  p.plotSize = 6.0f;  // a size typed after it stays
  PLOTSET(p);
  EXPECT_EQ(p.plotSize, 6.0f);
  EXPECT_TRUE(calls().empty());
}

TEST(PlotSession, ResetRepeatsSetUp) {
  ScratchDir dir;
  Harness h("AERO\nPLOT\n0\n\nRESE\n");
  DRAVIK(*h.ctx);
  EXPECT_FALSE(h.ctx->plotSettings.plotOpen);
}

// ---- Round scales ----

struct RangeCase {
  std::vector<float> data;
  float ref;
  float digit;
  float scale;
};
[[maybe_unused]] inline void PrintTo(const RangeCase &c, std::ostream *os) {
  *os << "reference " << c.ref << ", scale " << c.scale;
}

class PlotRange : public ::testing::TestWithParam<RangeCase> {};

TEST_P(PlotRange, PicksNextRoundValueAbove) {
  const RangeCase &c = GetParam();
  float scale = 0.0f, digit = 0.0f;
  PLRANGE(static_cast<int>(c.data.size()), c.data.data(), c.ref, scale, digit);
  EXPECT_NEAR(digit, c.digit, 1e-4f * c.digit);
  EXPECT_NEAR(scale, c.scale, 1e-4f * c.scale);
}

INSTANTIATE_TEST_SUITE_P(Cases, PlotRange,
                         ::testing::Values(RangeCase{{0.37f}, 0.0f, 5.0f, 2.0f},
                                           RangeCase{{3.0f}, 0.0f, 5.0f, 0.2f},
                                           // 1.0 itself is not strictly greater than 1.0.
                                           RangeCase{{1.0f}, 0.0f, 2.0f, 0.5f},
                                           RangeCase{{0.1f, -0.37f, 0.2f}, 0.0f, 5.0f, 2.0f},
                                           RangeCase{{10.0f, 10.15f, 9.95f}, 10.0f, 2.0f, 5.0f},
                                           RangeCase{{0.04f}, 0.0f, 5.0f, 20.0f},
                                           RangeCase{{-0.06f}, 0.0f, 1.0f, 10.0f},
                                           RangeCase{{199.0f}, 0.0f, 2.0f, 0.005f},
                                           RangeCase{{600.0f}, 0.0f, 1.0f, 0.001f},
                                           // No spread at all: the unit scale.
                                           RangeCase{{2.0f, 2.0f}, 2.0f, 1.0f, 1.0f}));

// ---- Axes ----

TEST_F(Plot, HorizontalAxisTicksAndNumbers) {
  PLXAXIS(out(), 0.1f, 0.2f, 0.5f, 0.1f, 0.0f, 0.01f, 0.014f, 2);
  const auto m = moves(calls());
  ASSERT_EQ(m.size(), 2u + 2u * 6u);
  EXPECT_EQ(calls()[0], "PLMOVE 0.1 0.2 3");
  EXPECT_EQ(calls()[1], "PLMOVE 0.6 0.2 2");
  for (int k = 0; k <= 5; ++k) {
    const Move &up = m[2 + 2 * k];
    const Move &dn = m[3 + 2 * k];
    EXPECT_NEAR(up.x, 0.1f + 0.1f * k, 1e-6f);
    EXPECT_NEAR(dn.x, up.x, 1e-7f);
    EXPECT_NEAR(up.y, 0.2f - 0.0028f, 1e-6f);
    EXPECT_NEAR(dn.y, 0.2f + 0.0028f, 1e-6f);
    EXPECT_EQ(up.code, 3);
    EXPECT_EQ(dn.code, 2);
  }
  const auto v = numbers(calls());
  ASSERT_EQ(v.size(), 6u);
  for (int k = 0; k <= 5; ++k) EXPECT_NEAR(v[k], 0.01f * k, 1e-6f);
}

TEST_F(Plot, VerticalAxisExchangesRoles) {
  PLYAXIS(out(), 0.1f, 0.2f, 0.3f, 0.1f, -0.2f, 0.2f, 0.014f, 1);
  const auto m = moves(calls());
  ASSERT_EQ(m.size(), 2u + 2u * 4u);
  EXPECT_EQ(calls()[1], "PLMOVE 0.1 0.5 2");
  for (int k = 0; k <= 3; ++k) {
    EXPECT_NEAR(m[2 + 2 * k].y, 0.2f + 0.1f * k, 1e-6f);
    EXPECT_NEAR(m[2 + 2 * k].x, 0.1f - 0.0028f, 1e-6f);
    EXPECT_NEAR(m[3 + 2 * k].x, 0.1f + 0.0028f, 1e-6f);
  }
  const auto v = numbers(calls());
  ASSERT_EQ(v.size(), 4u);
  EXPECT_NEAR(v[0], -0.2f, 1e-6f);
  EXPECT_NEAR(v[3], 0.4f, 1e-6f);
}

TEST_F(Plot, NegativeLengthLeavesZeroUnlabelled) {
  PLXAXIS(out(), 0.0f, 0.0f, -0.4f, 0.1f, -0.2f, 0.1f, 0.014f, 1);
  EXPECT_EQ(calls()[1], "PLMOVE 0.4 0 2");  // drawn with the length's magnitude
  const auto v = numbers(calls());
  ASSERT_EQ(v.size(), 4u);  // five ticks, zero without a number
  for (float x : v) EXPECT_GT(std::fabs(x), 1e-5f);
  EXPECT_EQ(moves(calls()).size(), 2u + 2u * 5u);
}

TEST_F(Plot, LastTickWithinHalfASpacing) {
  // 0.45 / 0.1: ticks at 0 .. 0.4 and 0.5 (0.5 <= 0.45 + 0.05).
  PLXAXIS(out(), 0.0f, 0.0f, 0.45f, 0.1f, 0.0f, 1.0f, 0.014f, -1);
  EXPECT_EQ(numbers(calls()).size(), 6u);
}

TEST_F(Plot, AxisWithoutTickSpacingIsJustALine) {
  PLXAXIS(out(), 0.0f, 0.0f, 0.5f, 0.0f, 0.0f, 1.0f, 0.014f, 1);
  EXPECT_EQ(calls().size(), 2u);
}

// ---- Curves ----

TEST_F(Plot, SolidCurveMapsPoints) {
  const float x[] = {1.0f, 2.0f, 3.0f};
  const float y[] = {10.0f, 20.0f, 15.0f};
  PLCURVE(out(), 3, x, y, 1.0f, 0.5f, 10.0f, 0.1f);
  EXPECT_EQ(calls(),
            (std::vector<std::string>{"PLMOVE 0 0 3", "PLMOVE 0.5 1 2", "PLMOVE 1 0.5 2"}));
}

TEST_F(Plot, DashedCurveDrawsHalfItsLength) {
  // An L-shaped path of length 1.0 with dashes of 0.1: the pen is down over
  // half of the length, every piece lies on the path, and the pattern runs
  // on across the corner.
  const float x[] = {0.0f, 0.45f, 0.45f};
  const float y[] = {0.0f, 0.0f, 0.55f};
  PLCURVE(out(), 3, x, y, 0.0f, 1.0f, 0.0f, 1.0f, 0.1f);
  const auto m = moves(calls());
  ASSERT_GE(m.size(), 10u);
  EXPECT_EQ(m.front().code, 3);
  double down = 0.0, total = 0.0;
  for (size_t i = 1; i < m.size(); ++i) {
    const double d = std::hypot(m[i].x - m[i - 1].x, m[i].y - m[i - 1].y);
    total += d;
    if (m[i].code == 2) down += d;
    const bool onPath = (std::fabs(m[i].y) < 1e-6f && m[i].x <= 0.45f + 1e-6f) ||
                        (std::fabs(m[i].x - 0.45f) < 1e-6f);
    EXPECT_TRUE(onPath) << m[i].x << " " << m[i].y;
  }
  EXPECT_NEAR(total, 1.0, 1e-5);
  EXPECT_NEAR(down, 0.5, 1e-5);
  EXPECT_NEAR(m.back().x, 0.45f, 1e-6f);
  EXPECT_NEAR(m.back().y, 0.55f, 1e-6f);
}

// ---- Section polar plot ----

class PolarPlot : public ::testing::Test {
 protected:
  // Start-up state with the plot set up; `input` answers the Mach prompt.
  void plot(const std::string &input, float flightSpeed = 0.0f) {
    h = std::make_unique<Harness>(input);
    SETDEFS(*h->ctx);
    h->ctx->s.op.flightSpeed = flightSpeed;
    PLOTSET(h->ctx->plotSettings);
    h->ctx->plot.record = true;
    PLOTPOLR(*h->ctx);
  }
  const std::vector<std::string> &calls() const { return h->ctx->plot.calls; }
  ScratchDir dir;
  std::unique_ptr<Harness> h;
};

// The calls before the frame is complete, and those after it.
std::vector<std::string> framePart(const std::vector<std::string> &c) {
  return std::vector<std::string>(c.begin(), std::find(c.begin(), c.end(), "PLBREAK"));
}
// The pen movements of the data, without the end-of-page move.
std::vector<testing::Move> dataMoves(const std::vector<std::string> &c) {
  auto m = moves(std::vector<std::string>(std::find(c.begin(), c.end(), "PLBREAK"), c.end()));
  if (!m.empty() && m.back().code == -999) m.pop_back();
  return m;
}

// The default section: clMin -0.5, clMax 1.5, cdMin 0.013, stall angles
// about -6.6 and 15.7 degrees, reference Reynolds number 200000. The polar
// frame is 0.35 wide at the origin, the lift frame 0.55 wide from x = 0.5,
// both 0.6 high.

TEST_F(PolarPlot, PageFrameInOrder) {
  plot("0\n");
  const auto &c = calls();
  ASSERT_GE(c.size(), 10u);
  EXPECT_EQ(c[0], "PLBEGIN 0 -999 6");
  EXPECT_EQ(c[1], "PLSCALE 8");
  EXPECT_EQ(c[2], "PLMOVE 0.1 0.1 -3");
  EXPECT_EQ(c[c.size() - 2], "PLDONE");
  EXPECT_EQ(c.back(), "PLMOVE 0 0 -999");
  EXPECT_EQ(std::count(c.begin(), c.end(), "PLBREAK"), 1);
  EXPECT_EQ(std::count(c.begin(), c.end(), "PLDONE"), 1);
  EXPECT_EQ(std::count(c.begin(), c.end(), "PLBEGIN 0 -999 6"), 1);
  // Axis titles with their quantities and units, and the heading naming
  // the Mach and Reynolds numbers of the curves.
  std::vector<std::string> texts;
  for (const auto &call : framePart(c)) {
    const auto t = tokens(call);
    if (t[0] == "PLTEXT") texts.push_back(t[4]);
  }
  EXPECT_EQ(texts,
            (std::vector<std::string>{"\"CD\"", "\"CL\"", "\"\u03B1 (deg)\"", "\"CL\"",
                                      "\"Section lift and drag   M = 0.000   Re = 200000\""}));
  EXPECT_TRUE(h->output().find("Enter Mach number  r> ") != std::string::npos);
}

TEST_F(PolarPlot, AxisRangesFromSectionParameters) {
  plot("0\n");
  const auto v = numbers(framePart(calls()));
  // CD from 0 to 3 cdMin = 0.039 to the nearest 0.01; CL over the curve's
  // plateaus clMin .. clMax in steps of 0.25; alpha over the sampled -8 ..
  // 16 degrees (stall angles and 0.02 rad, out to whole 2 degrees) in
  // steps of 5; CL again.
  std::vector<float> want;
  for (int k = 0; k <= 4; ++k) want.push_back(0.01f * k);
  for (int k = 0; k <= 8; ++k) want.push_back(-0.5f + 0.25f * k);
  for (int k = 0; k <= 6; ++k) want.push_back(-10.0f + 5.0f * k);
  for (int k = 0; k <= 8; ++k) want.push_back(-0.5f + 0.25f * k);
  ASSERT_EQ(v.size(), want.size());
  for (size_t k = 0; k < v.size(); ++k) EXPECT_NEAR(v[k], want[k], 1e-5f) << k;
}

TEST_F(PolarPlot, LiftCurveHas201PointsAcrossTheFrame) {
  plot("0\n");
  const auto m = dataMoves(calls());
  // The last 201 moves are the lift curve.
  ASSERT_GE(m.size(), 201u);
  const std::vector<Move> curve(m.end() - 201, m.end());
  EXPECT_EQ(curve.front().code, 3);
  for (size_t i = 1; i < curve.size(); ++i) EXPECT_EQ(curve[i].code, 2);
  // Alpha from -8 to 16 degrees on the axis from -10 to 20 of the frame
  // from x = 0.5, 0.55 wide, equally spaced.
  const auto xOf = [](float alpha) { return 0.5f + (alpha + 10.0f) / 30.0f * 0.55f; };
  EXPECT_NEAR(curve.front().x, xOf(-8.0f), 1e-6f);
  EXPECT_NEAR(curve.back().x, xOf(16.0f), 1e-6f);
  for (size_t i = 1; i < curve.size(); ++i)
    EXPECT_NEAR(curve[i].x - curve[i - 1].x, (xOf(16.0f) - xOf(-8.0f)) / 200.0f, 1e-5f);
  // CL from -0.5 (bottom plateau) to 1.5 (top): the whole height 0.6.
  const float height = 0.6f;
  EXPECT_NEAR(curve.front().y, 0.0f, 1e-5f);
  EXPECT_NEAR(curve.back().y, height, 1e-5f);
  // Zero lift at zero angle.
  for (size_t i = 1; i < curve.size(); ++i) {
    if (curve[i - 1].x <= xOf(0.0f) && curve[i].x > xOf(0.0f)) {
      const float t = (xOf(0.0f) - curve[i - 1].x) / (curve[i].x - curve[i - 1].x);
      EXPECT_NEAR(curve[i - 1].y + t * (curve[i].y - curve[i - 1].y), 0.5f / 2.0f * height, 1e-4f);
    }
  }
}

TEST_F(PolarPlot, PolarLeavesOutPointsBeyondCdAxis) {
  plot("0\n");
  std::vector<Move> data;  // the polar's points: those left of the lift frame
  for (const Move &mv : dataMoves(calls()))
    if (mv.x < 0.4f) data.push_back(mv);
  // With the default section the drag rises on both sides of the minimum,
  // so the kept points form one run.
  ASSERT_GT(data.size(), 50u);
  ASSERT_LT(data.size(), 201u);
  EXPECT_EQ(data.front().code, 3);
  EXPECT_EQ(std::count_if(data.begin(), data.end(), [](const Move &mv) { return mv.code == 3; }),
            1);
  const float cdScale = 0.35f / 0.04f;
  float xmin = 1e9f, xmax = 0.0f;
  for (const Move &mv : data) {
    xmin = std::min(xmin, mv.x);
    xmax = std::max(xmax, mv.x);
  }
  EXPECT_LE(xmax, 0.04f * cdScale + 1e-6f);
  // The least drag is cdMin, at CL = clAtCdMin.
  EXPECT_NEAR(xmin / cdScale, 0.013f, 2e-5f);
}

TEST_F(PolarPlot, MachNumberChangesCurvesWithoutStateChange) {
  plot("0.5\n", 100.0f);
  const auto atSpeed = calls();
  EXPECT_EQ(h->ctx->s.op.flightSpeed, 100.0f);
  plot("0.5\n", 0.0f);
  // Without a flight speed the curves are still those of Mach 0.5.
  EXPECT_EQ(calls(), atSpeed);
  EXPECT_EQ(h->ctx->s.op.flightSpeed, 0.0f);
  plot("0\n", 100.0f);
  EXPECT_NE(calls(), atSpeed);
}

TEST_F(PolarPlot, SlashAtMachPromptMeansZero) {
  plot("0\n", 50.0f);
  const auto zero = calls();
  plot("/\n", 50.0f);
  EXPECT_EQ(calls(), zero);
}

}  // namespace
}  // namespace dravik

namespace dravik {
namespace {

// The plot layer sits below the menus: its files include the model, the
// numerics, the format library and themselves, nothing else (not the
// console, not the file formats).
TEST(PlotLayer, IncludesNothingAboveTheModel) {
  const std::filesystem::path dir =
      std::filesystem::path(testing::examplePath("")).parent_path().parent_path() / "src" / "plot";
  int files = 0;
  for (const auto &e : std::filesystem::directory_iterator(dir)) {
    ++files;
    std::istringstream text(testing::readText(e.path()));
    std::string line;
    while (std::getline(text, line)) {
      if (line.rfind("#include \"", 0) != 0) continue;
      const std::string name = line.substr(10);
      const bool allowed = name.rfind("plot/", 0) == 0 || name.rfind("model/", 0) == 0 ||
                           name.rfind("numeric/", 0) == 0 || name.rfind("format/", 0) == 0;
      EXPECT_TRUE(allowed) << e.path().filename() << ": " << line;
    }
  }
  EXPECT_GT(files, 10);
}

}  // namespace
}  // namespace dravik
