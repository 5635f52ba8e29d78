// Station grid, geometric outer grid and far-wake stream tubes.
#include "model/geometry/stations.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "support/session.h"

namespace dravik {
namespace {

using testing::Harness;
using testing::splitLines;

// A context with the grid inputs a rotor definition leaves behind.
struct Grid {
  // Harness must be declared first: s and work bind to h.ctx at construction, and members are
  // initialised in declaration order.
  Harness h;
  RotorState &s = h.ctx->s;
  SolverWorkspace &work = h.ctx->work;
  // For n stations, n + n / 2 nodes in all (30 gives 45), the outer nodes reaching 3 tip radii;
  // the wake body radius equals the hub, so the far wake starts at the hub.
  Grid(int n, float hub) {
    s.geometry.stationCount = n;
    s.geometry.wakeStationCount = n + n / 2;
    s.geometry.hubRadiusRatio = hub;
    s.geometry.tipRadiusRatio = 1.0f;
    s.geometry.outerRadiusRatio = 3.0f;
    s.op.ductVelRatio = 1.0f;
    s.external.wakeBodyRadius = hub;
  }
  Context &ctx() { return *h.ctx; }
};

// Empty output gives an empty string, not an out-of-range access.
std::string lastLine(const Harness &h) {
  const auto lines = splitLines(h.output());
  return lines.empty() ? std::string() : lines.back();
}

// ---- Blade stations ----

struct RadiusCase {
  float hub;
  // Expected values for stations 1 and 30 only; the test checks no others.
  float first, last;  // r/R of stations 1 and 30
};
[[maybe_unused]] void PrintTo(const RadiusCase &c, std::ostream *os) { *os << "hub " << c.hub; }

class StationRadii : public ::testing::TestWithParam<RadiusCase> {};

// SETGRID must report Ok and place the end stations within 6e-6 of the table.
TEST_P(StationRadii, ThirtyStationsLieAtTabulatedRadii) {
  const RadiusCase &c = GetParam();
  Grid g(30, c.hub);
  EXPECT_EQ(SETGRID(g.s.geometry, g.ctx().sink), GridStatus::Ok);
  EXPECT_NEAR(g.s.geometry.stationRadius(1), c.first, 6e-6f);
  EXPECT_NEAR(g.s.geometry.stationRadius(30), c.last, 6e-6f);
}

INSTANTIATE_TEST_SUITE_P(Hubs, StationRadii,
                         ::testing::Values(RadiusCase{0.0f, 0.02617f, 0.99931f},
                                           RadiusCase{0.2f, 0.20323f, 0.99934f}),
                         [](const auto &info) {
                           // Names the cases HubPercent0 and HubPercent20.
                           return "HubPercent" +
                                  std::to_string(std::lround(info.param.hub * 100.0f));
                         });

// With hub 0.1 the widths must tile 0.1 to 1 without gaps, so they sum to 0.9.
TEST(StationGrid, AnnuliTileTheBladeFromHubToTip) {
  Grid g(30, 0.1f);
  EXPECT_EQ(SETGRID(g.s.geometry, g.ctx().sink), GridStatus::Ok);
  const RotorState &s = g.s;
  EXPECT_FLOAT_EQ(s.geometry.stationRadius(1) - 0.5f * s.geometry.stationWidth(1), 0.1f);
  EXPECT_NEAR(s.geometry.stationRadius(30) + 0.5f * s.geometry.stationWidth(30), 1.0f, 1e-6f);
  float sum = 0.0f;
  for (int i = 1; i <= 30; ++i) {
    sum += s.geometry.stationWidth(i);
    EXPECT_GT(s.geometry.stationWidth(i), 0.0f);
    if (i > 1) {
      // Neighbouring annuli share their edge.
      EXPECT_NEAR(s.geometry.stationRadius(i - 1) + 0.5f * s.geometry.stationWidth(i - 1),
                  s.geometry.stationRadius(i) - 0.5f * s.geometry.stationWidth(i), 1e-6f);
    }
  }
  EXPECT_NEAR(sum, 0.9f, 2e-6f);
  // Fine at both ends, coarse in the middle.
  EXPECT_LT(s.geometry.stationWidth(1), s.geometry.stationWidth(15));
  EXPECT_LT(s.geometry.stationWidth(30), s.geometry.stationWidth(15));
  // The angle step is a quarter turn over 30 stations, pi / 60, and station i sits at (i - 0.5)
  // steps, so station 30 ends half a step short of pi / 2.
  EXPECT_FLOAT_EQ(s.geometry.stationAngleStep, kPi / 60.0f);
  EXPECT_FLOAT_EQ(s.geometry.stationAngle(1), 0.5f * kPi / 60.0f);
  EXPECT_FLOAT_EQ(s.geometry.stationAngle(30), 29.5f * kPi / 60.0f);
}

// Node 0 mirrors station 1 about the hub (sum 2 x 0.15 = 0.3) and node 31 mirrors station 30 about
// the tip (sum 2 x 1).
TEST(StationGrid, MirrorNodesReflectAtHubAndTip) {
  Grid g(30, 0.15f);
  EXPECT_EQ(SETGRID(g.s.geometry, g.ctx().sink), GridStatus::Ok);
  EXPECT_FLOAT_EQ(g.s.geometry.stationRadius(0) + g.s.geometry.stationRadius(1), 0.3f);
  EXPECT_FLOAT_EQ(g.s.geometry.stationRadius(31) + g.s.geometry.stationRadius(30), 2.0f);
}

// ---- Outer grid ----

class OuterGrid : public ::testing::TestWithParam<int> {};

// Beyond station n the nodes must grow by one ratio from the tip to 3 tip radii, and SETGRID must
// print nothing.
TEST_P(OuterGrid, GrowsGeometricallyToThreeTipRadii) {
  const int n = GetParam();
  Grid g(n, 0.1f);
  EXPECT_EQ(SETGRID(g.s.geometry, g.ctx().sink), GridStatus::Ok);
  const RotorState &s = g.s;
  // SETGRID must keep the node count Grid set, n / 2 beyond the tip (5 gives 2).
  EXPECT_EQ(s.geometry.wakeStationCount - n, n / 2);
  EXPECT_NEAR(s.geometry.stationRadius(s.geometry.wakeStationCount), 3.0f, 2e-4f);
  // The ratio is taken from the first two outer intervals and every later one must match it to
  // 1e-4.
  const float first = s.geometry.stationRadius(n + 1) - s.geometry.stationRadius(n);
  const float second = s.geometry.stationRadius(n + 2) - s.geometry.stationRadius(n + 1);
  const float ratio = second / first;
  EXPECT_GT(ratio, 1.0f);
  for (int j = n + 2; j < s.geometry.wakeStationCount; ++j) {
    const float q = (s.geometry.stationRadius(j + 1) - s.geometry.stationRadius(j)) /
                    (s.geometry.stationRadius(j) - s.geometry.stationRadius(j - 1));
    EXPECT_NEAR(q, ratio, 1e-4f) << "node " << j;
  }
  EXPECT_EQ(g.h.output(), "");
}

// Odd counts check that n / 2 rounds down.
INSTANTIATE_TEST_SUITE_P(StationCounts, OuterGrid, ::testing::Values(4, 5, 6, 11, 30, 40));

class TooFewStations : public ::testing::TestWithParam<int> {};

// Counts 0 to 3 leave at most one node beyond the tip. SETGRID must return CannotFill without
// printing, since the message comes only from gridFailure.
TEST_P(TooFewStations, CannotFillTheOuterGrid) {
  Grid g(GetParam(), 0.1f);
  // Read before the call so the test can show no radius was written.
  const float first = g.s.geometry.stationRadius(1);
  const GridStatus status = SETGRID(g.s.geometry, g.ctx().sink);
  EXPECT_EQ(status, GridStatus::CannotFill);
  EXPECT_EQ(gridFailure(status), "SETEXP: Cannot fill array.  N too small.");
  EXPECT_EQ(g.s.geometry.stationRadius(1), first);  // nothing placed
  EXPECT_EQ(g.h.output(), "");
}

INSTANTIATE_TEST_SUITE_P(StationCounts, TooFewStations, ::testing::Values(0, 1, 2, 3));

// ---- Geometric stretching ----

struct ExpCase {
  // The series runs from s[0] = 0 and s[1] = 1 to smax at point nn - 1, and the test checks each
  // expected value.
  float smax;
  int nn;
  std::vector<float> expected;
};
[[maybe_unused]] void PrintTo(const ExpCase &c, std::ostream *os) {
  *os << c.nn << " points to " << c.smax;
}

class Stretching : public ::testing::TestWithParam<ExpCase> {};

TEST_P(Stretching, FillsWorkedExamples) {
  const ExpCase &c = GetParam();
  Harness h;
  // Prefilled with -1 so a point SETEXP leaves unwritten would show.
  std::vector<float> s(static_cast<size_t>(c.nn), -1.0f);
  s[0] = 0.0f;
  s[1] = 1.0f;
  EXPECT_EQ(SETEXP(s.data(), c.smax, c.nn, h.ctx->sink), GridStatus::Ok);
  for (size_t k = 0; k < c.expected.size(); ++k) EXPECT_FLOAT_EQ(s[k], c.expected[k]) << k;
  EXPECT_EQ(h.output(), "");
}

// Worked series: intervals 1, 2 reach 3; 1, 1 reach 2, where the ratio is exactly 1; four
// intervals of 1 reach 4; 1, 2, 4, 8 reach 15.
INSTANTIATE_TEST_SUITE_P(
    Cases, Stretching,
    ::testing::Values(ExpCase{3.0f, 3, {0.0f, 1.0f, 3.0f}},                 // ratio 2
                      ExpCase{2.0f, 3, {0.0f, 1.0f, 2.0f}},                 // ratio exactly 1
                      ExpCase{4.0f, 5, {0.0f, 1.0f, 2.0f, 3.0f, 4.0f}},     // uniform
                      ExpCase{15.0f, 5, {0.0f, 1.0f, 3.0f, 7.0f, 15.0f}}),  // ratio 2
    [](const auto &info) {
      // Names the cases from the point count and end value, e.g. 5PointsTo15.
      return std::to_string(info.param.nn) + "PointsTo" +
             std::to_string(std::lround(info.param.smax));
    });

// The first interval is 0.01 and the span to 3 is 2, so twenty intervals of one ratio must sum to
// 200 first intervals.
TEST(Stretching, LongSeriesReachesItsEndWithOneRatio) {
  Harness h;
  std::vector<float> s(21);
  s[0] = 1.0f;
  s[1] = 1.01f;
  EXPECT_EQ(SETEXP(s.data(), 3.0f, 21, h.ctx->sink), GridStatus::Ok);
  EXPECT_NEAR(s[20], 3.0f, 1e-4f);
  // Closed form of the geometric series: (r^20 - 1) / (r - 1) = 200.
  const float r = (s[2] - s[1]) / (s[1] - s[0]);
  EXPECT_NEAR((std::pow(r, 20.0f) - 1.0f) / (r - 1.0f), 200.0f, 0.1f);
}

// Two points leave no interval to fill: CannotFill comes back silently and s[1] stays at 1.
TEST(Stretching, SingleIntervalFailsBeforeAnyDivision) {
  Harness h;
  float s[2] = {0.0f, 1.0f};
  EXPECT_EQ(SETEXP(s, 3.0f, 2, h.ctx->sink), GridStatus::CannotFill);
  EXPECT_EQ(h.output(), "");
  EXPECT_EQ(s[1], 1.0f);
}

// SETEXP prints the warning but still returns Ok and keeps the fixed second point.
TEST(Stretching, NewtonFailureWarnsAndContinues) {
  // An end point behind the start cannot be reached by positive intervals.
  Harness h;
  std::vector<float> s(5);
  s[0] = 0.0f;
  s[1] = 1.0f;
  EXPECT_EQ(SETEXP(s.data(), -5.0f, 5, h.ctx->sink), GridStatus::Ok);
  EXPECT_EQ(lastLine(h), "SETEXP: Convergence failed.  Continuing anyway ...");
  EXPECT_EQ(s[1], 1.0f);
}

// ---- Far wake ----

// Grid plus a swirl distribution with derivatives, as the wake code leaves it.
struct Wake : Grid {
  // Lays out the grid, then fills swirl and its derivatives with distinct made-up values, so the
  // tests can see how FARWAKE carries each station into the wake.
  Wake(int n, float hub) : Grid(n, hub) {
    EXPECT_EQ(SETGRID(s.geometry, ctx().sink), GridStatus::Ok);
    for (int i = 1; i <= n; ++i) {
      s.solution.inducedTan(i) = 0.01f * static_cast<float>(i);
      work.inducedTanAdw(i) = -0.2f + 0.003f * static_cast<float>(i);
      for (int j = 1; j <= n; ++j)
        work.inducedTanGam(i, j) = 0.1f * static_cast<float>(i) - 0.07f * static_cast<float>(j);
      // Stale values that FARWAKE must overwrite.
      work.wakeRadiusAdv(i) = 9.0f;
      work.wakeRadiusAdw(i) = 9.0f;
      work.wakeInducedTanAdv(i) = 9.0f;
      for (int j = 1; j <= n; ++j) work.wakeRadiusGam(i, j) = 9.0f;
    }
  }
};

// The body radius equals the hub, so each far-wake tube must keep its disk annulus's radius and
// width to 1e-5.
TEST(FarWake, TubesWithoutBodyCloseOnTheTipRadius) {
  // Continuity: the annuli's areas telescope to 1 - h^2, the body fills h^2.
  Wake w(30, 0.2f);
  FARWAKE(w.s.geometry, w.s.op, w.s.external, w.s.solution, w.work);
  EXPECT_NEAR(w.s.solution.wakeTipRadius, 1.0f, 2e-6f);
  for (int i = 1; i <= 30; ++i) {
    EXPECT_NEAR(w.s.solution.wakeRadius(i), w.s.geometry.stationRadius(i), 1e-5f) << i;
    EXPECT_NEAR(w.s.solution.wakeWidth(i), w.s.geometry.stationWidth(i), 1e-5f) << i;
  }
}

// Tubes stack outward from the body edge at 0.3 with no gap; each tube's far area (outer^2 -
// inner^2) must equal its disk flow 2 r dr (1 + u), where u runs from -0.046 to 0.03.
TEST(FarWake, MassFlowOfEveryTubeIsKept) {
  Wake w(20, 0.15f);
  w.s.external.wakeBodyRadius = 0.3f;
  for (int i = 1; i <= 20; ++i) w.s.external.nacelleAxialVel(i) = -0.05f + 0.004f * static_cast<float>(i);
  FARWAKE(w.s.geometry, w.s.op, w.s.external, w.s.solution, w.work);
  const RotorState &s = w.s;
  float inner = 0.3f;
  for (int i = 1; i <= 20; ++i) {
    const float outer = s.solution.wakeRadius(i) + 0.5f * s.solution.wakeWidth(i);
    EXPECT_NEAR(s.solution.wakeRadius(i) - 0.5f * s.solution.wakeWidth(i), inner, 1e-6f);
    // Both sides leave out the common factor pi.
    const float farFlow = outer * outer - inner * inner;
    const float diskFlow =
        2.0f * s.geometry.stationRadius(i) * s.geometry.stationWidth(i) * (1.0f + s.external.nacelleAxialVel(i));
    EXPECT_NEAR(farFlow, diskFlow, 2e-6f) << i;
    inner = outer;
  }
  EXPECT_FLOAT_EQ(s.solution.wakeTipRadius, inner);
}

// With no hub, a body of radius 0.1 adds an area of 0.01 to the unit disk, so the tip radius grows
// to sqrt(1.01) and the first tube starts outside the body.
TEST(FarWake, DisplacementBodyWidensTheWake) {
  Wake free(30, 0.0f);
  free.s.external.wakeBodyRadius = 0.0f;
  FARWAKE(free.s.geometry, free.s.op, free.s.external, free.s.solution, free.work);
  Wake body(30, 0.0f);
  body.s.external.wakeBodyRadius = 0.1f;
  FARWAKE(body.s.geometry, body.s.op, body.s.external, body.s.solution, body.work);
  EXPECT_GT(body.s.solution.wakeRadius(1), 0.1f);
  EXPECT_GT(body.s.solution.wakeTipRadius, free.s.solution.wakeTipRadius);
  EXPECT_NEAR(body.s.solution.wakeTipRadius, std::sqrt(1.01f), 2e-6f);
}

// Swirl times radius is kept from disk to wake, so the swirl and its derivatives in w and gam
// scale by r / rw, and the radius derivatives must overwrite the stale 9s with zero.
TEST(FarWake, FreeTipSwirlKeepsAngularMomentum) {
  Wake w(12, 0.1f);
  w.s.external.wakeBodyRadius = 0.25f;
  FARWAKE(w.s.geometry, w.s.op, w.s.external, w.s.solution, w.work);
  const RotorState &s = w.s;
  for (int i = 1; i <= 12; ++i) {
    const float scale = s.geometry.stationRadius(i) / s.solution.wakeRadius(i);
    EXPECT_FLOAT_EQ(s.solution.wakeInducedTan(i) * s.solution.wakeRadius(i), s.solution.inducedTan(i) * s.geometry.stationRadius(i));
    EXPECT_FLOAT_EQ(w.work.wakeInducedTanAdw(i), w.work.inducedTanAdw(i) * scale);
    EXPECT_EQ(w.work.wakeInducedTanAdv(i), 0.0f);
    EXPECT_EQ(w.work.wakeRadiusAdv(i), 0.0f);
    EXPECT_EQ(w.work.wakeRadiusAdw(i), 0.0f);
    for (int j = 1; j <= 12; ++j) {
      EXPECT_FLOAT_EQ(w.work.wakeInducedTanGam(i, j), w.work.inducedTanGam(i, j) * scale);
      EXPECT_EQ(w.work.wakeRadiusGam(i, j), 0.0f);
    }
  }
}

// With the duct on at ratio 0.5 the wake swirl still equals the free-tip value.
TEST(FarWake, DuctAtHalfVelocityRatioKeepsTheFreeTipSwirlFactor) {
  Wake w(10, 0.1f);
  w.s.op.ductOn = true;
  w.s.op.ductVelRatio = 0.5f;
  FARWAKE(w.s.geometry, w.s.op, w.s.external, w.s.solution, w.work);
  for (int i = 1; i <= 10; ++i)
    EXPECT_FLOAT_EQ(w.s.solution.wakeInducedTan(i),
                    w.s.solution.inducedTan(i) * w.s.geometry.stationRadius(i) / w.s.solution.wakeRadius(i));
}

// With the duct on at Grid's ratio 1, the wake swirl must be half of the swirl without the duct.
TEST(FarWake, DuctHalvesSwirlAtUnitVelocityRatio) {
  Wake free(10, 0.1f);
  FARWAKE(free.s.geometry, free.s.op, free.s.external, free.s.solution, free.work);
  Wake duct(10, 0.1f);
  duct.s.op.ductOn = true;
  FARWAKE(duct.s.geometry, duct.s.op, duct.s.external, duct.s.solution, duct.work);
  for (int i = 1; i <= 10; ++i)
    EXPECT_FLOAT_EQ(duct.s.solution.wakeInducedTan(i), 0.5f * free.s.solution.wakeInducedTan(i));
}

// At u = -3 the innermost tube's flow 1 + u is -2, so it must get zero width and zero swirl, and
// every radius, swirl and the tip radius must stay finite.
TEST(FarWake, ReversedFlowThroughAnAnnulusGivesAZeroWidthTubeNotNaN) {
  Wake w(10, 0.0f);
  w.s.external.wakeBodyRadius = 0.0f;
  w.s.external.nacelleAxialVel(1) = -3.0f;  // flow reversed through the innermost annulus
  FARWAKE(w.s.geometry, w.s.op, w.s.external, w.s.solution, w.work);
  EXPECT_EQ(w.s.solution.wakeWidth(1), 0.0f);
  EXPECT_EQ(w.s.solution.wakeInducedTan(1), 0.0f);
  for (int i = 1; i <= 10; ++i) {
    EXPECT_TRUE(std::isfinite(w.s.solution.wakeRadius(i))) << i;
    EXPECT_TRUE(std::isfinite(w.s.solution.wakeInducedTan(i))) << i;
  }
  EXPECT_TRUE(std::isfinite(w.s.solution.wakeTipRadius));
}

}  // namespace
}  // namespace dravik
