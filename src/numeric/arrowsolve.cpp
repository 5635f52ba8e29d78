// Bordered-diagonal (arrowhead) linear solver.
#include "numeric/arrowsolve.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstdlib>

#include "numeric/pivsolve.h"
#include "numeric/simd.h"

namespace dravik {
namespace {

// True when every entry the bordered elimination reads is finite: the
// diagonal of the block, the border rows and columns and the right-hand
// side.
bool bordersFinite(const float *z, const float *r, std::ptrdiff_t ld, int m, int order) {
  // A product with zero is zero for a finite number only; the sum stays
  // zero exactly when every term is.
  float zero = 0.0f;
  for (int i = 0; i < m; ++i) zero = zero + 0.0f * z[i + i * ld];
  for (int j = 0; j < order; ++j)
    for (int b = m; b < order; ++b) zero = zero + 0.0f * z[b + j * ld];
  for (int b = m; b < order; ++b)
    for (int i = 0; i < m; ++i) zero = zero + 0.0f * z[i + b * ld];
  for (int i = 0; i < order; ++i) zero = zero + 0.0f * r[i];
  return zero == 0.0f;
}

#ifdef DRAVIK_CHECK_BOUNDS
// The caller's promise, checked where index checks are on: the block is
// diagonal.
void requireDiagonalBlock(const float *z, std::ptrdiff_t ld, int m) {
  for (int j = 0; j < m; ++j)
    for (int i = 0; i < m; ++i)
      if (i != j && z[i + j * ld] != 0.0f) {
        std::fprintf(stderr, "ARROWSOLVE: block entry (%d, %d) is not zero\n", i + 1, j + 1);
        std::abort();
      }
}
#endif

// The elimination and back substitution, for nb border rows and columns
// (NB of them when NB is positive: the loops over the border then have a
// fixed length).
template <int NB>
bool eliminateBordered(float *z, float *r, std::ptrdiff_t ld, int order, int nbGiven) {
  const int nb = NB > 0 ? NB : nbGiven;
  const int m = order - nb;  // order of the diagonal block
  auto column = [&](int j) { return z + static_cast<std::ptrdiff_t>(j) * ld; };

  // Elimination of the diagonal block, step p as in PIVSOLVE. Below the
  // diagonal of column p only the border rows m..order-1 can be non-zero: the
  // rows p+1..m-1 are untouched rows of the block (the step's multiplier of
  // each is an exact zero, so PIVSOLVE leaves their non-zero entries as
  // they are), and the pivot is found among row p and the border rows in
  // PIVSOLVE's order. A block row stays a row with non-zero entries only on
  // its diagonal and in the border columns; a border row exchanged into
  // the block brings its entries along, and the block row it replaces joins
  // the border.
  // The last row's division is left to the end, as in PIVSOLVE (it is a
  // row of the block when there is no border).
  bool exchanged = false;
  for (int p = 0; p < m && p < order - 1; ++p) {
    float *zp = column(p);
    int q = p;
    for (int c = 0; c < nb; ++c)
      if (std::fabs(zp[m + c]) - std::fabs(zp[q]) > 0.0f) q = m + c;
    if (zp[q] == 0.0f) return false;
    const float pivot = 1.0f / zp[q];
    zp[q] = zp[p];  // the multiplier of the row that left the pivot position

    // The border rows' multipliers (column p itself is not changed again):
    // with a fixed number of borders they stay in registers.
    float mult[NB > 0 ? NB : 1];
    if constexpr (NB > 0)
      for (int c = 0; c < NB; ++c) mult[c] = zp[m + c];
    const auto multiplier = [&](int c) {
      if constexpr (NB > 0)
        return mult[c];
      else
        return zp[m + c];
    };

    // Pivot row divided by the pivot, then the border rows lose their share
    // of it; with row p itself as pivot row only the border columns carry
    // non-zero entries.
    const auto eliminate = [&](float *col) {
      const float t = pivot * col[q];
      col[q] = col[p];
      col[p] = t;
      for (int c = 0; c < nb; ++c) col[m + c] = col[m + c] - multiplier(c) * t;
    };
    if (q != p) {
      exchanged = true;
      for (int l = p + 1; l < m; ++l) eliminate(column(l));
    }
    for (int c = 0; c < nb; ++c) eliminate(column(m + c));
    eliminate(r);
  }

  // The border block: a dense elimination of the last nb rows.
  for (int p = m; p < order - 1; ++p) {
    float *zp = column(p);
    int q = p;
    for (int n = p + 1; n < order; ++n)
      if (std::fabs(zp[n]) - std::fabs(zp[q]) > 0.0f) q = n;
    if (zp[q] == 0.0f) return false;
    const float pivot = 1.0f / zp[q];
    zp[q] = zp[p];
    const auto eliminate = [&](float *col) {
      const float t = pivot * col[q];
      col[q] = col[p];
      col[p] = t;
      for (int k = p + 1; k < order; ++k) col[k] = col[k] - zp[k] * t;
    };
    for (int l = p + 1; l < order; ++l) eliminate(column(l));
    eliminate(r);
  }
  const float last = column(order - 1)[order - 1];
  if (last == 0.0f) return false;
  r[order - 1] = r[order - 1] / last;

  // Back substitution in PIVSOLVE's order. The rows of the border block are
  // full; a row of the diagonal block has non-zero entries in the border
  // columns only, unless it came from an exchange.
  for (int p = order - 2; p >= m; --p)
    for (int k = p + 1; k < order; ++k) r[p] = r[p] - z[p + k * ld] * r[k];
  if (exchanged) {
    for (int p = m - 1; p >= 0; --p)
      for (int k = p + 1; k < order; ++k) r[p] = r[p] - z[p + k * ld] * r[k];
    return true;
  }
  // The border unknowns are final here.
  float border[NB > 0 ? NB : 1];
  if constexpr (NB > 0)
    for (int c = 0; c < NB; ++c) border[c] = r[m + c];
  const auto borderValue = [&](int c) {
    if constexpr (NB > 0)
      return border[c];
    else
      return r[m + c];
  };
  for (int p = std::min(m, order - 1) - 1; p >= 0; --p) {
    float x = r[p];
    for (int c = 0; c < nb; ++c) x = x - z[p + (m + c) * ld] * borderValue(c);
    r[p] = x;
  }
  return true;
}

}  // namespace

VECTOR_CLONES INLINE_CALLEES bool ARROWSOLVE(int nsiz, int order, int nb, float *z, float *r) {
  const std::ptrdiff_t ld = nsiz;
  const int m = order - nb;  // order of the diagonal block
  if (nb < 0 || m < 1 || !bordersFinite(z, r, ld, m, order)) return PIVSOLVE(nsiz, order, z, r, 1);
#ifdef DRAVIK_CHECK_BOUNDS
  requireDiagonalBlock(z, ld, m);
#endif
  // Three borders: the operating point's advance ratio, wake advance ratio
  // and blade angle.
  return nb == 3 ? eliminateBordered<3>(z, r, ld, order, nb)
                 : eliminateBordered<0>(z, r, ld, order, nb);
}

}  // namespace dravik
