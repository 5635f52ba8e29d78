// Bordered-diagonal solver: the same solution as the dense elimination, bit
// for bit, with and without row exchanges into the diagonal block; the
// solution checked against the system in double precision; singular
// systems; and systems holding numbers that are not finite handed to the
// dense solver.
#include "numeric/arrowsolve.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "numeric/pivsolve.h"
#include "support/case_names.h"

namespace dravik {
namespace {

// A column-major system of order m + nb with leading dimension ld.
struct Bordered {
  int ld, m, nb;
  std::vector<float> z, r;
  Bordered(int ld_, int m_, int nb_)
      : ld(ld_), m(m_), nb(nb_), z(size_t(ld_ * ld_), 0.0f), r(size_t(ld_), 0.0f) {}
  int n() const { return m + nb; }
  float &Z(int i, int j) { return z[size_t(i + j * ld)]; }  // 0-based
};

// A random arrowhead: diagonal entries of about `diag` (one of them zero
// when asked), dense border rows and columns of about `border`.
Bordered randomArrowhead(int m, int nb, float diag, float border, bool zeroDiagonal,
                         unsigned seed) {
  Bordered s(m + nb + 2, m, nb);
  std::mt19937 gen(seed);
  std::uniform_real_distribution<float> u(-1.0f, 1.0f);
  for (int i = 0; i < m; ++i) {
    s.Z(i, i) = diag * (1.5f + u(gen)) * (u(gen) < 0.0f ? -1.0f : 1.0f);
    for (int b = m; b < s.n(); ++b) s.Z(i, b) = border * u(gen);
  }
  if (zeroDiagonal) s.Z(m / 2, m / 2) = 0.0f;
  for (int b = m; b < s.n(); ++b)
    for (int j = 0; j < s.n(); ++j) s.Z(b, j) = border * u(gen) + (b == j ? 2.0f * border : 0.0f);
  for (int i = 0; i < s.n(); ++i) s.r[size_t(i)] = u(gen);
  return s;
}

bool sameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

struct ArrowCase {
  const char *name;
  int m, nb;
  float diag, border;
  bool zeroDiagonal;
  bool exchanges;  // whether border rows must be exchanged into the block
};
DRAVIK_PRINT_CASE_NAME(ArrowCase)

class ArrowSolve : public ::testing::TestWithParam<ArrowCase> {};

// Over many random systems of the case: every element equals the dense
// solver's bit for bit (a zero one may differ in its sign only), and the
// solution satisfies the system to single-precision accuracy, the residual
// formed in double precision.
TEST_P(ArrowSolve, GivesTheDenseEliminationsSolution) {
  const ArrowCase &c = GetParam();
  int exchanged = 0;
  for (unsigned seed = 1; seed <= 200; ++seed) {
    const Bordered a = randomArrowhead(c.m, c.nb, c.diag, c.border, c.zeroDiagonal, seed);
    Bordered fast = a, dense = a;
    ASSERT_TRUE(ARROWSOLVE(a.ld, a.n(), a.nb, fast.z.data(), fast.r.data())) << seed;
    ASSERT_TRUE(PIVSOLVE(a.ld, a.n(), dense.z.data(), dense.r.data(), 1)) << seed;
    for (int k = 0; k < a.n(); ++k) {
      const float x = fast.r[size_t(k)], y = dense.r[size_t(k)];
      EXPECT_TRUE(sameBits(x, y) || (x == 0.0f && y == 0.0f))
          << "seed " << seed << " unknown " << k << ": " << x << " vs " << y;
    }
    // A border row exchanged into the block leaves the block's upper
    // triangle non-zero in the eliminated dense matrix.
    bool filled = false;
    for (int j = 1; j < a.m; ++j)
      for (int i = 0; i < j; ++i) filled |= dense.z[size_t(i + j * a.ld)] != 0.0f;
    exchanged += filled;

    double worst = 0.0, scale = 0.0;
    Bordered sys = a;
    for (int i = 0; i < a.n(); ++i) {
      double res = -static_cast<double>(a.r[size_t(i)]);
      double mag = std::fabs(a.r[size_t(i)]);
      for (int j = 0; j < a.n(); ++j) {
        const double t = static_cast<double>(sys.Z(i, j)) * fast.r[size_t(j)];
        res += t;
        mag += std::fabs(t);
      }
      worst = std::max(worst, std::fabs(res));
      scale = std::max(scale, mag);
    }
    EXPECT_LT(worst, 1e-4 * scale) << seed;
  }
  if (c.exchanges)
    EXPECT_GT(exchanged, 0);
  else
    EXPECT_EQ(exchanged, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Systems, ArrowSolve,
    ::testing::Values(
        // The operating-point system's shape: 30 and 40 stations, three
        // border rows; the diagonal dominant, so no exchange.
        ArrowCase{"ThirtyStationsDominantDiagonal", 30, 3, 2.0f, 0.1f, false, false},
        ArrowCase{"FortyStationsDominantDiagonal", 40, 3, 2.0f, 0.1f, false, false},
        // Border entries as large as the diagonal: some exchanges.
        ArrowCase{"ComparableBorders", 30, 3, 1.0f, 1.0f, false, true},
        // Border rows far larger: an exchange at nearly every step.
        ArrowCase{"DominantBorders", 30, 3, 0.01f, 10.0f, false, true},
        // A zero on the diagonal can only be passed by an exchange.
        ArrowCase{"ZeroOnTheDiagonal", 20, 3, 2.0f, 0.1f, true, true},
        ArrowCase{"OneBorderRow", 12, 1, 1.0f, 1.0f, false, true},
        ArrowCase{"OneBlockRow", 1, 3, 1.0f, 1.0f, false, false},
        ArrowCase{"NoBorder", 9, 0, 1.0f, 1.0f, false, false}),
    [](const auto &info) { return std::string(info.param.name); });

// A column of the block that is zero on and below the diagonal is a
// singular matrix: both solvers say so.
TEST(ArrowSolveSingular, AColumnWithoutAPivotIsReported) {
  Bordered a = randomArrowhead(10, 3, 1.0f, 1.0f, false, 7);
  a.Z(4, 4) = 0.0f;
  for (int b = 10; b < 13; ++b) a.Z(b, 4) = 0.0f;
  Bordered fast = a, dense = a;
  EXPECT_FALSE(ARROWSOLVE(a.ld, a.n(), a.nb, fast.z.data(), fast.r.data()));
  EXPECT_FALSE(PIVSOLVE(a.ld, a.n(), dense.z.data(), dense.r.data(), 1));
  // A border block that eliminates to zero.
  Bordered b(8, 2, 2);
  b.Z(0, 0) = 1.0f;
  b.Z(1, 1) = 2.0f;
  for (int j = 0; j < 4; ++j) b.Z(2, j) = b.Z(3, j) = 1.0f;  // two equal border rows
  EXPECT_FALSE(ARROWSOLVE(b.ld, b.n(), b.nb, b.z.data(), b.r.data()));
}

// A number that is not finite where the elimination reads (the diagonal,
// a border row or column, the right-hand side): the dense solver's result,
// bit for bit.
TEST(ArrowSolveShape, NonFiniteEntriesGoToTheDenseSolver) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  struct Change {
    int i, j;  // j = -1: the right-hand side
    float v;
  };
  for (const Change ch : {Change{5, 5, inf}, Change{5, 5, nan}, Change{2, 11, nan},
                          Change{11, 2, -inf}, Change{12, 12, nan}, Change{4, -1, inf}}) {
    Bordered a = randomArrowhead(10, 3, 1.0f, 1.0f, false, 3);
    (ch.j < 0 ? a.r[size_t(ch.i)] : a.Z(ch.i, ch.j)) = ch.v;
    Bordered fast = a, dense = a;
    const bool okFast = ARROWSOLVE(a.ld, a.n(), a.nb, fast.z.data(), fast.r.data());
    const bool okDense = PIVSOLVE(a.ld, a.n(), dense.z.data(), dense.r.data(), 1);
    EXPECT_EQ(okFast, okDense);
    for (int k = 0; k < a.n(); ++k)
      EXPECT_TRUE(sameBits(fast.r[size_t(k)], dense.r[size_t(k)]))
          << ch.i << "," << ch.j << ": unknown " << k;
  }
}

// A small system by hand: diag(2, 4) bordered by one row and column,
//   2 x         +  z = 4
//         4 y   + 2z = 10
//   x  +  y     + 3z = 9
// x = (4 - z) / 2 and y = (10 - 2z) / 4 in the last row give 4.5 + 2z = 9.
TEST(ArrowSolveSmall, SolvesAThreeByThreeArrowhead) {
  Bordered a(3, 2, 1);
  const float m[3][3] = {{2, 0, 1}, {0, 4, 2}, {1, 1, 3}};
  const float b[3] = {4, 10, 9};
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) a.Z(i, j) = m[i][j];
    a.r[size_t(i)] = b[i];
  }
  ASSERT_TRUE(ARROWSOLVE(a.ld, 3, 1, a.z.data(), a.r.data()));
  EXPECT_FLOAT_EQ(a.r[2], 2.25f);
  EXPECT_FLOAT_EQ(a.r[0], 0.875f);
  EXPECT_FLOAT_EQ(a.r[1], 1.375f);
}

}  // namespace
}  // namespace dravik
