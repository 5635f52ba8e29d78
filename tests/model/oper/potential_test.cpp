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
  SolverWorkspace &work;
  PotRotor(int n = 30, float blades = 2.0f, bool duct = false, float lw = 0.12f)
      : s(h.ctx->s), work(h.ctx->work) {
    SETDEFS(*h.ctx);
    s.geometry.stationCount = n;
    s.geometry.wakeStationCount = n + n / 2;
    s.geometry.hubRadiusRatio = 0.15f;
    s.geometry.tipRadiusRatio = 1.0f;
    EXPECT_EQ(SETGRID(s.geometry, h.ctx->sink), GridStatus::Ok);
    s.geometry.bladeCount = static_cast<int32_t>(blades);
    s.geometry.bladeCountReal = blades;
    s.op.ductOn = duct;
    s.op.wakeAdvanceRatio = lw;
    for (int i = 1; i <= n; ++i) {
      const float r = s.geometry.stationRadius(i);
      s.solution.gam(i) = 0.05f * r * std::sqrt(std::max(0.0f, 1.0f - r * r)) + 0.002f;
    }
  }
  void run() { POTINFL(h.ctx->s.geometry, h.ctx->s.solution, h.ctx->s.op, h.ctx->work); }
  // Induced tangential velocity of the present circulation.
  float inducedAt(int i) const {
    float v = 0.0f;
    for (int j = 1; j <= s.geometry.stationCount; ++j) v += work.inducedTanGam(i, j) * s.solution.gam(j);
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
    potinflReference(ref.s.geometry, ref.s.solution, ref.s.op, ref.work);
    const int n = c.stations;
    for (int i = 1; i <= n; ++i) {
      for (int j = 1; j <= n; ++j)
        ASSERT_TRUE(sameBits(fast.work.inducedTanGam(i, j), ref.work.inducedTanGam(i, j)))
            << "call " << call << " (" << i << "," << j << ") " << fast.work.inducedTanGam(i, j)
            << " vs " << ref.work.inducedTanGam(i, j);
      ASSERT_TRUE(sameBits(fast.work.inducedTanAdw(i), ref.work.inducedTanAdw(i)))
          << "call " << call << " station " << i;
      for (int l = 1; l <= NX; ++l)
        ASSERT_TRUE(sameBits(fast.work.harmonicPotential(i, l), ref.work.harmonicPotential(i, l)))
            << "call " << call << " station " << i << " harmonic " << l;
    }
    EXPECT_EQ(fast.s.op.influenceKind, Influence::Potential);
    for (int i = 1; i <= n; ++i) {
      fast.s.solution.gam(i) *= 1.5f;
      ref.s.solution.gam(i) *= 1.5f;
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
  for (int i = 1; i <= empty.s.geometry.stationCount; ++i) empty.s.solution.gam(i) = 0.0f;
  loaded.run();
  empty.run();
  const int n = loaded.s.geometry.stationCount;
  for (int j = 1; j <= n; ++j)
    for (int i = 1; i <= n; ++i)
      ASSERT_TRUE(sameBits(loaded.work.inducedTanGam(i, j), empty.work.inducedTanGam(i, j)));
  // Without circulation there is no wake potential, so no sensitivity.
  for (int i = 1; i <= n; ++i) {
    EXPECT_EQ(empty.work.inducedTanAdw(i), 0.0f);
    EXPECT_NE(loaded.work.inducedTanAdw(i), 0.0f);
  }
}

TEST(Potential, SecondCallChangesOnlyTheSensitivity) {
  PotRotor r;
  r.run();
  const SolverWorkspace first = r.work;
  r.run();
  const int n = r.s.geometry.stationCount;
  int changed = 0;
  for (int i = 1; i <= n; ++i) {
    for (int j = 1; j <= n; ++j)
      ASSERT_TRUE(sameBits(first.inducedTanGam(i, j), r.work.inducedTanGam(i, j)));
    if (first.inducedTanAdw(i) != r.work.inducedTanAdw(i)) ++changed;
    for (int l = 1; l <= NX; ++l)
      ASSERT_TRUE(sameBits(first.harmonicPotential(i, l), r.work.harmonicPotential(i, l)));
  }
  EXPECT_EQ(changed, n);
  // Rows past the last station are never written.
  for (int i = n + 1; i <= JX; ++i)
    for (int l = 1; l <= NX; ++l) ASSERT_EQ(r.work.harmonicPotential(i, l), 0.0f);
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
    const int n = s.geometry.stationCount;
    const float k = 1.0f / (s.op.wakeAdvanceRatio * s.op.wakeAdvanceRatio);
    auto weight = [&](int j) {
      const float x = s.geometry.stationRadius(j);
      return (1.0f / x + k * x) * (s.geometry.stationRadius(j + 1) - s.geometry.stationRadius(j - 1));
    };
    auto scaled = [&](int i, int j) {
      const float f = 0.5f * s.geometry.bladeCountReal / kPi / s.geometry.stationRadius(i);
      return r.work.inducedTanGam(i, j) / (f * weight(j));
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
      const float momentum = blades * r.s.solution.gam(i) / (4.0f * kPi * r.s.geometry.stationRadius(i));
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
  const StationArray adw = r.work.inducedTanAdw;
  const float lw = r.s.op.wakeAdvanceRatio, h = 2e-3f;
  StationArray plus, minus;
  r.s.op.wakeAdvanceRatio = lw + h;
  r.run();
  for (int i = 1; i <= 30; ++i) plus(i) = r.inducedAt(i);
  r.s.op.wakeAdvanceRatio = lw - h;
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
  const StationArray adw = r.work.inducedTanAdw;
  const float lw = r.s.op.wakeAdvanceRatio, h = 2e-3f;
  StationArray fd;
  r.s.op.wakeAdvanceRatio = lw + h;
  r.run();
  for (int i = 1; i <= 30; ++i) fd(i) = r.inducedAt(i);
  r.s.op.wakeAdvanceRatio = lw - h;
  r.run();
  for (int i = 1; i <= 15; ++i) {
    fd(i) = (fd(i) - r.inducedAt(i)) / (2.0f * h);
    EXPECT_NEAR(adw(i), fd(i), 0.05f * std::fabs(fd(i)) + 1e-4f) << i;
  }
}

// Double-precision re-derivation of two columns of the influence matrix on a
// free tip, each harmonic L solved by dense Gaussian elimination: the
// radial equation am phi(i-1) - (am + b + ap) phi(i) + ap phi(i+1) = b g(i)
// on nodes 1..np-1, with b = (1/x + x/lw^2) (B L)^2 (x(i+1) - x(i-1)), am =
// (x(i) + x(i-1)) / (x(i) - x(i-1)), ap likewise outward, the hub mirror
// phi(0) = phi(1) and phi(np) = 0 at the edge of the grid. A unit circulation
// at station j is the source g(j) = 1; at the tip station the sheet goes on
// one node past the tip, g(II+1) = -1/3. The induced velocity is
// B / (2 pi x) times the sum over the harmonics of (phi(i) + g(i)), plus half
// the station's own sheet.
TEST(Potential, TipColumnCarriesTheSheetContinuedPastTheTip) {
  PotRotor r(12, 3.0f, false, 0.15f);
  r.run();
  const RotorState &s = r.s;
  const int ii = s.geometry.stationCount, np = s.geometry.wakeStationCount;
  const double lw = s.op.wakeAdvanceRatio, blades = s.geometry.bladeCountReal;
  auto x = [&](int i) { return double(s.geometry.stationRadius(i)); };

  auto column = [&](int j, double tipSheet) {
    std::vector<double> vt(ii + 1, 0.0);
    const int m = np + 1;  // unknowns phi(0..np)
    for (int harm = 1; harm <= s.geometry.nxLimitCount; ++harm) {
      const double sq = (blades * harm) * (blades * harm);
      std::vector<std::vector<double>> a(m, std::vector<double>(m + 1, 0.0));
      a[0][0] = 1.0;
      a[0][1] = -1.0;
      for (int i = 1; i <= np - 1; ++i) {
        const double am = (x(i) + x(i - 1)) / (x(i) - x(i - 1));
        const double ap = (x(i) + x(i + 1)) / (x(i + 1) - x(i));
        const double b = (1.0 / x(i) + x(i) / (lw * lw)) * sq * (x(i + 1) - x(i - 1));
        a[i][i - 1] = am;
        a[i][i] = -(am + b + ap);
        a[i][i + 1] = ap;
        const double g = i == j ? 1.0 : (i == ii + 1 && j == ii ? tipSheet : 0.0);
        a[i][m] = b * g;
      }
      a[np][np] = 1.0;
      for (int p = 0; p < m; ++p) {  // elimination with partial pivoting
        int q = p;
        for (int k = p + 1; k < m; ++k)
          if (std::fabs(a[k][p]) > std::fabs(a[q][p])) q = k;
        std::swap(a[p], a[q]);
        for (int k = p + 1; k < m; ++k) {
          const double f = a[k][p] / a[p][p];
          for (int c = p; c <= m; ++c) a[k][c] -= f * a[p][c];
        }
      }
      std::vector<double> phi(m);
      for (int p = m - 1; p >= 0; --p) {
        double sum = a[p][m];
        for (int c = p + 1; c < m; ++c) sum -= a[p][c] * phi[c];
        phi[p] = sum / a[p][p];
      }
      for (int i = 1; i <= ii; ++i) vt[i] += phi[i] + (i == j ? 1.0 : 0.0);
    }
    for (int i = 1; i <= ii; ++i)
      vt[i] = blades / (2.0 * kPi * x(i)) * (vt[i] + (i == j ? 0.5 : 0.0));
    return vt;
  };

  for (int j : {ii / 2, ii}) {
    const std::vector<double> vt = column(j, -1.0 / 3.0);
    for (int i = 1; i <= ii; ++i)
      EXPECT_NEAR(r.work.inducedTanGam(i, j), vt[i], 1e-4 * std::fabs(vt[j]))
          << "(" << i << "," << j << ")";
  }
  // The continued sheet matters: without it the tip column is visibly
  // different, so the check above sees its strength and sign.
  const std::vector<double> bare = column(ii, 0.0), sheet = column(ii, -1.0 / 3.0);
  EXPECT_GT(std::fabs(bare[ii] - sheet[ii]), 0.01 * std::fabs(sheet[ii]));
}

}  // namespace
}  // namespace dravik
