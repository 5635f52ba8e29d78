// Cubic splines and the tridiagonal solver.
#include "numeric/spline.h"

namespace dravik {

// Thomas elimination: each row k-1 is scaled to a unit diagonal and b(k) times it is taken from
// row k, so every eliminated diagonal a(k) must stay nonzero. kk = 1 skips the loop and gives d(1)
// / a(1).
void TRIDSOLV(float *a, const float *b, float *c, float *d, int kk) {
  // 1-based views of the four diagonals.
  auto A = [a](int k) -> float & { return a[k - 1]; };
  auto B = [b](int k) -> float { return b[k - 1]; };
  auto C = [c](int k) -> float & { return c[k - 1]; };
  auto D = [d](int k) -> float & { return d[k - 1]; };
  if (kk < 1) return;
  // Forward elimination of the lower diagonal.
  for (int k = 2; k <= kk; ++k) {
    // After this step row k-1 reads x(k-1) + c(k-1) x(k) = d(k-1), the form the back substitution
    // uses.
    C(k - 1) = C(k - 1) / A(k - 1);
    D(k - 1) = D(k - 1) / A(k - 1);
    A(k) = A(k) - B(k) * C(k - 1);
    D(k) = D(k) - B(k) * D(k - 1);
  }
  D(kk) = D(kk) / A(kk);
  // Back substitution.
  for (int k = kk - 1; k >= 1; --k) D(k) = D(k) - C(k) * D(k + 1);
}

std::string_view splineFailure(SplineStatus status) {
  switch (status) {
    case SplineStatus::Ok:
      return {};
    case SplineStatus::TooManyNodes:
      return "SPLINE: array overflow, increase NMAX";
    case SplineStatus::FirstNodeRepeated:
      return "SEGSPL:  First input point duplicated";
    case SplineStatus::LastNodeRepeated:
      return "SEGSPL:  Last  input point duplicated";
  }
  return {};
}

SplineStatus SPLINE(const float *x, float *xs, const float *s, int n) {
  if (n > NMAX) return SplineStatus::TooManyNodes;
  if (n < 1) return SplineStatus::Ok;
  auto X = [x](int i) { return x[i - 1]; };
  auto S = [s](int i) { return s[i - 1]; };
  auto XS = [xs](int i) -> float & { return xs[i - 1]; };
  if (n == 1) {
    // One node carries no slope information: a constant.
    XS(1) = 0.0f;
    return SplineStatus::Ok;
  }

  // Diagonal, lower and upper diagonal of the slope system.
  float a[NMAX];
  float b[NMAX];
  float c[NMAX];
  auto A = [&a](int i) -> float & { return a[i - 1]; };
  auto B = [&b](int i) -> float & { return b[i - 1]; };
  auto C = [&c](int i) -> float & { return c[i - 1]; };

  // Interior nodes: continuity of the second derivative.
  for (int i = 2; i <= n - 1; ++i) {
    const float dsm = S(i) - S(i - 1);
    const float dsp = S(i + 1) - S(i);
    // Each interior row is multiplied by dsm*dsp, so b(i) is dsp and c(i) is dsm. With even
    // spacing h the row is h xs(i-1) + 4h xs(i) + h xs(i+1) = 3 (x(i+1) - x(i-1)).
    B(i) = dsp;
    A(i) = 2.0f * (dsm + dsp);
    C(i) = dsm;
    XS(i) = 3.0f * ((X(i + 1) - X(i)) * dsm / dsp + (X(i) - X(i - 1)) * dsp / dsm);
  }
  // Natural ends: zero second derivative.
  A(1) = 2.0f;
  C(1) = 1.0f;
  XS(1) = 3.0f * (X(2) - X(1)) / (S(2) - S(1));
  B(1) = 0.0f;
  B(n) = 1.0f;
  A(n) = 2.0f;
  C(n) = 0.0f;
  XS(n) = 3.0f * (X(n) - X(n - 1)) / (S(n) - S(n - 1));

  TRIDSOLV(a, b, c, xs, n);
  return SplineStatus::Ok;
}

SplineStatus SEGSPL(const float *x, float *xs, const float *s, int n) {
  if (n < 2) return SPLINE(x, xs, s, n);
  auto S = [s](int i) { return s[i - 1]; };
  if (S(1) == S(2)) return SplineStatus::FirstNodeRepeated;
  if (S(n) == S(n - 1)) return SplineStatus::LastNodeRepeated;

  int i0 = 1;  // first node of the current piece
  // The first and last pairs are checked above, so only s(2..n-1) can break. A break at i ends a
  // piece at node i and the next starts at i+1; three equal parameters leave a one-node piece with
  // slope 0.
  for (int i = 2; i <= n - 2; ++i) {
    if (S(i) == S(i + 1)) {
      const SplineStatus st = SPLINE(x + (i0 - 1), xs + (i0 - 1), s + (i0 - 1), i - i0 + 1);
      if (st != SplineStatus::Ok) return st;
      i0 = i + 1;
    }
  }
  return SPLINE(x + (i0 - 1), xs + (i0 - 1), s + (i0 - 1), n - i0 + 1);
}

float SPLVAL(float ss, const float *x, const float *xs, const float *s, int n) {
  if (n < 1) return 0.0f;
  auto X = [x](int i) { return x[i - 1]; };
  auto XS = [xs](int i) { return xs[i - 1]; };
  auto S = [s](int i) { return s[i - 1]; };
  if (n == 1) return X(1);

  // Bisection for the interval (lo, hi = lo + 1) that holds ss.
  int lo = 1;
  int hi = n;
  while (hi - lo > 1) {
    const int mid = (lo + hi) / 2;
    if (ss < S(mid))
      hi = mid;
    else
      lo = mid;
  }

  const int i = hi;
  const float ds = S(i) - S(i - 1);
  const float t = (ss - S(i - 1)) / ds;
  const float cx1 = ds * XS(i - 1) - X(i) + X(i - 1);
  const float cx2 = ds * XS(i) - X(i) + X(i - 1);
  // The last term vanishes at t = 0 and t = 1, so nodes return their values exactly; its
  // derivative adds cx1 and cx2 there, giving slopes ds xs(i-1) and ds xs(i) in t.
  return t * X(i) + (1.0f - t) * X(i - 1) + (t - t * t) * ((1.0f - t) * cx1 - t * cx2);
}

}  // namespace dravik
