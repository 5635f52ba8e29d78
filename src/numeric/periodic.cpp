// Periodic spline, cyclic tridiagonal solver and harmonic analysis.
#include "numeric/periodic.h"

#include <cmath>

#include "numeric/units.h"

namespace dravik {

const char *psplinMessage(PeriodicStatus st) {
  switch (st) {
    case PeriodicStatus::Ok:
      return "";
    case PeriodicStatus::ArrayOverflow:
      return "PSPLIN: Array overflow";
    case PeriodicStatus::NotPeriodic:
      return "PSPLIN: Data not periodic";
    case PeriodicStatus::RepeatedParameter:
      return "PSPLIN: Repeated spline parameter";
    case PeriodicStatus::Singular:
      return "PSPLIN: Singular slope system";
  }
  return "";
}

const char *sftMessage(PeriodicStatus st) {
  switch (st) {
    case PeriodicStatus::Ok:
      return "";
    case PeriodicStatus::ArrayOverflow:
      return "SFT: Array overflow";
    case PeriodicStatus::RepeatedParameter:
      return "SFT: Empty period";
    case PeriodicStatus::NotPeriodic:
    case PeriodicStatus::Singular:
      break;
  }
  return "";
}

PeriodicStatus PTRISOL(float *a, float *b, float *c, float *d, int n) {
  auto A = [a](int k) -> float & { return a[k - 1]; };
  auto B = [b](int k) -> float & { return b[k - 1]; };
  auto C = [c](int k) -> float & { return c[k - 1]; };
  auto D = [d](int k) -> float & { return d[k - 1]; };
  if (n < 1) return PeriodicStatus::Ok;
  if (n == 1) {
    // x(0) and x(2) are x(1) itself: one equation in one unknown.
    const float diag = B(1) + A(1) + C(1);
    if (diag == 0.0f) return PeriodicStatus::Singular;
    D(1) = D(1) / diag;
    return PeriodicStatus::Ok;
  }

  // Forward sweep. Row k-1 is scaled to a unit diagonal; B(k-1) then holds
  // its coefficient on x(n), the corner column carried down the rows.
  for (int k = 2; k <= n; ++k) {
    if (A(k - 1) == 0.0f) return PeriodicStatus::Singular;
    C(k - 1) = C(k - 1) / A(k - 1);
    D(k - 1) = D(k - 1) / A(k - 1);
    B(k - 1) = B(k - 1) / A(k - 1);
    A(k) = A(k) - B(k) * C(k - 1);
    D(k) = D(k) - B(k) * D(k - 1);
    if (k < n)
      B(k) = -B(k) * B(k - 1);
    else
      A(n) = A(n) - B(n) * B(n - 1);  // the corner column is x(n) itself
  }
  if (A(n) == 0.0f) return PeriodicStatus::Singular;
  // Row n now reads x(n) + C(n) x(1) = D(n).
  C(n) = C(n) / A(n);
  D(n) = D(n) / A(n);

  // Backward sweep: each unknown as x(k-1) = D(k-1) - C(k-1) x(1).
  for (int k = n; k >= 2; --k) {
    D(k - 1) = D(k - 1) - C(k - 1) * D(k) - B(k - 1) * D(n);
    C(k - 1) = -C(k - 1) * C(k) - B(k - 1) * C(n);
  }

  // Row 1 gives x(1) = D(1) - C(1) x(1); then the others follow.
  if (1.0f + C(1) == 0.0f) return PeriodicStatus::Singular;
  D(1) = D(1) / (1.0f + C(1));
  for (int k = 2; k <= n; ++k) D(k) = D(k) - C(k) * D(1);
  return PeriodicStatus::Ok;
}

PeriodicStatus PSPLIN(const float *x, float *xs, const float *s, int n) {
  if (n > PSPLIN_MAX) return PeriodicStatus::ArrayOverflow;
  if (n < 1) return PeriodicStatus::Ok;
  auto X = [x](int i) { return x[i - 1]; };
  auto S = [s](int i) { return s[i - 1]; };
  auto XS = [xs](int i) -> float & { return xs[i - 1]; };
  // The closing point must repeat the first one exactly.
  if (X(n) != X(1)) return PeriodicStatus::NotPeriodic;
  if (n < 3) {
    // One interval through equal end values: a constant.
    for (int i = 1; i <= n; ++i) XS(i) = 0.0f;
    return PeriodicStatus::Ok;
  }

  // Diagonal, lower and upper coefficients of the slope system.
  float a[PSPLIN_MAX];
  float b[PSPLIN_MAX];
  float c[PSPLIN_MAX];
  auto A = [&a](int i) -> float & { return a[i - 1]; };
  auto B = [&b](int i) -> float & { return b[i - 1]; };
  auto C = [&c](int i) -> float & { return c[i - 1]; };

  // Continuity of the second derivative at every node of the closed curve;
  // node 1 takes the last interval as the one before it.
  for (int i = 1; i <= n - 1; ++i) {
    const float dsm = i == 1 ? S(n) - S(n - 1) : S(i) - S(i - 1);
    const float dxm = i == 1 ? X(n) - X(n - 1) : X(i) - X(i - 1);
    const float dsp = S(i + 1) - S(i);
    const float dxp = X(i + 1) - X(i);
    if (dsm == 0.0f || dsp == 0.0f) return PeriodicStatus::RepeatedParameter;
    const float dm = 1.0f / dsm;
    const float dp = 1.0f / dsp;
    B(i) = dm;
    A(i) = 2.0f * (dm + dp);
    C(i) = dp;
    XS(i) = 3.0f * (dp * dp * dxp + dm * dm * dxm);
  }
  const PeriodicStatus st = PTRISOL(a, b, c, xs, n - 1);
  if (st != PeriodicStatus::Ok) return st;
  XS(n) = XS(1);
  return PeriodicStatus::Ok;
}

PeriodicStatus SFT(const float *y, const float *x, int n, float *amp, float *phase, int nh) {
  if (n + 1 > SFT_MAX + 1) return PeriodicStatus::ArrayOverflow;
  auto Y = [y](int i) { return y[i - 1]; };
  auto X = [x](int i) { return x[i - 1]; };
  auto AMP = [amp](int k) -> float & { return amp[k - 1]; };
  auto PHASE = [phase](int k) -> float & { return phase[k - 1]; };
  if (n < 1) {
    for (int k = 1; k <= nh; ++k) AMP(k) = PHASE(k) = 0.0f;
    return PeriodicStatus::Ok;
  }
  const float period = X(n + 1) - X(1);
  if (period == 0.0f) return PeriodicStatus::RepeatedParameter;

  float sn[SFT_MAX + 1];
  float cs[SFT_MAX + 1];
  auto SN = [&sn](int i) -> float & { return sn[i - 1]; };
  auto CS = [&cs](int i) -> float & { return cs[i - 1]; };
  const float pi = kPi;
  const float w = 2.0f * pi / period;  // angular frequency of the fundamental

  for (int k = 1; k <= nh; ++k) {
    const float fk = static_cast<float>(k);
    for (int i = 1; i <= n; ++i) {
      SN(i) = std::sin(w * X(i) * fk);
      CS(i) = std::cos(w * X(i) * fk);
    }
    SN(n + 1) = SN(1);
    CS(n + 1) = CS(1);
    // Trapezoidal integrals of the signal against sin and cos over the period.
    float ss = 0.0f;
    float sc = 0.0f;
    for (int i = 1; i <= n; ++i) {
      const float dx = X(i + 1) - X(i);
      ss = ss + 0.5f * (Y(i) * SN(i) + Y(i + 1) * SN(i + 1)) * dx;
      sc = sc + 0.5f * (Y(i) * CS(i) + Y(i + 1) * CS(i + 1)) * dx;
    }
    AMP(k) = std::sqrt(ss * ss + sc * sc) * w / pi;
    PHASE(k) = std::atan2(ss, sc);
  }
  return PeriodicStatus::Ok;
}

}  // namespace dravik
