// Cubic splines through one-dimensional data, and the tridiagonal solver
// behind their fit.
//
// A spline is three arrays of equal length n: parameter values s(1..n)
// (strictly increasing), data values x(1..n) and slopes xs(1..n) = dx/ds at
// the nodes. Between two nodes the curve is the cubic Hermite polynomial
// through the two values and the two slopes.
//
// Arrays are passed as pointers to their first element (element 1), so an
// FArray is handed over as `a.at(1)` and a stretch of one as `a.at(k)`.
#pragma once

#include <string_view>

namespace dravik {

// Largest number of nodes one spline fit can take (size of its work vectors).
inline constexpr int NMAX = 300;

// Outcome of a spline fit. A failed fit leaves xs unspecified; the caller
// reports splineFailure(status) and stops.
enum class SplineStatus {
  Ok,
  TooManyNodes,       // n > NMAX
  FirstNodeRepeated,  // segmented fit: s(1) = s(2)
  LastNodeRepeated,   // segmented fit: s(n-1) = s(n)
};

// The stop message of a failed fit (empty for Ok).
std::string_view splineFailure(SplineStatus status);

// Fits the slopes xs of a natural spline (zero second derivative at both
// ends) through x over s, n nodes. Two nodes give the straight line; a single
// node gets slope 0 (a constant).
[[nodiscard]] SplineStatus SPLINE(const float *x, float *xs, const float *s, int n);

// Fits a spline in independent natural pieces; a repeated parameter value
// s(i) = s(i+1) marks a break between two pieces. The first and last
// parameters must not be repeated.
[[nodiscard]] SplineStatus SEGSPL(const float *x, float *xs, const float *s, int n);

// Value of the spline at parameter ss. A parameter equal to a node falls into
// the interval to the right of it; outside [s(1), s(n)] the end intervals'
// cubics are continued.
float SPLVAL(float ss, const float *x, const float *xs, const float *s, int n);

// Solves the tridiagonal system in place, without pivoting: a is the
// diagonal, b the lower diagonal (b(k) multiplies unknown k-1 in row k), c the
// upper diagonal (c(k) multiplies unknown k+1), d the right-hand side, which
// is replaced by the solution. a, c and d are overwritten.
void TRIDSOLV(float *a, const float *b, float *c, float *d, int kk);

}  // namespace dravik
