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
  Harness h;
  RotorState &s = h.ctx->s;
  Grid(int n, float hub) {
    s.stationCount = n;
    s.wakeStationCount = n + n / 2;
    s.hubRadiusRatio = hub;
    s.tipRadiusRatio = 1.0f;
    s.outerRadiusRatio = 3.0f;
    s.ductVelRatio = 1.0f;
    s.wakeBodyRadius = hub;
  }
  Context &ctx() { return *h.ctx; }
};

std::string lastLine(const Harness &h) {
  const auto lines = splitLines(h.output());
  return lines.empty() ? std::string() : lines.back();
}

// ---- Blade stations ----

struct RadiusCase {
  float hub;
  float first, last;  // r/R of stations 1 and 30
};
[[maybe_unused]] void PrintTo(const RadiusCase &c, std::ostream *os) { *os << "hub " << c.hub; }

class StationRadii : public ::testing::TestWithParam<RadiusCase> {};

TEST_P(StationRadii, ThirtyStationsLieAtTabulatedRadii) {
  const RadiusCase &c = GetParam();
  Grid g(30, c.hub);
  EXPECT_EQ(SETGRID(g.s, g.ctx().sink), GridStatus::Ok);
  EXPECT_NEAR(g.s.stationRadius(1), c.first, 6e-6f);
  EXPECT_NEAR(g.s.stationRadius(30), c.last, 6e-6f);
}

INSTANTIATE_TEST_SUITE_P(Hubs, StationRadii,
                         ::testing::Values(RadiusCase{0.0f, 0.02617f, 0.99931f},
                                           RadiusCase{0.2f, 0.20323f, 0.99934f}),
                         [](const auto &info) {
                           return "HubPercent" +
                                  std::to_string(std::lround(info.param.hub * 100.0f));
                         });

TEST(StationGrid, AnnuliTileTheBladeFromHubToTip) {
  Grid g(30, 0.1f);
  EXPECT_EQ(SETGRID(g.s, g.ctx().sink), GridStatus::Ok);
  const RotorState &s = g.s;
  EXPECT_FLOAT_EQ(s.stationRadius(1) - 0.5f * s.stationWidth(1), 0.1f);
  EXPECT_NEAR(s.stationRadius(30) + 0.5f * s.stationWidth(30), 1.0f, 1e-6f);
  float sum = 0.0f;
  for (int i = 1; i <= 30; ++i) {
    sum += s.stationWidth(i);
    EXPECT_GT(s.stationWidth(i), 0.0f);
    if (i > 1) {
      // Neighbouring annuli share their edge.
      EXPECT_NEAR(s.stationRadius(i - 1) + 0.5f * s.stationWidth(i - 1),
                  s.stationRadius(i) - 0.5f * s.stationWidth(i), 1e-6f);
    }
  }
  EXPECT_NEAR(sum, 0.9f, 2e-6f);
  // Fine at both ends, coarse in the middle.
  EXPECT_LT(s.stationWidth(1), s.stationWidth(15));
  EXPECT_LT(s.stationWidth(30), s.stationWidth(15));
  EXPECT_FLOAT_EQ(s.stationAngleStep, kPi / 60.0f);
  EXPECT_FLOAT_EQ(s.stationAngle(1), 0.5f * kPi / 60.0f);
  EXPECT_FLOAT_EQ(s.stationAngle(30), 29.5f * kPi / 60.0f);
}

TEST(StationGrid, MirrorNodesReflectAtHubAndTip) {
  Grid g(30, 0.15f);
  EXPECT_EQ(SETGRID(g.s, g.ctx().sink), GridStatus::Ok);
  EXPECT_FLOAT_EQ(g.s.stationRadius(0) + g.s.stationRadius(1), 0.3f);
  EXPECT_FLOAT_EQ(g.s.stationRadius(31) + g.s.stationRadius(30), 2.0f);
}

// ---- Outer grid ----

class OuterGrid : public ::testing::TestWithParam<int> {};

TEST_P(OuterGrid, GrowsGeometricallyToThreeTipRadii) {
  const int n = GetParam();
  Grid g(n, 0.1f);
  EXPECT_EQ(SETGRID(g.s, g.ctx().sink), GridStatus::Ok);
  const RotorState &s = g.s;
  EXPECT_EQ(s.wakeStationCount - n, n / 2);
  EXPECT_NEAR(s.stationRadius(s.wakeStationCount), 3.0f, 2e-4f);
  const float first = s.stationRadius(n + 1) - s.stationRadius(n);
  const float second = s.stationRadius(n + 2) - s.stationRadius(n + 1);
  const float ratio = second / first;
  EXPECT_GT(ratio, 1.0f);
  for (int j = n + 2; j < s.wakeStationCount; ++j) {
    const float q = (s.stationRadius(j + 1) - s.stationRadius(j)) /
                    (s.stationRadius(j) - s.stationRadius(j - 1));
    EXPECT_NEAR(q, ratio, 1e-4f) << "node " << j;
  }
  EXPECT_EQ(g.h.output(), "");
}

INSTANTIATE_TEST_SUITE_P(StationCounts, OuterGrid, ::testing::Values(4, 5, 6, 11, 30, 40));

class TooFewStations : public ::testing::TestWithParam<int> {};

TEST_P(TooFewStations, CannotFillTheOuterGrid) {
  Grid g(GetParam(), 0.1f);
  const float first = g.s.stationRadius(1);
  const GridStatus status = SETGRID(g.s, g.ctx().sink);
  EXPECT_EQ(status, GridStatus::CannotFill);
  EXPECT_EQ(gridFailure(status), "SETEXP: Cannot fill array.  N too small.");
  EXPECT_EQ(g.s.stationRadius(1), first);  // nothing placed
  EXPECT_EQ(g.h.output(), "");
}

INSTANTIATE_TEST_SUITE_P(StationCounts, TooFewStations, ::testing::Values(0, 1, 2, 3));

// ---- Geometric stretching ----

struct ExpCase {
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
  std::vector<float> s(static_cast<size_t>(c.nn), -1.0f);
  s[0] = 0.0f;
  s[1] = 1.0f;
  EXPECT_EQ(SETEXP(s.data(), c.smax, c.nn, h.ctx->sink), GridStatus::Ok);
  for (size_t k = 0; k < c.expected.size(); ++k) EXPECT_FLOAT_EQ(s[k], c.expected[k]) << k;
  EXPECT_EQ(h.output(), "");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Stretching,
    ::testing::Values(ExpCase{3.0f, 3, {0.0f, 1.0f, 3.0f}},                 // ratio 2
                      ExpCase{2.0f, 3, {0.0f, 1.0f, 2.0f}},                 // ratio exactly 1
                      ExpCase{4.0f, 5, {0.0f, 1.0f, 2.0f, 3.0f, 4.0f}},     // uniform
                      ExpCase{15.0f, 5, {0.0f, 1.0f, 3.0f, 7.0f, 15.0f}}),  // ratio 2
    [](const auto &info) {
      return std::to_string(info.param.nn) + "PointsTo" +
             std::to_string(std::lround(info.param.smax));
    });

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

TEST(Stretching, SingleIntervalFailsBeforeAnyDivision) {
  Harness h;
  float s[2] = {0.0f, 1.0f};
  EXPECT_EQ(SETEXP(s, 3.0f, 2, h.ctx->sink), GridStatus::CannotFill);
  EXPECT_EQ(h.output(), "");
  EXPECT_EQ(s[1], 1.0f);
}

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
  Wake(int n, float hub) : Grid(n, hub) {
    EXPECT_EQ(SETGRID(s, ctx().sink), GridStatus::Ok);
    for (int i = 1; i <= n; ++i) {
      s.inducedTan(i) = 0.01f * static_cast<float>(i);
      s.inducedTanAdw(i) = -0.2f + 0.003f * static_cast<float>(i);
      for (int j = 1; j <= n; ++j)
        s.inducedTanGam(i, j) = 0.1f * static_cast<float>(i) - 0.07f * static_cast<float>(j);
      // Stale values that FARWAKE must overwrite.
      s.wakeRadiusAdv(i) = 9.0f;
      s.wakeRadiusAdw(i) = 9.0f;
      s.wakeInducedTanAdv(i) = 9.0f;
      for (int j = 1; j <= n; ++j) s.wakeRadiusGam(i, j) = 9.0f;
    }
  }
};

TEST(FarWake, TubesWithoutBodyCloseOnTheTipRadius) {
  // Continuity: the annuli's areas telescope to 1 - h^2, the body fills h^2.
  Wake w(30, 0.2f);
  FARWAKE(w.s, w.s, w.s, w.s, w.s);
  EXPECT_NEAR(w.s.wakeTipRadius, 1.0f, 2e-6f);
  for (int i = 1; i <= 30; ++i) {
    EXPECT_NEAR(w.s.wakeRadius(i), w.s.stationRadius(i), 1e-5f) << i;
    EXPECT_NEAR(w.s.wakeWidth(i), w.s.stationWidth(i), 1e-5f) << i;
  }
}

TEST(FarWake, MassFlowOfEveryTubeIsKept) {
  Wake w(20, 0.15f);
  w.s.wakeBodyRadius = 0.3f;
  for (int i = 1; i <= 20; ++i) w.s.nacelleAxialVel(i) = -0.05f + 0.004f * static_cast<float>(i);
  FARWAKE(w.s, w.s, w.s, w.s, w.s);
  const RotorState &s = w.s;
  float inner = 0.3f;
  for (int i = 1; i <= 20; ++i) {
    const float outer = s.wakeRadius(i) + 0.5f * s.wakeWidth(i);
    EXPECT_NEAR(s.wakeRadius(i) - 0.5f * s.wakeWidth(i), inner, 1e-6f);
    const float farFlow = outer * outer - inner * inner;
    const float diskFlow =
        2.0f * s.stationRadius(i) * s.stationWidth(i) * (1.0f + s.nacelleAxialVel(i));
    EXPECT_NEAR(farFlow, diskFlow, 2e-6f) << i;
    inner = outer;
  }
  EXPECT_FLOAT_EQ(s.wakeTipRadius, inner);
}

TEST(FarWake, DisplacementBodyWidensTheWake) {
  Wake free(30, 0.0f);
  free.s.wakeBodyRadius = 0.0f;
  FARWAKE(free.s, free.s, free.s, free.s, free.s);
  Wake body(30, 0.0f);
  body.s.wakeBodyRadius = 0.1f;
  FARWAKE(body.s, body.s, body.s, body.s, body.s);
  EXPECT_GT(body.s.wakeRadius(1), 0.1f);
  EXPECT_GT(body.s.wakeTipRadius, free.s.wakeTipRadius);
  EXPECT_NEAR(body.s.wakeTipRadius, std::sqrt(1.01f), 2e-6f);
}

TEST(FarWake, FreeTipSwirlKeepsAngularMomentum) {
  Wake w(12, 0.1f);
  w.s.wakeBodyRadius = 0.25f;
  FARWAKE(w.s, w.s, w.s, w.s, w.s);
  const RotorState &s = w.s;
  for (int i = 1; i <= 12; ++i) {
    const float scale = s.stationRadius(i) / s.wakeRadius(i);
    EXPECT_FLOAT_EQ(s.wakeInducedTan(i) * s.wakeRadius(i), s.inducedTan(i) * s.stationRadius(i));
    EXPECT_FLOAT_EQ(s.wakeInducedTanAdw(i), s.inducedTanAdw(i) * scale);
    EXPECT_EQ(s.wakeInducedTanAdv(i), 0.0f);
    EXPECT_EQ(s.wakeRadiusAdv(i), 0.0f);
    EXPECT_EQ(s.wakeRadiusAdw(i), 0.0f);
    for (int j = 1; j <= 12; ++j) {
      EXPECT_FLOAT_EQ(s.wakeInducedTanGam(i, j), s.inducedTanGam(i, j) * scale);
      EXPECT_EQ(s.wakeRadiusGam(i, j), 0.0f);
    }
  }
}

TEST(FarWake, DuctAtHalfVelocityRatioKeepsTheFreeTipSwirlFactor) {
  Wake w(10, 0.1f);
  w.s.ductOn = true;
  w.s.ductVelRatio = 0.5f;
  FARWAKE(w.s, w.s, w.s, w.s, w.s);
  for (int i = 1; i <= 10; ++i)
    EXPECT_FLOAT_EQ(w.s.wakeInducedTan(i),
                    w.s.inducedTan(i) * w.s.stationRadius(i) / w.s.wakeRadius(i));
}

TEST(FarWake, DuctHalvesSwirlAtUnitVelocityRatio) {
  Wake free(10, 0.1f);
  FARWAKE(free.s, free.s, free.s, free.s, free.s);
  Wake duct(10, 0.1f);
  duct.s.ductOn = true;
  FARWAKE(duct.s, duct.s, duct.s, duct.s, duct.s);
  for (int i = 1; i <= 10; ++i)
    EXPECT_FLOAT_EQ(duct.s.wakeInducedTan(i), 0.5f * free.s.wakeInducedTan(i));
}

TEST(FarWake, ReversedFlowThroughAnAnnulusGivesAZeroWidthTubeNotNaN) {
  Wake w(10, 0.0f);
  w.s.wakeBodyRadius = 0.0f;
  w.s.nacelleAxialVel(1) = -3.0f;  // flow reversed through the innermost annulus
  FARWAKE(w.s, w.s, w.s, w.s, w.s);
  EXPECT_EQ(w.s.wakeWidth(1), 0.0f);
  EXPECT_EQ(w.s.wakeInducedTan(1), 0.0f);
  for (int i = 1; i <= 10; ++i) {
    EXPECT_TRUE(std::isfinite(w.s.wakeRadius(i))) << i;
    EXPECT_TRUE(std::isfinite(w.s.wakeInducedTan(i))) << i;
  }
  EXPECT_TRUE(std::isfinite(w.s.wakeTipRadius));
}

}  // namespace
}  // namespace dravik
