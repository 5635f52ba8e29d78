// Gaussian elimination with row pivoting, in single precision.
#include "numeric/pivsolve.h"

#include <cmath>
#include <cstddef>

#include "numeric/simd.h"

namespace dravik {
namespace {

// Column update of one elimination step: col(k) -= mult(k) * a for k = 0..n-1.
// The two stretches are different columns of the matrix (or a right-hand
// side), so they never overlap; each element gets exactly one product
// subtracted, whatever order the elements are visited in.
inline void eliminateColumn(float *__restrict col, const float *__restrict mult, float a, int n) {
  for (int k = 0; k < n; ++k) col[k] = col[k] - mult[k] * a;
}

// Row p of the eliminated system becomes the pivot row divided by the pivot,
// and the old row p moves to row q; then the rows below p lose their share of
// the pivot row. `col` is one column (of Z right of the pivot, or of R).
inline void swapScaleEliminate(float *col, const float *pivotCol, float pivot, int p, int q,
                               int order) {
  const float t = pivot * col[q];
  col[q] = col[p];
  col[p] = t;
  eliminateColumn(col + p + 1, pivotCol + p + 1, t, order - p - 1);
}

}  // namespace

VECTOR_CLONES bool PIVSOLVE(int nsiz, int order, float *z, float *r, int nrhs) {
  const std::ptrdiff_t ld = nsiz;
  auto column = [&](float *m, int j) { return m + static_cast<std::ptrdiff_t>(j) * ld; };
  if (order <= 0) return true;

  // 0-based indices from here on: pivot row and column p (counted from 1) are p - 1.
  for (int p = 0; p < order - 1; ++p) {
    float *zp = column(z, p);

    // Largest magnitude in column p on or below the diagonal; ties keep the
    // upper row.
    int q = p;
    for (int n = p + 1; n < order; ++n)
      if (std::fabs(zp[n]) - std::fabs(zp[q]) > 0.0f) q = n;
    if (zp[q] == 0.0f) return false;
    const float pivot = 1.0f / zp[q];

    // Below the diagonal column p now holds the multipliers of the rows
    // p+1..order-1 (row q's multiplier is the old diagonal entry).
    zp[q] = zp[p];

    for (int l = p + 1; l < order; ++l) swapScaleEliminate(column(z, l), zp, pivot, p, q, order);
    for (int l = 0; l < nrhs; ++l) swapScaleEliminate(column(r, l), zp, pivot, p, q, order);
  }

  const float last = column(z, order - 1)[order - 1];
  if (last == 0.0f) return false;
  for (int l = 0; l < nrhs; ++l) {
    float *rl = column(r, l);
    rl[order - 1] = rl[order - 1] / last;
  }

  // Back substitution; the rows above the diagonal are already divided by
  // their pivots.
  for (int l = 0; l < nrhs; ++l) {
    float *rl = column(r, l);
    for (int p = order - 2; p >= 0; --p)
      for (int k = p + 1; k < order; ++k) rl[p] = rl[p] - z[p + k * ld] * rl[k];
  }
  return true;
}

}  // namespace dravik
