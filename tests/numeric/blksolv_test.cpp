// Block-tridiagonal solver: agreement with a dense solve of the same
// system, pivoting order, the untouched end blocks and the singular stop.
#include "numeric/blksolv.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace dravik {
namespace {

constexpr int n = NBLK;

struct BlockSystem {
  BlockArray A, B, C;
  BlockVector R;
};

// Dense Gaussian elimination with partial pivoting in double precision: the
// reference the block solver is measured against.
std::vector<double> denseSolve(std::vector<double> m, std::vector<double> rhs) {
  const size_t size = rhs.size();
  auto M = [&](size_t i, size_t j) -> double & { return m[i * size + j]; };
  for (size_t p = 0; p < size; ++p) {
    size_t q = p;
    for (size_t k = p + 1; k < size; ++k)
      if (std::fabs(M(k, p)) > std::fabs(M(q, p))) q = k;
    for (size_t j = 0; j < size; ++j) std::swap(M(p, j), M(q, j));
    std::swap(rhs[p], rhs[q]);
    for (size_t k = p + 1; k < size; ++k) {
      const double f = M(k, p) / M(p, p);
      for (size_t j = p; j < size; ++j) M(k, j) -= f * M(p, j);
      rhs[k] -= f * rhs[p];
    }
  }
  std::vector<double> x(size);
  for (size_t i = size; i-- > 0;) {
    double sum = rhs[i];
    for (size_t j = i + 1; j < size; ++j) sum -= M(i, j) * x[j];
    x[i] = sum / M(i, i);
  }
  return x;
}

// A random system of nb blocks that needs row exchanges (the diagonal of
// each A block is small, its dominant entries sit off the diagonal) but is
// well conditioned: each A block is a scaled permutation plus noise, and the
// couplings are weaker than the diagonal blocks.
void fillRandom(BlockSystem &sys, int nb, unsigned seed) {
  std::mt19937 gen(seed);
  std::uniform_real_distribution<float> u(-1.0f, 1.0f);
  for (int j = 1; j <= nb; ++j) {
    for (int r = 1; r <= n; ++r)
      for (int c = 1; c <= n; ++c) {
        sys.A(j)(r, c) = 0.2f * u(gen);
        sys.B(j)(r, c) = j > 1 ? 0.15f * u(gen) : 0.0f;
        sys.C(j)(r, c) = j < nb ? 0.15f * u(gen) : 0.0f;
      }
    for (int r = 1; r <= n; ++r) {
      const int c = (r * 4 + j) % n + 1;  // a permutation of the columns
      sys.A(j)(r, c) = sys.A(j)(r, c) + (u(gen) > 0.0f ? 5.0f : -5.0f);
    }
    for (int r = 1; r <= n; ++r) sys.R(r, j) = 3.0f * u(gen);
  }
}

// The same system as one dense matrix (unknown (r, j) has index (j-1)*n+r-1).
std::vector<double> solveDense(const BlockSystem &sys, int nb) {
  const size_t size = static_cast<size_t>(nb * n);
  std::vector<double> m(size * size, 0.0), rhs(size);
  auto idx = [](int r, int j) { return static_cast<size_t>((j - 1) * n + r - 1); };
  for (int j = 1; j <= nb; ++j)
    for (int r = 1; r <= n; ++r) {
      const size_t row = idx(r, j);
      rhs[row] = sys.R(r, j);
      for (int c = 1; c <= n; ++c) {
        m[row * size + idx(c, j)] = sys.A(j)(r, c);
        if (j > 1) m[row * size + idx(c, j - 1)] = sys.B(j)(r, c);
        if (j < nb) m[row * size + idx(c, j + 1)] = sys.C(j)(r, c);
      }
    }
  return denseSolve(m, rhs);
}

class BlkSolveAgainstDense : public ::testing::TestWithParam<int> {};

TEST_P(BlkSolveAgainstDense, MatchesDenseSolveOfTheAssembledSystem) {
  const int nb = GetParam();
  for (unsigned seed : {1u, 7u, 42u}) {
    auto sys = std::make_unique<BlockSystem>();
    fillRandom(*sys, nb, seed + static_cast<unsigned>(nb));
    const std::vector<double> ref = solveDense(*sys, nb);
    ASSERT_TRUE(BLKSOLV(sys->A, sys->B, sys->C, sys->R, nb).ok());
    double worst = 0.0, scale = 0.0;
    for (int j = 1; j <= nb; ++j)
      for (int r = 1; r <= n; ++r) {
        const double x = ref[static_cast<size_t>((j - 1) * n + r - 1)];
        worst = std::max(worst, std::fabs(sys->R(r, j) - x));
        scale = std::max(scale, std::fabs(x));
      }
    EXPECT_LT(worst, 2e-5 * scale) << "seed " << seed;
  }
}

INSTANTIATE_TEST_SUITE_P(BlockCounts, BlkSolveAgainstDense, ::testing::Values(1, 2, 41),
                         [](const ::testing::TestParamInfo<int> &info) {
                           return "nb" + std::to_string(info.param);
                         });

TEST(BlkSolve, SingleBlockIgnoresTheCouplingBlocks) {
  auto plain = std::make_unique<BlockSystem>();
  auto noisy = std::make_unique<BlockSystem>();
  fillRandom(*plain, 1, 3);
  *noisy = *plain;
  for (int r = 1; r <= n; ++r)
    for (int c = 1; c <= n; ++c) {
      noisy->B(1)(r, c) = 100.0f + static_cast<float>(r * c);
      noisy->C(1)(r, c) = -50.0f + static_cast<float>(r - c);
    }
  ASSERT_TRUE(BLKSOLV(plain->A, plain->B, plain->C, plain->R, 1).ok());
  ASSERT_TRUE(BLKSOLV(noisy->A, noisy->B, noisy->C, noisy->R, 1).ok());
  for (int r = 1; r <= n; ++r) EXPECT_EQ(noisy->R(r, 1), plain->R(r, 1)) << "row " << r;
}

TEST(BlkSolve, IdentityBlocksWithoutCouplingReturnTheRightHandSide) {
  auto sys = std::make_unique<BlockSystem>();
  const int nb = 5;
  for (int j = 1; j <= nb; ++j)
    for (int r = 1; r <= n; ++r) {
      sys->A(j)(r, r) = 1.0f;
      sys->R(r, j) = static_cast<float>(r) - 0.25f * static_cast<float>(j);
    }
  ASSERT_TRUE(BLKSOLV(sys->A, sys->B, sys->C, sys->R, nb).ok());
  for (int j = 1; j <= nb; ++j)
    for (int r = 1; r <= n; ++r)
      EXPECT_EQ(sys->R(r, j), static_cast<float>(r) - 0.25f * static_cast<float>(j));
}

TEST(BlkSolve, EqualPivotCandidatesKeepTheUpperRow) {
  // Column 1 holds 2 in row 1 and -2 in row 2: row 1 stays the pivot row,
  // so the stored first row is row 1 divided by 2 (a(1,2) = 3/2), not row 2
  // divided by -2 (which would store -1/2).
  auto sys = std::make_unique<BlockSystem>();
  for (int r = 1; r <= n; ++r) sys->A(1)(r, r) = 1.0f;
  sys->A(1)(1, 1) = 2.0f;
  sys->A(1)(1, 2) = 3.0f;
  sys->A(1)(2, 1) = -2.0f;
  sys->A(1)(2, 2) = 1.0f;
  ASSERT_TRUE(BLKSOLV(sys->A, sys->B, sys->C, sys->R, 1).ok());
  EXPECT_EQ(sys->A(1)(1, 2), 1.5f);
}

TEST(BlkSolve, ZeroColumnBelowZeroDiagonalNamesTheSingularBlock) {
  // Block 3 of 4 has an all-zero first column; the blocks before it solve.
  auto sys = std::make_unique<BlockSystem>();
  const int nb = 4;
  for (int j = 1; j <= nb; ++j)
    for (int r = 1; r <= n; ++r) sys->A(j)(r, r) = 2.0f;
  sys->A(3)(1, 1) = 0.0f;
  EXPECT_EQ(BLKSOLV(sys->A, sys->B, sys->C, sys->R, nb).singularBlock, 3);
}

TEST(BlkSolve, ZeroLastPivotIsSingularToo) {
  // Rows 10 and 11 are equal: elimination leaves a zero in the last pivot.
  auto sys = std::make_unique<BlockSystem>();
  for (int r = 1; r <= n; ++r) sys->A(1)(r, r) = 1.0f;
  sys->A(1)(11, 10) = 1.0f;
  sys->A(1)(11, 11) = 0.0f;
  sys->A(1)(10, 11) = 0.0f;
  EXPECT_EQ(BLKSOLV(sys->A, sys->B, sys->C, sys->R, 1).singularBlock, 1);
}

}  // namespace
}  // namespace dravik
