// Periodic cubic spline and harmonic analysis of a sampled periodic signal:
// the slopes of a closed spline through one period of data (PSPLIN), the
// cyclic tridiagonal solver behind them (PTRISOL), and the amplitude and
// phase of the first harmonics by trapezoidal integration (SFT).
//
// Arrays are passed as pointers to their first element (element 1), as in
// spline.h. Each routine keeps its work vectors on its own stack; their sizes
// set the limits below. Failures come back as a status; the caller decides
// how to report them.
#pragma once

namespace dravik {

// Points one periodic fit can take (length of its work vectors).
inline constexpr int PSPLIN_MAX = 480;
// Sample intervals one harmonic analysis can take (its sine and cosine
// tables hold one entry more).
inline constexpr int SFT_MAX = 360;

enum class PeriodicStatus {
  Ok,
  ArrayOverflow,      // more points than the work vectors hold
  NotPeriodic,        // the last value differs from the first
  RepeatedParameter,  // two neighbouring parameters are equal
  Singular,           // a zero pivot in the cyclic elimination
};

// Stop message of the fit for `st` (empty for Ok). Overflow and a data set
// that does not close are the fit's defined stops.
const char *psplinMessage(PeriodicStatus st);

// Slopes xs(1..n) = dx/ds of the periodic cubic spline through x(1..n) over
// the strictly increasing parameters s(1..n); x(n) must equal x(1) exactly,
// and then xs(n) = xs(1). Fewer than three points describe a constant.
[[nodiscard]] PeriodicStatus PSPLIN(const float *x, float *xs, const float *s, int n);

// Solves the cyclic tridiagonal system of order n whose row i reads
//   b(i) x(i-1) + a(i) x(i) + c(i) x(i+1) = d(i),
// with x(0) standing for x(n) and x(n+1) for x(1): b(1) and c(n) are the
// corner coefficients. Elimination without pivoting; the solution replaces d
// and a, b, c are overwritten. A zero pivot returns Singular and leaves d
// partly eliminated.
[[nodiscard]] PeriodicStatus PTRISOL(float *a, float *b, float *c, float *d, int n);

// Peak amplitude amp(1..nh) and phase(1..nh) of harmonics 1..nh of the
// signal y(1..n+1) sampled at x(1..n+1), one full period from x(1) to
// x(n+1) with y(n+1) = y(1). Harmonic k is amp(k) cos(k w x - phase(k)),
// w = 2 pi / period. Returns ArrayOverflow for n > SFT_MAX.
[[nodiscard]] PeriodicStatus SFT(const float *y, const float *x, int n, float *amp, float *phase,
                                 int nh);

// Stop message of the harmonic analysis for `st` (empty for Ok).
const char *sftMessage(PeriodicStatus st);

}  // namespace dravik
