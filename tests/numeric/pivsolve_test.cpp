// Dense solver: known systems, pivoting, several right-hand sides and the
// report of a singular matrix.
#include "numeric/pivsolve.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

namespace dravik {
namespace {

// A column-major system with leading dimension ld, filled from rows.
struct System {
  int ld, n, nrhs;
  std::vector<float> z, r;
  System(int ld_, int n_, int nrhs_ = 1)
      : ld(ld_), n(n_), nrhs(nrhs_), z(size_t(ld_ * ld_), 0.0f), r(size_t(ld_ * nrhs_), 0.0f) {}
  float &Z(int i, int j) { return z[size_t((i - 1) + (j - 1) * ld)]; }
  float &R(int i, int l = 1) { return r[size_t((i - 1) + (l - 1) * ld)]; }
  bool solve() { return PIVSOLVE(ld, n, z.data(), r.data(), nrhs); }
};

TEST(PivSolve, SingleUnknownIsOneDivision) {
  System s(45, 1, 2);
  s.Z(1, 1) = 4.0f;
  s.R(1, 1) = 2.0f;
  s.R(1, 2) = -12.0f;
  ASSERT_TRUE(s.solve());
  EXPECT_EQ(s.R(1, 1), 0.5f);
  EXPECT_EQ(s.R(1, 2), -3.0f);
}

TEST(PivSolve, SolvesSmallSystemWithZeroLeadingEntry) {
  // Without row exchanges the first pivot would be zero.
  //  0 x + 2 y +   z = 7
  //  3 x +   y -   z = 2
  //    x -   y + 4 z = 11      solution (1, 2, 3)
  System s(3, 3);
  const float a[3][3] = {{0, 2, 1}, {3, 1, -1}, {1, -1, 4}};
  const float b[3] = {7, 2, 11};
  for (int i = 1; i <= 3; ++i) {
    for (int j = 1; j <= 3; ++j) s.Z(i, j) = a[i - 1][j - 1];
    s.R(i) = b[i - 1];
  }
  ASSERT_TRUE(s.solve());
  EXPECT_NEAR(s.R(1), 1.0f, 1e-6f);
  EXPECT_NEAR(s.R(2), 2.0f, 1e-6f);
  EXPECT_NEAR(s.R(3), 3.0f, 1e-6f);
}

TEST(PivSolve, LargestEntryInLastRowBecomesFirstPivot) {
  // Column 1 has its largest entry in row 4; after the exchange the stored
  // first row is that row divided by its pivot 8: (8, 4, 2, 6) / 8.
  System s(45, 4);
  const float a[4][4] = {{1, 2, 0, 1}, {2, 5, 1, 0}, {-3, 0, 4, 1}, {8, 4, 2, 6}};
  const float x[4] = {1, -1, 2, 0.5f};
  for (int i = 1; i <= 4; ++i) {
    float sum = 0.0f;
    for (int j = 1; j <= 4; ++j) {
      s.Z(i, j) = a[i - 1][j - 1];
      sum += a[i - 1][j - 1] * x[j - 1];
    }
    s.R(i) = sum;
  }
  ASSERT_TRUE(s.solve());
  EXPECT_EQ(s.Z(1, 2), 0.5f);
  EXPECT_EQ(s.Z(1, 3), 0.25f);
  EXPECT_EQ(s.Z(1, 4), 0.75f);
  for (int i = 1; i <= 4; ++i) EXPECT_NEAR(s.R(i), x[i - 1], 2e-6f) << "unknown " << i;
}

TEST(PivSolve, EqualMagnitudesKeepTheUpperRow) {
  //  2 x +   y = 3
  // -2 x + 3 y = 1      solution (1, 1)
  // Both rows have |2| in column 1: the upper one is the pivot row, so the
  // stored first row is (2, 1) / 2, not (-2, 3) / -2.
  System s(2, 2);
  s.Z(1, 1) = 2.0f, s.Z(1, 2) = 1.0f, s.R(1) = 3.0f;
  s.Z(2, 1) = -2.0f, s.Z(2, 2) = 3.0f, s.R(2) = 1.0f;
  ASSERT_TRUE(s.solve());
  EXPECT_EQ(s.Z(1, 2), 0.5f);
  EXPECT_FLOAT_EQ(s.R(1), 1.0f);
  EXPECT_FLOAT_EQ(s.R(2), 1.0f);
}

TEST(PivSolve, EachRightHandSideGetsItsOwnSolution) {
  System s(5, 3, 3);
  const float a[3][3] = {{4, -1, 0}, {-1, 4, -1}, {0, -1, 4}};
  // Right-hand side l is A times the l-th unit vector scaled by l.
  for (int i = 1; i <= 3; ++i)
    for (int j = 1; j <= 3; ++j) {
      s.Z(i, j) = a[i - 1][j - 1];
      s.R(i, j) = a[i - 1][j - 1] * float(j);
    }
  ASSERT_TRUE(s.solve());
  for (int l = 1; l <= 3; ++l)
    for (int i = 1; i <= 3; ++i)
      EXPECT_NEAR(s.R(i, l), i == l ? float(l) : 0.0f, 1e-6f) << "rhs " << l << " row " << i;
}

TEST(PivSolve, LargeSystemMatchesKnownSolution) {
  // A Newton-sized system (43 unknowns in the 45 by 45 storage) whose exact
  // solution is known; the right-hand side is formed in double precision.
  std::mt19937 gen(7);
  std::uniform_real_distribution<float> u(-1.0f, 1.0f);
  const int n = 43;
  System s(45, n);
  std::vector<double> x(n);
  for (int j = 1; j <= n; ++j) x[size_t(j - 1)] = u(gen);
  for (int i = 1; i <= n; ++i)
    for (int j = 1; j <= n; ++j) s.Z(i, j) = u(gen) + (i == j ? 4.0f : 0.0f);
  for (int i = 1; i <= n; ++i) {
    double sum = 0.0;
    for (int j = 1; j <= n; ++j) sum += double(s.Z(i, j)) * x[size_t(j - 1)];
    s.R(i) = float(sum);
  }
  ASSERT_TRUE(s.solve());
  for (int i = 1; i <= n; ++i) EXPECT_NEAR(s.R(i), x[size_t(i - 1)], 2e-5) << "unknown " << i;
}

// The elimination in the literal row-by-row order of its definition; the
// solver visits the elements column by column, which must not change a
// single bit of the result.
void referenceElimination(int ld, int n, std::vector<float> &z, std::vector<float> &r) {
  auto Z = [&](int i, int j) -> float & { return z[size_t((i - 1) + (j - 1) * ld)]; };
  auto R = [&](int i) -> float & { return r[size_t(i - 1)]; };
  for (int p = 1; p <= n - 1; ++p) {
    int q = p;
    for (int k = p + 1; k <= n; ++k)
      if (std::fabs(Z(k, p)) - std::fabs(Z(q, p)) > 0.0f) q = k;
    const float piv = 1.0f / Z(q, p);
    Z(q, p) = Z(p, p);
    for (int l = p + 1; l <= n; ++l) {
      const float t = piv * Z(q, l);
      Z(q, l) = Z(p, l);
      Z(p, l) = t;
    }
    const float t = piv * R(q);
    R(q) = R(p);
    R(p) = t;
    for (int k = p + 1; k <= n; ++k) {
      const float f = Z(k, p);
      for (int l = p + 1; l <= n; ++l) Z(k, l) = Z(k, l) - f * Z(p, l);
      R(k) = R(k) - f * R(p);
    }
  }
  R(n) = R(n) / Z(n, n);
  for (int p = n - 1; p >= 1; --p)
    for (int k = p + 1; k <= n; ++k) R(p) = R(p) - Z(p, k) * R(k);
}

TEST(PivSolve, ResultIsBitwiseThatOfTheRowOrderedElimination) {
  std::mt19937 gen(11);
  std::uniform_real_distribution<float> u(-2.0f, 2.0f);
  for (int n : {2, 7, 33, 43}) {
    System s(45, n);
    for (int j = 1; j <= n; ++j) {
      s.R(j) = u(gen);
      for (int i = 1; i <= n; ++i) s.Z(i, j) = u(gen);
    }
    std::vector<float> z = s.z, r = s.r;
    referenceElimination(45, n, z, r);
    ASSERT_TRUE(s.solve());
    for (int i = 1; i <= n; ++i) {
      uint32_t a, b;
      std::memcpy(&a, &s.r[size_t(i - 1)], 4);
      std::memcpy(&b, &r[size_t(i - 1)], 4);
      EXPECT_EQ(a, b) << "n " << n << " unknown " << i;
    }
  }
}

TEST(PivSolve, ZeroColumnIsReportedAsSingular) {
  System s(45, 3);
  s.Z(1, 1) = 1.0f, s.Z(2, 3) = 2.0f, s.Z(3, 3) = 5.0f;  // column 2 is zero
  s.Z(1, 3) = 1.0f;
  s.R(1) = s.R(2) = s.R(3) = 1.0f;
  EXPECT_FALSE(s.solve());
  for (float v : s.r) EXPECT_TRUE(std::isfinite(v));
}

TEST(PivSolve, DependentRowsGiveZeroLastPivot) {
  // Row 2 is twice row 1: the elimination leaves an exact zero in the last
  // diagonal entry, which is reported instead of divided by.
  System s(2, 2);
  s.Z(1, 1) = 1.0f, s.Z(1, 2) = 2.0f, s.R(1) = 1.0f;
  s.Z(2, 1) = 2.0f, s.Z(2, 2) = 4.0f, s.R(2) = 3.0f;
  EXPECT_FALSE(s.solve());
  for (float v : s.r) EXPECT_TRUE(std::isfinite(v));
}

TEST(PivSolve, ZeroOneByOneIsSingular) {
  System s(45, 1);
  s.R(1) = 1.0f;
  EXPECT_FALSE(s.solve());
  EXPECT_EQ(s.R(1), 1.0f);
}

}  // namespace
}  // namespace dravik
