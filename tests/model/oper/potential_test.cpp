// Potential-formulation influence matrix: agreement with the scalar
// recurrences it is defined by, reciprocity of the radial potential problem,
// the momentum limit of many blades, and the wake-advance-ratio sensitivity.
#include "model/oper/potential.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "menus/toplevel.h"
#include "model/geometry/stations.h"
#include "support/session.h"

namespace dravik {
namespace {

using testing::Harness;

// A rotor of `n` stations on the standard grid with a smooth circulation.
struct PotRotor {
  Harness h;
  RotorState &s;
  PotRotor(int n = 30, float blades = 2.0f, bool duct = false, float lw = 0.12f) : s(h.ctx->s) {
    SETDEFS(*h.ctx);
    s.stationCount = n;
    s.wakeStationCount = n + n / 2;
    s.hubRadiusRatio = 0.15f;
    s.tipRadiusRatio = 1.0f;
    EXPECT_EQ(SETGRID(s, h.ctx->sink), GridStatus::Ok);
    s.bladeCount = static_cast<int32_t>(blades);
    s.bladeCountReal = blades;
    s.ductOn = duct;
    s.wakeAdvanceRatio = lw;
    for (int i = 1; i <= n; ++i) {
      const float r = s.stationRadius(i);
      s.gam(i) = 0.05f * r * std::sqrt(std::max(0.0f, 1.0f - r * r)) + 0.002f;
    }
  }
  void run() { POTINFL(h.ctx->s, h.ctx->s, h.ctx->s, h.ctx->s); }
  // Induced tangential velocity of the present circulation.
  float inducedAt(int i) const {
    float v = 0.0f;
    for (int j = 1; j <= s.stationCount; ++j) v += s.inducedTanGam(i, j) * s.gam(j);
    return v;
  }
};

bool sameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

struct LayoutCase {
  int stations;
  float blades;
  bool duct;
};
[[maybe_unused]] void PrintTo(const LayoutCase &c, std::ostream *os) {
  *os << c.stations << " stations, " << c.blades << " blades" << (c.duct ? ", duct" : "");
}

class PotentialLayout : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(PotentialLayout, EqualsThePlainRecurrencesBitForBit) {
  const LayoutCase c = GetParam();
  PotRotor fast(c.stations, c.blades, c.duct), ref(c.stations, c.blades, c.duct);
  // Two calls, the second with another circulation, so that the persistent
  // harmonic potential of the first call takes part.
  for (int call = 1; call <= 2; ++call) {
    fast.run();
    potinflReference(ref.s, ref.s, ref.s, ref.s);
    const int n = c.stations;
    for (int i = 1; i <= n; ++i) {
      for (int j = 1; j <= n; ++j)
        ASSERT_TRUE(sameBits(fast.s.inducedTanGam(i, j), ref.s.inducedTanGam(i, j)))
            << "call " << call << " (" << i << "," << j << ") " << fast.s.inducedTanGam(i, j)
            << " vs " << ref.s.inducedTanGam(i, j);
      ASSERT_TRUE(sameBits(fast.s.inducedTanAdw(i), ref.s.inducedTanAdw(i)))
          << "call " << call << " station " << i;
      for (int l = 1; l <= NX; ++l)
        ASSERT_TRUE(sameBits(fast.s.harmonicPotential(i, l), ref.s.harmonicPotential(i, l)))
            << "call " << call << " station " << i << " harmonic " << l;
    }
    EXPECT_EQ(fast.s.influenceKind, Influence::Potential);
    for (int i = 1; i <= n; ++i) {
      fast.s.gam(i) *= 1.5f;
      ref.s.gam(i) *= 1.5f;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Rotors, PotentialLayout,
                         ::testing::Values(LayoutCase{30, 2.0f, false}, LayoutCase{30, 3.0f, true},
                                           LayoutCase{40, 5.0f, false}, LayoutCase{4, 2.0f, false},
                                           LayoutCase{7, 4.0f, true}),
                         [](const auto &info) {
                           const LayoutCase &c = info.param;
                           return std::to_string(c.stations) + "Stations" +
                                  std::to_string(std::lround(c.blades)) + "Blades" +
                                  (c.duct ? "Duct" : "FreeTip");
                         });

TEST(Potential, MatrixDoesNotDependOnTheCirculation) {
  PotRotor loaded, empty;
  for (int i = 1; i <= empty.s.stationCount; ++i) empty.s.gam(i) = 0.0f;
  loaded.run();
  empty.run();
  const int n = loaded.s.stationCount;
  for (int j = 1; j <= n; ++j)
    for (int i = 1; i <= n; ++i)
      ASSERT_TRUE(sameBits(loaded.s.inducedTanGam(i, j), empty.s.inducedTanGam(i, j)));
  // Without circulation there is no wake potential, so no sensitivity.
  for (int i = 1; i <= n; ++i) {
    EXPECT_EQ(empty.s.inducedTanAdw(i), 0.0f);
    EXPECT_NE(loaded.s.inducedTanAdw(i), 0.0f);
  }
}

TEST(Potential, SecondCallChangesOnlyTheSensitivity) {
  PotRotor r;
  r.run();
  const RotorState first = r.s;
  r.run();
  const int n = r.s.stationCount;
  int changed = 0;
  for (int i = 1; i <= n; ++i) {
    for (int j = 1; j <= n; ++j)
      ASSERT_TRUE(sameBits(first.inducedTanGam(i, j), r.s.inducedTanGam(i, j)));
    if (first.inducedTanAdw(i) != r.s.inducedTanAdw(i)) ++changed;
    for (int l = 1; l <= NX; ++l)
      ASSERT_TRUE(sameBits(first.harmonicPotential(i, l), r.s.harmonicPotential(i, l)));
  }
  EXPECT_EQ(changed, n);
  // Rows past the last station are never written.
  for (int i = n + 1; i <= JX; ++i)
    for (int l = 1; l <= NX; ++l) ASSERT_EQ(r.s.harmonicPotential(i, l), 0.0f);
}

// The radial operator is symmetric (am(i) = ap(i-1)), so the response at
// node i to a unit source at node j, divided by the source weight
// b(j)/(B L)^2 = (1/x_j + x_j/lw^2)(x_{j+1} - x_{j-1}), is reciprocal. The
// free tip's sheet continuation adds to column II only.
TEST(Potential, ResponseIsReciprocal) {
  for (bool duct : {false, true}) {
    PotRotor r(30, 3.0f, duct);
    r.run();
    const RotorState &s = r.s;
    const int n = s.stationCount;
    const float k = 1.0f / (s.wakeAdvanceRatio * s.wakeAdvanceRatio);
    auto weight = [&](int j) {
      const float x = s.stationRadius(j);
      return (1.0f / x + k * x) * (s.stationRadius(j + 1) - s.stationRadius(j - 1));
    };
    auto scaled = [&](int i, int j) {
      const float f = 0.5f * s.bladeCountReal / kPi / s.stationRadius(i);
      return s.inducedTanGam(i, j) / (f * weight(j));
    };
    const int last = duct ? n : n - 1;
    for (int i = 1; i <= last; ++i)
      for (int j = i + 1; j <= last; ++j) {
        const float a = scaled(i, j), b = scaled(j, i);
        EXPECT_NEAR(a, b, 2e-4f * std::max(std::fabs(a), 1e-3f))
            << "duct " << duct << " (" << i << "," << j << ")";
      }
  }
}

// Many blades: the potential of each harmonic is dominated by the local
// source term and the induced velocity tends to the momentum value
// B Gamma / (4 pi r), which the Graded Momentum formulation uses without
// tip loss.
TEST(Potential, ManyBladesApproachMomentumTheory) {
  float previous = 1e9f;
  for (float blades : {4.0f, 40.0f, 400.0f}) {
    PotRotor r(30, blades);
    r.run();
    float worst = 0.0f;
    for (int i = 5; i <= 20; ++i) {  // clear of hub and tip
      const float momentum = blades * r.s.gam(i) / (4.0f * kPi * r.s.stationRadius(i));
      worst = std::max(worst, std::fabs(r.inducedAt(i) / momentum - 1.0f));
    }
    EXPECT_LT(worst, previous) << blades << " blades";
    previous = worst;
  }
  EXPECT_LT(previous, 2e-3f);
}

// With a duct the grid ends at the wall one node past the tip and every node
// of the problem carries the remembered potential, so on a second call with
// the same circulation inducedTanAdw is the exact wake-advance-ratio
// derivative of the induced velocity.
TEST(Potential, DuctSensitivityMatchesCentralDifference) {
  PotRotor r(30, 3.0f, true, 0.15f);
  r.run();
  r.run();
  const StationArray adw = r.s.inducedTanAdw;
  const float lw = r.s.wakeAdvanceRatio, h = 2e-3f;
  StationArray plus, minus;
  r.s.wakeAdvanceRatio = lw + h;
  r.run();
  for (int i = 1; i <= 30; ++i) plus(i) = r.inducedAt(i);
  r.s.wakeAdvanceRatio = lw - h;
  r.run();
  for (int i = 1; i <= 30; ++i) minus(i) = r.inducedAt(i);
  for (int i = 1; i <= 30; ++i) {
    const float fd = (plus(i) - minus(i)) / (2.0f * h);
    EXPECT_NEAR(adw(i), fd, 2e-3f * std::fabs(fd) + 1e-4f) << "station " << i;
  }
}

// A free wake's potential outside the tip is not remembered (those rows of
// harmonicPotential stay zero), so the defined sensitivity holds the outer
// potential at zero. Inboard, where the outer rows hardly act, it is the
// derivative of the induced velocity.
TEST(Potential, FreeTipSensitivityMatchesInboard) {
  PotRotor r(30, 3.0f, false, 0.15f);
  r.run();
  r.run();
  const StationArray adw = r.s.inducedTanAdw;
  const float lw = r.s.wakeAdvanceRatio, h = 2e-3f;
  StationArray fd;
  r.s.wakeAdvanceRatio = lw + h;
  r.run();
  for (int i = 1; i <= 30; ++i) fd(i) = r.inducedAt(i);
  r.s.wakeAdvanceRatio = lw - h;
  r.run();
  for (int i = 1; i <= 15; ++i) {
    fd(i) = (fd(i) - r.inducedAt(i)) / (2.0f * h);
    EXPECT_NEAR(adw(i), fd(i), 0.05f * std::fabs(fd(i)) + 1e-4f) << i;
  }
}

}  // namespace
}  // namespace dravik
