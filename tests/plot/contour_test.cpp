// Marching squares on fields with known level lines, and the efficiency-map
// page drawn from a synthetic map.
#include "plot/contour.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <set>

#include "plot/plot.h"
#include "plot_calls.h"
#include "support/session.h"

namespace dravik {
namespace {

// A field sampled from a function on an evenly spaced grid.
struct Sampled {
  std::vector<float> x, y, f;
  GridField field() const {
    return {static_cast<int>(x.size()), static_cast<int>(y.size()), x.data(), y.data(), f.data()};
  }
};

template <typename Fn>
Sampled sample(int nx, int ny, float x0, float x1, float y0, float y1, Fn fn) {
  Sampled s;
  for (int i = 0; i < nx; ++i)
    s.x.push_back(x0 + (x1 - x0) * static_cast<float>(i) / static_cast<float>(nx - 1));
  for (int j = 0; j < ny; ++j)
    s.y.push_back(y0 + (y1 - y0) * static_cast<float>(j) / static_cast<float>(ny - 1));
  for (int j = 0; j < ny; ++j)
    for (int i = 0; i < nx; ++i) s.f.push_back(fn(s.x[i], s.y[j]));
  return s;
}

double length(const std::vector<ContourSegment> &segs) {
  double l = 0.0;
  for (const auto &s : segs) l += std::hypot(double(s.x2) - s.x1, double(s.y2) - s.y1);
  return l;
}

TEST(Contour, PlaneGivesItsStraightLevelLineExactly) {
  // f = x + 2y is linear, so interpolation along the edges is exact and the
  // line x + 2y = 1.3 crosses the unit square from (1.3, 0) to (0, 0.65).
  const Sampled s =
      sample(7, 5, 0.0f, 1.5f, 0.0f, 1.0f, [](float x, float y) { return x + 2.0f * y; });
  std::vector<ContourSegment> segs;
  contourSegments(s.field(), 1.3f, segs);
  ASSERT_FALSE(segs.empty());
  for (const auto &g : segs) {
    EXPECT_NEAR(g.x1 + 2.0f * g.y1, 1.3f, 1e-5f);
    EXPECT_NEAR(g.x2 + 2.0f * g.y2, 1.3f, 1e-5f);
  }
  EXPECT_NEAR(length(segs), std::hypot(1.3, 0.65), 1e-5);
}

TEST(Contour, CircleIsClosedAndOfTheRightLength) {
  // f = x^2 + y^2 at level 0.49: a circle of radius 0.7, approximated by
  // chords between edge crossings on a fine grid.
  const Sampled s =
      sample(81, 81, -1.0f, 1.0f, -1.0f, 1.0f, [](float x, float y) { return x * x + y * y; });
  std::vector<ContourSegment> segs;
  contourSegments(s.field(), 0.49f, segs);
  for (const auto &g : segs) {
    EXPECT_NEAR(std::hypot(g.x1, g.y1), 0.7f, 2e-3f);
    EXPECT_NEAR(std::hypot(g.x2, g.y2), 0.7f, 2e-3f);
  }
  EXPECT_NEAR(length(segs), 2.0 * std::numbers::pi * 0.7, 5e-3);
  // Closed: every end point is the start or end of exactly one other piece.
  for (size_t a = 0; a < segs.size(); ++a) {
    int meets = 0;
    for (size_t b = 0; b < segs.size(); ++b) {
      if (a == b) continue;
      for (const auto &[px, py] :
           {std::pair{segs[b].x1, segs[b].y1}, std::pair{segs[b].x2, segs[b].y2}})
        if (px == segs[a].x2 && py == segs[a].y2) ++meets;
    }
    EXPECT_EQ(meets, 1) << "piece " << a;
  }
}

TEST(Contour, SaddleCellIsSplitByItsCentreValue) {
  // One cell with f = 1 at two opposite corners and 0 at the others.
  const float x[2] = {0.0f, 1.0f}, y[2] = {0.0f, 1.0f};
  const float f[4] = {1.0f, 0.0f, 0.0f, 1.0f};  // (0,0) = 1, (1,0) = 0, (0,1) = 0, (1,1) = 1
  const GridField g{2, 2, x, y, f};
  // Centre value 0.5: at level 0.4 the centre is above, so the two low
  // corners (1,0) and (0,1) are cut off; at 0.6 the high corners are.
  for (const auto &[level, lowCut] : {std::pair{0.4f, true}, std::pair{0.6f, false}}) {
    std::vector<ContourSegment> segs;
    contourSegments(g, level, segs);
    ASSERT_EQ(segs.size(), 2u);
    for (const auto &s : segs) {
      // Each piece separates one corner: both its ends lie next to it.
      const float mx = 0.5f * (s.x1 + s.x2), my = 0.5f * (s.y1 + s.y2);
      const bool nearLowCorner = (mx > 0.5f) != (my > 0.5f);
      EXPECT_EQ(nearLowCorner, lowCut) << "level " << level;
    }
  }
}

TEST(Contour, CellsWithAHoleAreLeftOutAndLevelsOutsideGiveNothing) {
  Sampled s = sample(5, 5, 0.0f, 1.0f, 0.0f, 1.0f, [](float x, float) { return x; });
  std::vector<ContourSegment> all, holed, none;
  contourSegments(s.field(), 0.6f, all);
  s.f[2 + 5 * 2] = NAN;  // grid point (0.5, 0.5): touches four cells, two crossed
  contourSegments(s.field(), 0.6f, holed);
  EXPECT_EQ(all.size(), 4u);
  EXPECT_EQ(holed.size(), 2u);
  contourSegments(s.field(), 2.0f, none);
  EXPECT_TRUE(none.empty());
}

TEST(Contour, LevelThroughGridPointsIsDrawnOnce) {
  const Sampled s = sample(5, 3, 0.0f, 1.0f, 0.0f, 1.0f, [](float x, float) { return x; });
  std::vector<ContourSegment> segs;
  contourSegments(s.field(), 0.5f, segs);  // exactly the grid column x = 0.5
  EXPECT_NEAR(length(segs), 1.0, 1e-6);
}

// ---- The map page ----

struct MapPage : ::testing::Test {
  testing::CommandSession cs;
  Sampled eff, beta;
  void SetUp() override {
    // A smooth hill of efficiency and a blade angle rising with J and Cp.
    eff = sample(21, 16, 0.2f, 1.2f, 0.02f, 0.32f, [](float j, float cp) {
      return 0.85f - 2.0f * (j - 0.8f) * (j - 0.8f) - 20.0f * (cp - 0.15f) * (cp - 0.15f);
    });
    beta = sample(21, 16, 0.2f, 1.2f, 0.02f, 0.32f,
                  [](float j, float cp) { return 10.0f + 25.0f * j + 40.0f * cp; });
    PLOTSET(cs.ctx().plotSettings);
    cs.ctx().plot.record = true;
  }
  EfficiencyMap map() const {
    return {21, 16, eff.x.data(), eff.y.data(), eff.f.data(), beta.f.data()};
  }
};

TEST_F(MapPage, ContoursLieWhereTheFieldHasTheirLevel) {
  PLOTMAP(cs.ctx().plot, cs.ctx().plotSettings, "Hill", map());
  const auto &calls = cs.ctx().plot.calls;
  ASSERT_GE(calls.size(), 4u);
  EXPECT_EQ(calls.front(), "PLBEGIN 0 -999 6");
  EXPECT_EQ(calls[calls.size() - 2], "PLDONE");
  EXPECT_EQ(calls.back(), "PLMOVE 0 0 -999");
  // After the frame: pen 3 draws efficiency, pen 4 blade angle. Map each
  // drawn point back to (J, Cp) and check the field value there.
  const float h = cs.ctx().plotSettings.plotHeightRatio;
  const auto effAt = [](float j, float cp) {
    return 0.85f - 2.0f * (j - 0.8f) * (j - 0.8f) - 20.0f * (cp - 0.15f) * (cp - 0.15f);
  };
  int pen = 2, effPoints = 0, betaPoints = 0;
  bool data = false;
  std::set<int> effLevels;
  std::vector<float> effLabels;
  for (const auto &c : calls) {
    const auto t = testing::tokens(c);
    if (t[0] == "PLBREAK") data = true;
    if (t[0] == "PLPEN") pen = std::stoi(t[1]);
    if (data && pen == 3 && t[0] == "PLTEXT") effLabels.push_back(std::stof(t[4].substr(1)));
    if (!data || t[0] != "PLMOVE" || std::stoi(t[3]) < 0) continue;
    // J spans the frame's width from 0.2 to 1.2 (whole steps of 0.2); Cp
    // its height from 0 to 0.4, whole steps of 0.1 around 0.02 .. 0.32
    // (steps of 0.05 would take seven).
    const float j = 0.2f + std::stof(t[1]) * 1.0f;
    const float cp = std::stof(t[2]) * 0.4f / h;
    if (pen == 3) {
      const float v = effAt(j, cp);
      const float level = std::round(v * 10.0f) / 10.0f;
      EXPECT_NEAR(v, level, 0.004f) << c;  // interpolation error of the grid
      effLevels.insert(static_cast<int>(std::lround(level * 10.0f)));
      ++effPoints;
    } else if (pen == 4) {
      const float v = 10.0f + 25.0f * j + 40.0f * cp;
      EXPECT_NEAR(v, 5.0f * std::round(v / 5.0f), 0.01f) << c;  // linear: exact
      ++betaPoints;
    }
  }
  EXPECT_GT(effPoints, 50);
  EXPECT_GT(betaPoints, 50);
  // Levels 0.1 .. 0.8 occur in the field (its top is 0.85).
  EXPECT_EQ(effLevels, (std::set<int>{1, 2, 3, 4, 5, 6, 7, 8}));
  // Each efficiency level is labelled with its value, in order, where its
  // label finds room.
  ASSERT_GE(effLabels.size(), 6u);
  for (size_t k = 1; k < effLabels.size(); ++k) EXPECT_GT(effLabels[k], effLabels[k - 1]);
  for (float v : effLabels)
    EXPECT_EQ(effLevels.count(static_cast<int>(std::lround(v * 10.0f))), 1u) << v;
}

TEST_F(MapPage, MapWithoutPointsDrawsOnlyItsFrameAndATooSmallGridNothing) {
  std::fill(eff.f.begin(), eff.f.end(), NAN);
  std::fill(beta.f.begin(), beta.f.end(), NAN);
  PLOTMAP(cs.ctx().plot, cs.ctx().plotSettings, "Hill", map());
  const auto &calls = cs.ctx().plot.calls;
  const auto brk = std::find(calls.begin(), calls.end(), "PLBREAK");
  ASSERT_NE(brk, calls.end());
  EXPECT_EQ(calls.end() - brk, 3);  // PLBREAK, PLDONE, end of page
  cs.ctx().plot.calls.clear();
  EfficiencyMap one = map();
  one.nJ = 1;
  PLOTMAP(cs.ctx().plot, cs.ctx().plotSettings, "Hill", one);
  EXPECT_TRUE(cs.ctx().plot.calls.empty());
}

}  // namespace
}  // namespace dravik
