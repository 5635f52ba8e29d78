// Block-tridiagonal solver.
#include "numeric/blksolv.h"

#include <cmath>

namespace dravik {

namespace {

// Reduces diagonal block a (already corrected by the block above) in place:
// on return c holds a^-1 c and column j of r holds a^-1 r. False on a zero
// pivot.
bool reduceBlock(Block &a, Block &c, BlockVector &r, int j) {
  constexpr int n = NBLK;
  for (int p = 1; p <= n - 1; ++p) {
    // Pivot row: largest magnitude in column p at or below the diagonal; a
    // later row wins only when strictly larger, so ties keep the upper row.
    int q = p;
    for (int k = p + 1; k <= n; ++k)
      if (std::fabs(a(k, p)) > std::fabs(a(q, p))) q = k;
    if (a(q, p) == 0.0f) return false;

    const float piv = 1.0f / a(q, p);
    // Exchange rows p and q, scaling the new pivot row. The diagonal entry
    // itself is left implicit (unity); row q keeps the old a(p, p) for the
    // elimination below.
    a(q, p) = a(p, p);
    for (int col = p + 1; col <= n; ++col) {
      const float t = a(q, col);
      a(q, col) = a(p, col);
      a(p, col) = t * piv;
    }
    for (int col = 1; col <= n; ++col) {
      const float t = c(q, col);
      c(q, col) = c(p, col);
      c(p, col) = t * piv;
    }
    {
      const float t = r(q, j);
      r(q, j) = r(p, j);
      r(p, j) = t * piv;
    }

    // Eliminate column p below the pivot; rows with nothing to remove are
    // passed over.
    for (int row = p + 1; row <= n; ++row) {
      const float f = -a(row, p);
      if (f == 0.0f) continue;
      for (int col = p + 1; col <= n; ++col) a(row, col) = a(row, col) + f * a(p, col);
      for (int col = 1; col <= n; ++col) c(row, col) = c(row, col) + f * c(p, col);
      r(row, j) = r(row, j) + f * r(p, j);
    }
  }

  if (a(n, n) == 0.0f) return false;
  const float piv = 1.0f / a(n, n);
  for (int col = 1; col <= n; ++col) c(n, col) = c(n, col) * piv;
  r(n, j) = r(n, j) * piv;

  // Back substitution through the unit upper triangle.
  for (int p = n - 1; p >= 1; --p)
    for (int row = p + 1; row <= n; ++row) {
      const float u = a(p, row);
      for (int col = 1; col <= n; ++col) c(p, col) = c(p, col) - u * c(row, col);
      r(p, j) = r(p, j) - u * r(row, j);
    }
  return true;
}

}  // namespace

BlockSolveStatus BLKSOLV(BlockArray &A, const BlockArray &B, BlockArray &C, BlockVector &R,
                         int nb) {
  constexpr int n = NBLK;
  for (int j = 1; j <= nb; ++j) {
    Block &a = A(j);
    if (j > 1) {
      // Remove the coupling to the block above, whose C and R are reduced.
      const Block &b = B(j);
      const Block &cUp = C(j - 1);
      for (int row = 1; row <= n; ++row) {
        for (int col = 1; col <= n; ++col) {
          float sum = 0.0f;
          for (int k = 1; k <= n; ++k) sum = sum + b(row, k) * cUp(k, col);
          a(row, col) = a(row, col) - sum;
        }
        float sum = 0.0f;
        for (int k = 1; k <= n; ++k) sum = sum + b(row, k) * R(k, j - 1);
        R(row, j) = R(row, j) - sum;
      }
    }
    if (!reduceBlock(a, C(j), R, j)) return {j};
  }

  // Backward sweep.
  for (int j = nb - 1; j >= 1; --j) {
    const Block &c = C(j);
    for (int row = 1; row <= n; ++row) {
      float sum = 0.0f;
      for (int k = 1; k <= n; ++k) sum = sum + c(row, k) * R(k, j + 1);
      R(row, j) = R(row, j) - sum;
    }
  }
  return {};
}

}  // namespace dravik
