// The shared page furniture: round steps and ranges, axis numbers placed
// by their ticks, curve styles, and the placing of curve names.
#include "plot/axes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "plot/libplot.h"
#include "plot/plot_calls.h"

namespace dravik {
namespace {

using testing::tokens;

// ---- Round steps ----

// Whether a step is 1, 2, 2.5 or 5 times a power of ten (in double).
bool isRoundStep(double step) {
  const double m = step / std::pow(10.0, std::floor(std::log10(step) + 1e-9));
  for (double r : {1.0, 2.0, 2.5, 5.0, 10.0})
    if (std::fabs(m - r) < 1e-5 * r) return true;
  return false;
}

TEST(RoundStep, IsTheSmallestRoundStepWithinTheCount) {
  // Spans over eight decades and counts from 1 to 10: the step is round,
  // splits the span into at most the count, and the next round step below
  // it (enumerated here in double) would not.
  for (int e = -40; e <= 40; ++e)
    for (int maxSteps = 1; maxSteps <= 10; ++maxSteps) {
      const double span = std::pow(10.0, e / 10.0) * 1.37;
      const float step = roundStep(static_cast<float>(span), maxSteps);
      SCOPED_TRACE("span " + std::to_string(span) + ", " + std::to_string(maxSteps) + " steps");
      EXPECT_TRUE(isRoundStep(step));
      EXPECT_LE(span / step, maxSteps * (1.0 + 1e-5));
      double below = 0.0;  // the largest round step smaller than `step`
      for (int d = -8; d <= 8; ++d)
        for (double m : {1.0, 2.0, 2.5, 5.0}) {
          const double c = m * std::pow(10.0, d);
          if (c < step * (1.0 - 1e-6)) below = std::max(below, c);
        }
      EXPECT_GT(span / below, maxSteps);
    }
}

struct RoundStepCase {
  float span;
  int maxSteps;
  float step;
  int decimals;
};
[[maybe_unused]] inline void PrintTo(const RoundStepCase &c, std::ostream *os) {
  *os << c.span << " in " << c.maxSteps;
}

class RoundSteps : public ::testing::TestWithParam<RoundStepCase> {};

TEST_P(RoundSteps, AndTheDecimalsThatShowThem) {
  const RoundStepCase &c = GetParam();
  EXPECT_FLOAT_EQ(roundStep(c.span, c.maxSteps), c.step);
  EXPECT_EQ(stepDecimals(c.step), c.decimals);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RoundSteps,
    ::testing::Values(RoundStepCase{1.0f, 5, 0.2f, 1},
                      // A whole number of steps is not pushed up.
                      RoundStepCase{1.0f, 10, 0.1f, 1}, RoundStepCase{0.1f, 4, 0.025f, 3},
                      RoundStepCase{0.18f, 6, 0.05f, 2}, RoundStepCase{24.0f, 8, 5.0f, 0},
                      RoundStepCase{17.0f, 10, 2.0f, 0}, RoundStepCase{10.0f, 4, 2.5f, 1},
                      RoundStepCase{350.0f, 6, 100.0f, 0}));

struct AxisCase {
  const char *name;
  float a, b;
  int maxSteps;
  float lo, hi, step;
};

class RoundRanges : public ::testing::TestWithParam<AxisCase> {};

TEST_P(RoundRanges, CoverTheValuesWithWholeSteps) {
  const AxisCase &c = GetParam();
  const AxisRange r = roundAxis(c.a, c.b, c.maxSteps);
  EXPECT_NEAR(r.lo, c.lo, 1e-6f);
  EXPECT_NEAR(r.hi, c.hi, 1e-6f);
  EXPECT_FLOAT_EQ(r.step, c.step);
  EXPECT_LE(std::lround((r.hi - r.lo) / r.step), c.maxSteps);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RoundRanges,
    ::testing::Values(AxisCase{"Unit", 0.0f, 1.0f, 5, 0.0f, 1.0f, 0.2f},
                      AxisCase{"EndsOnSteps", 0.08f, 0.2f, 6, 0.08f, 0.2f, 0.02f},
                      AxisCase{"EndsBetweenSteps", 0.15f, 0.25f, 6, 0.14f, 0.26f, 0.02f},
                      AxisCase{"Negative", -8.4f, -0.3f, 4, -10.0f, 0.0f, 2.5f},
                      AxisCase{"Symmetric", -8.46f, 8.46f, 8, -10.0f, 10.0f, 2.5f},
                      // Steps of 0.05 would take seven: the next step up.
                      AxisCase{"MoreThanTheCount", 0.02f, 0.32f, 6, 0.0f, 0.4f, 0.1f},
                      AxisCase{"Reversed", 1.0f, 0.0f, 5, 0.0f, 1.0f, 0.2f},
                      // One value: a range about it.
                      AxisCase{"OneValue", 2.0f, 2.0f, 4, 1.8f, 2.2f, 0.1f},
                      AxisCase{"Zero", 0.0f, 0.0f, 4, -0.5f, 0.5f, 0.25f},
                      AxisCase{"NotFinite", NAN, 1.0f, 5, 0.0f, 1.0f, 0.2f},
                      // A span beyond the float range: the unit range too.
                      AxisCase{"SpanOverflows", -3.0e38f, 3.0e38f, 5, 0.0f, 1.0f, 0.2f}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(DataAxis, TakesTheFiniteValuesAndTheOnesAskedFor) {
  const float data[] = {0.3f, NAN, 0.82f, INFINITY};
  const AxisRange r = dataAxis(data, 4, {0.0f, 1.0f}, 5);
  EXPECT_FLOAT_EQ(r.lo, 0.0f);
  EXPECT_FLOAT_EQ(r.hi, 1.0f);
  const AxisRange d = dataAxis(data, 4, {}, 5);
  // 0.3 .. 0.82 in at most five steps: steps of 0.2 from 0.2 to 1.0.
  EXPECT_NEAR(d.lo, 0.2f, 1e-6f);
  EXPECT_NEAR(d.hi, 1.0f, 1e-6f);
  const float none[] = {NAN};
  EXPECT_FLOAT_EQ(dataAxis(none, 1, {}, 5).hi, 1.0f);
}

// ---- Axes ----

// Recorded PLNUMBER calls: position, height and the text drawn.
struct AxisNumber {
  float x, y, h;
  std::string text;
};

std::vector<AxisNumber> numberCalls(const std::vector<std::string> &calls) {
  std::vector<AxisNumber> out;
  for (const auto &c : calls) {
    const auto t = tokens(c);
    if (t[0] != "PLNUMBER") continue;
    out.push_back({std::stof(t[1]), std::stof(t[2]), std::stof(t[3]),
                   plotNumberText(std::stof(t[4]), std::stoi(t[6]))});
  }
  return out;
}

TEST(FrameAxis, BottomNumbersAreCentredUnderTheirTicks) {
  PlotLog out;
  out.record = true;
  Frame f;
  f.x0 = 0.1f;
  f.w = 0.8f;
  f.x = roundAxis(-0.5f, 1.5f, 4);  // -0.5 .. 1.5 by 0.5
  const float ch = 0.014f;
  frameAxis(out, f, Side::Bottom, ch, "r/R");
  const auto n = numberCalls(out.calls);
  ASSERT_EQ(n.size(), 5u);
  for (size_t k = 0; k < n.size(); ++k) {
    // Monospaced: each character 0.84 character heights wide.
    const float width = 0.84f * ch * static_cast<float>(n[k].text.size());
    EXPECT_NEAR(n[k].x + 0.5f * width, 0.1f + 0.2f * static_cast<float>(k), 1e-6f);
    EXPECT_LT(n[k].y + 1.2f * ch, 0.0f);  // below the axis, clear of the ticks
  }
  EXPECT_EQ(n.front().text, "-0.5");
  EXPECT_EQ(n.back().text, "1.5");
}

TEST(FrameAxis, LeftNumbersEndBeforeTheAxisAndRightOnesBeginAfterIt) {
  PlotLog out;
  out.record = true;
  Frame f;
  f.h = 0.6f;
  f.y = roundAxis(0.0f, 0.04f, 4);
  const AxisRange right = roundAxis(0.0f, 1.0f, 5);
  const float ch = 0.014f;
  frameAxis(out, f, Side::Left, ch, "CD");
  const auto left = numberCalls(out.calls);
  out.calls.clear();
  frameAxis(out, f, Side::Right, ch, "\u03B7", &right);
  const auto rightNumbers = numberCalls(out.calls);
  ASSERT_EQ(left.size(), 5u);
  ASSERT_EQ(rightNumbers.size(), 6u);
  for (size_t k = 0; k < left.size(); ++k) {
    const float width = 0.84f * ch * static_cast<float>(left[k].text.size());
    EXPECT_NEAR(left[k].x + width, -0.8f * ch, 1e-6f);
    EXPECT_NEAR(left[k].y + 0.5f * ch, 0.15f * static_cast<float>(k), 1e-6f);  // by its tick
  }
  for (size_t k = 0; k < rightNumbers.size(); ++k) {
    EXPECT_NEAR(rightNumbers[k].x, 1.0f + 0.8f * ch, 1e-6f);
    EXPECT_NEAR(rightNumbers[k].y + 0.5f * ch, 0.12f * static_cast<float>(k), 1e-6f);
  }
  // The right-hand title ends over the right-hand numbers.
  const auto t = tokens(out.calls.back());
  ASSERT_EQ(t[0], "PLTEXT");
  EXPECT_EQ(t[4], "\"\u03B7\"");
  EXPECT_NEAR(std::stof(t[1]) + 0.84f * 1.2f * ch, 1.0f + 0.8f * ch + 0.84f * ch * 3.0f, 1e-5f);
  EXPECT_GT(std::stof(t[2]), 0.6f + ch);  // above the top number
}

TEST(FrameAxis, MinorTicksBetweenTheNumbers) {
  PlotLog out;
  out.record = true;
  Frame f;
  f.x = roundAxis(0.0f, 17.0f, 10);  // 0 .. 18 by 2, a tick every 1
  frameAxis(out, f, Side::Bottom, 0.014f, "", nullptr, 2);
  EXPECT_EQ(numberCalls(out.calls).size(), 10u);
  EXPECT_EQ(testing::moves(out.calls).size(), 2u + 2u * 19u);  // line and 19 ticks
}

// ---- Styles ----

TEST(FamilyStyle, FourColoursThenTheSameDashed) {
  for (int k = 0; k < 4; ++k) {
    EXPECT_EQ(familyStyle(k).pen, 3 + k);
    EXPECT_EQ(familyStyle(k).dash, 0.0f);
    EXPECT_EQ(familyStyle(k + 4).pen, 3 + k);
    EXPECT_GT(familyStyle(k + 4).dash, 0.0f);
  }
  EXPECT_EQ(familyStyle(8).dash, 0.0f);
}

TEST(FrameCurve, PointsThatAreNotFiniteBreakTheLine) {
  PlotLog out;
  out.record = true;
  Frame f;
  f.x = roundAxis(0.0f, 1.0f, 5);
  f.y = roundAxis(0.0f, 2.0f, 4);
  const float x[] = {0.0f, 0.5f, 0.6f, 1.0f};
  const float y[] = {0.0f, 1.0f, NAN, 2.0f};
  frameCurve(out, f, x, y, 4, {4, 0.0f});
  EXPECT_EQ(out.calls, (std::vector<std::string>{"PLPEN 4", "PLMOVE 0 0 3", "PLMOVE 0.5 0.3 2",
                                                 "PLMOVE 1 0.6 3"}));
}

TEST(FrameCurve, IsCutAtTheFrameAndTakenUpWhereItComesBack) {
  PlotLog out;
  out.record = true;
  Frame f;  // 0 .. 1 across 1, 0 .. 2 up 0.6
  f.x = roundAxis(0.0f, 1.0f, 5);
  f.y = roundAxis(0.0f, 2.0f, 4);
  // Up to 3 (above the top at 2) and back to 1: out at x = 1/3, in at 3/4.
  const float x[] = {0.0f, 0.5f, 1.0f};
  const float y[] = {0.0f, 3.0f, 1.0f};
  frameCurve(out, f, x, y, 3, {3, 0.0f});
  const auto m = testing::moves(out.calls);
  const std::vector<testing::Move> want = {
      {0.0f, 0.0f, 3}, {1.0f / 3.0f, 0.6f, 2}, {0.75f, 0.6f, 3}, {1.0f, 0.3f, 2}};
  ASSERT_EQ(m.size(), want.size());
  for (size_t k = 0; k < m.size(); ++k) {
    // The edge is taken with a hair's breadth to spare.
    EXPECT_NEAR(m[k].x, want[k].x, 1e-4f) << k;
    EXPECT_NEAR(m[k].y, want[k].y, 1e-4f) << k;
    EXPECT_EQ(m[k].code, want[k].code) << k;
  }
  // Wholly outside: nothing but the pen.
  out.calls.clear();
  const float high[] = {5.0f, 6.0f, 7.0f};
  frameCurve(out, f, x, high, 3, {3, 0.0f});
  EXPECT_EQ(out.calls, (std::vector<std::string>{"PLPEN 3"}));
}

// ---- Curve names ----

TEST(LabelPlacer, FindsAPlaceBesideTheCurveThatNothingCrosses) {
  // A diagonal line and a horizontal one crossing it; a name near the
  // crossing must sit in one of the free quarters.
  LabelPlacer placer({0.0f, 0.0f, 1.0f, 0.6f});
  const std::vector<float> dx = {0.0f, 1.0f}, dy = {0.0f, 0.6f};
  const std::vector<float> hx = {0.0f, 1.0f}, hy = {0.3f, 0.3f};
  placer.addCurve(dx, dy);
  placer.addCurve(hx, hy);
  float tx = 0.0f, ty = 0.0f;
  const float ch = 0.014f;
  ASSERT_TRUE(placer.place({0.5f}, {0.3f}, "0.7", ch, tx, ty));
  const TextBox b = textBox(tx, ty, ch, "0.7");
  // Clear of the horizontal line and of the diagonal at both ends of the box.
  EXPECT_TRUE(b.y0 > 0.3f || b.y1 < 0.3f);
  const float yAtX0 = 0.6f * b.x0, yAtX1 = 0.6f * b.x1;
  EXPECT_TRUE((b.y0 > yAtX0 && b.y0 > yAtX1) || (b.y1 < yAtX0 && b.y1 < yAtX1));
  EXPECT_LT(std::hypot(tx - 0.5f, ty - 0.3f), 5.0f * ch);  // beside the point asked for
  // The same name again at that point takes another quarter, not the first.
  float ux = 0.0f, uy = 0.0f;
  ASSERT_TRUE(placer.place({0.5f}, {0.3f}, "0.7", ch, ux, uy));
  EXPECT_FALSE(ux == tx && uy == ty);
}

TEST(LabelPlacer, GivesUpWhereEveryPlaceIsTakenOrOutside) {
  LabelPlacer placer({0.0f, 0.0f, 1.0f, 0.6f});
  // Lines every 0.005 up the frame: no room for a name anywhere.
  for (int k = 0; k <= 120; ++k) {
    const float y = 0.005f * static_cast<float>(k);
    placer.addCurve({0.0f, 1.0f}, {y, y});
  }
  float tx = 0.0f, ty = 0.0f;
  EXPECT_FALSE(placer.place({0.5f}, {0.3f}, "0.7", 0.014f, tx, ty));
  LabelPlacer empty({0.0f, 0.0f, 1.0f, 0.6f});
  // A point outside the region has no place either.
  EXPECT_FALSE(empty.place({2.0f}, {2.0f}, "0.7", 0.014f, tx, ty));
  // The second candidate point is taken when the first has no room.
  EXPECT_TRUE(empty.place({2.0f, 0.5f}, {2.0f, 0.3f}, "0.7", 0.014f, tx, ty));
  EXPECT_LT(std::fabs(tx - 0.5f), 0.1f);
}

struct SpreadLabelCase {
  const char *name;
  std::vector<float> y, want;
};

class SpreadLabels : public ::testing::TestWithParam<SpreadLabelCase> {};

TEST_P(SpreadLabels, KeepNeighboursAGapApartMovingThemLeast) {
  std::vector<float> y = GetParam().y;
  spreadLabels(y, 1.0f);
  ASSERT_EQ(y.size(), GetParam().want.size());
  for (size_t k = 0; k < y.size(); ++k) EXPECT_NEAR(y[k], GetParam().want[k], 1e-6f) << k;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SpreadLabels,
    ::testing::Values(SpreadLabelCase{"ApartAlready", {0.0f, 5.0f}, {0.0f, 5.0f}},
                      SpreadLabelCase{"ThreeOnOnePoint", {0.0f, 0.0f, 0.0f}, {-1.0f, 0.0f, 1.0f}},
                      SpreadLabelCase{"PairAndALoneOne", {0.0f, 0.5f, 3.0f}, {-0.25f, 0.75f, 3.0f}},
                      // Given out of order: each keeps its own place in the order.
                      SpreadLabelCase{"OutOfOrder", {0.5f, 0.0f}, {0.75f, -0.25f}},
                      // A cluster that grows into the next one takes it in,
                      // centred on the mean of their wishes: (0 - 0.8 - 0.6) / 3.
                      SpreadLabelCase{
                          "Chain", {0.0f, 0.2f, 1.4f}, {-1.4f / 3.0f, 1.6f / 3.0f, 4.6f / 3.0f}}),
    [](const auto &info) { return std::string(info.param.name); });

}  // namespace
}  // namespace dravik
