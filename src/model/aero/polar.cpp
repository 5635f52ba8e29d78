// Measured polar sections: monotone cubic interpolation of the table, the
// flat-plate extension beyond its ends, compressibility and Reynolds
// scaling, and the inverse of the lift curve.
#include "model/aero/polar.h"

#include <algorithm>
#include <cmath>

#include "model/aero/lift_inverse.h"
#include "model/aero/section.h"

namespace dravik {

namespace {

constexpr float kHalfPi = kPi / 2.0f;
// Shortest angular run of a flat-plate blend (rad): a table reaching
// close to +-90 degrees still blends over a finite width.
constexpr float kShortestBlend = 0.05f;

// Slopes of a monotone piecewise-cubic Hermite interpolant through (x, y):
// the weighted harmonic mean of the neighbouring secants where they have the
// same sign, zero at a local extremum; a one-sided three-point slope at the
// ends, kept to the sign of the end secant and to three times it.
void monotoneSlopes(const float *x, const float *y, float *d, int n) {
  const auto secant = [&](int k) { return (y[k + 1] - y[k]) / (x[k + 1] - x[k]); };
  for (int k = 1; k < n - 1; ++k) {
    const float d0 = secant(k - 1), d1 = secant(k);
    if (!(d0 * d1 > 0.0f)) {
      d[k] = 0.0f;
      continue;
    }
    const float h0 = x[k] - x[k - 1], h1 = x[k + 1] - x[k];
    const float w1 = 2.0f * h1 + h0, w2 = h1 + 2.0f * h0;
    d[k] = (w1 + w2) / (w1 / d0 + w2 / d1);
  }
  const auto endSlope = [&](float h0, float h1, float d0, float d1) {
    float e = ((2.0f * h0 + h1) * d0 - h0 * d1) / (h0 + h1);
    if (!(e * d0 > 0.0f))
      e = 0.0f;
    else if (d0 * d1 < 0.0f && std::fabs(e) > std::fabs(3.0f * d0))
      e = 3.0f * d0;
    return e;
  };
  d[0] = endSlope(x[1] - x[0], x[2] - x[1], secant(0), secant(1));
  d[n - 1] = endSlope(x[n - 1] - x[n - 2], x[n - 2] - x[n - 3], secant(n - 2), secant(n - 3));
}

// Value and slope of the Hermite cubic of interval k (0-based rows k, k+1).
void hermite(const float *x, const float *y, const float *d, int k, float a, float &v, float &vA) {
  const float h = x[k + 1] - x[k];
  const float s = (a - x[k]) / h;
  const float s2 = s * s, s3 = s2 * s;
  const float h00 = 2.0f * s3 - 3.0f * s2 + 1.0f, h10 = s3 - 2.0f * s2 + s;
  const float h01 = -2.0f * s3 + 3.0f * s2, h11 = s3 - s2;
  v = h00 * y[k] + h10 * h * d[k] + h01 * y[k + 1] + h11 * h * d[k + 1];
  const float g00 = 6.0f * s2 - 6.0f * s, g10 = 3.0f * s2 - 4.0f * s + 1.0f;
  const float g01 = -6.0f * s2 + 6.0f * s, g11 = 3.0f * s2 - 2.0f * s;
  vA = (g00 * y[k] + g01 * y[k + 1]) / h + g10 * d[k] + g11 * d[k + 1];
}

// Interval holding angle a (0-based), for a inside the table.
int intervalOf(const PolarTable &t, float a) {
  const float *x = t.alpha.at(1);
  const int n = t.rows;
  const float *p = std::upper_bound(x, x + n, a);
  return std::clamp(static_cast<int>(p - x) - 1, 0, n - 2);
}

// Blend weight of the flat-plate extension and its u-derivative.
void blendWeight(float u, float &h, float &hU) {
  if (u >= 1.0f) {
    h = 0.0f;
    hU = 0.0f;
    return;
  }
  h = (1.0f - u) * (1.0f - u) * (1.0f + 2.0f * u);
  hU = -6.0f * u * (1.0f - u);
}

// Coefficient of the table at `a` with its slope: the interpolant inside,
// the flat plate `plate` (value, slope at an angle) blended from the end
// value beyond. `scale` multiplies the table values (the Reynolds factor of
// the drag); `dScale` is the result's derivative with respect to it.
template <class Plate>
void extended(const PolarTable &t, const FArray<float, 1, POLARX> &y,
              const FArray<float, 1, POLARX> &slope, float scale, float a, const Plate &plate,
              float &v, float &vA, float &dScale) {
  const int n = t.rows;
  const float first = t.alpha(1), last = t.alpha(n);
  if (a >= first && a <= last) {
    float f, fA;
    hermite(t.alpha.at(1), y.at(1), slope.at(1), intervalOf(t, a), a, f, fA);
    v = scale * f;
    vA = scale * fA;
    dScale = f;
    return;
  }
  const bool above = a > last;
  const float end = above ? last : first;
  const float endValue = y(above ? n : 1);
  const float width = std::max(above ? kHalfPi - last : first + kHalfPi, kShortestBlend);
  const float u = (above ? a - end : end - a) / width;
  const float uA = (above ? 1.0f : -1.0f) / width;
  float h, hU;
  blendWeight(u, h, hU);
  float p, pA, pEnd, pEndA;
  plate(a, p, pA);
  plate(end, pEnd, pEndA);
  const float gap = scale * endValue - pEnd;
  v = p + gap * h;
  vA = pA + gap * hU * uA;
  dScale = endValue * h;
}

void plateLift(float a, float &f, float &fA) {
  f = std::sin(2.0f * a);
  fA = 2.0f * std::cos(2.0f * a);
}

void plateDrag(float a, float &f, float &fA) {
  const float s = std::sin(a);
  f = 2.0f * s * s;
  fA = 2.0f * std::sin(2.0f * a);
}

// The stretched angle C + (alpha - C) P of a polar section at w, with its
// alpha- and w-derivatives.
struct Stretch {
  float a, aAlpha, aW;
};

Stretch stretch(const PolarTable &t, float flightMach2, float alpha, float w) {
  float p, pW;
  prandtlGlauert(flightMach2, w, p, pW);
  return {t.centre + (alpha - t.centre) * p, p, (alpha - t.centre) * pW};
}

}  // namespace

PolarFault preparePolar(PolarTable &t) {
  if (t.rows < 5) return PolarFault::TooFewRows;
  const int n = t.rows;
  for (int k = 1; k <= n; ++k) t.alpha(k) = radians(t.alphaDeg(k));
  monotoneSlopes(t.alpha.at(1), t.cl.at(1), t.clSlope.at(1), n);
  monotoneSlopes(t.alpha.at(1), t.cd.at(1), t.cdSlope.at(1), n);
  int lo = 1, hi = 1;
  for (int k = 2; k <= n; ++k) {
    if (t.cl(k) < t.cl(lo)) lo = k;
    if (t.cl(k) > t.cl(hi)) hi = k;
  }
  t.rowClMin = lo;
  t.rowClMax = hi;
  if (!(lo < hi)) return PolarFault::NoAttachedRange;
  t.centre = 0.5f * (t.alpha(lo) + t.alpha(hi));
  return PolarFault::Ok;
}

void polarLift(const PolarTable &t, float alpha, float &cl, float &clAlpha) {
  float unused;
  extended(t, t.cl, t.clSlope, 1.0f, alpha, plateLift, cl, clAlpha, unused);
}

void polarDrag(const PolarTable &t, float factor, float alpha, float &cd, float &cdAlpha,
               float &cdF) {
  extended(t, t.cd, t.cdSlope, factor, alpha, plateDrag, cd, cdAlpha, cdF);
}

void polarSectionLift(const PolarTable &t, float flightMach2, float alpha, float w, float &cl,
                      float &clAlpha, float &clW, bool &stalled) {
  const Stretch s = stretch(t, flightMach2, alpha, w);
  float f, fA;
  polarLift(t, s.a, f, fA);
  cl = f;
  clAlpha = fA * s.aAlpha;
  clW = fA * s.aW;
  stalled = s.a < t.alpha(t.rowClMin) || s.a > t.alpha(t.rowClMax);
}

void polarSectionDrag(const PolarTable &t, const SectionParams &params, float flightMach2,
                      float alpha, float w, float re, float &cd, float &cdAlpha, float &cdW,
                      float &cdRe) {
  const float factor = std::pow(re / t.reynolds, params.reynoldsExp);
  const Stretch s = stretch(t, flightMach2, alpha, w);
  float f, fA, fF;
  polarDrag(t, factor, s.a, f, fA, fF);
  cd = f;
  cdAlpha = fA * s.aAlpha;
  cdW = fA * s.aW;
  cdRe = fF * factor * params.reynoldsExp / re;
}

void polarAttachedRange(const PolarTable &t, float flightMach2, float w, float &lo, float &hi) {
  float p, pW;
  prandtlGlauert(flightMach2, w, p, pW);
  lo = t.centre + (t.alpha(t.rowClMin) - t.centre) / p;
  hi = t.centre + (t.alpha(t.rowClMax) - t.centre) / p;
}

void polarSectionAngle(const PolarTable &t, float flightMach2, float cl, float w, float &alpha,
                       std::optional<float> &alphaCl, float &alphaW, bool &stalled,
                       MessageSink &sink) {
  float lo, hi;
  polarAttachedRange(t, flightMach2, w, lo, hi);
  invertLift([&](float a, float &c, float &cA, float &cW,
                 bool &st) { polarSectionLift(t, flightMach2, a, w, c, cA, cW, st); },
             lo, hi, cl, alpha, alphaCl, alphaW, stalled, sink);
}

void equivalentParams(const PolarTable &t, SectionParams &p) {
  const int lo = t.rowClMin, hi = t.rowClMax;
  p.clMin = t.cl(lo);
  p.clMax = t.cl(hi);
  // Zero lift: the first sign change of CL inside the attached range, or
  // its end nearer to zero lift when the whole range has one sign.
  float a0 = std::fabs(p.clMin) < std::fabs(p.clMax) ? t.alpha(lo) : t.alpha(hi);
  for (int k = lo; k < hi; ++k)
    if (t.cl(k) <= 0.0f && t.cl(k + 1) > 0.0f) {
      a0 = t.alpha(k) - t.cl(k) * (t.alpha(k + 1) - t.alpha(k)) / (t.cl(k + 1) - t.cl(k));
      break;
    }
  p.alphaZeroLift = a0;
  float c, slope;
  polarLift(t, a0, c, slope);
  if (!(slope > 0.0f)) slope = (p.clMax - p.clMin) / (t.alpha(hi) - t.alpha(lo));
  p.liftSlope = slope;
  int least = 1;
  for (int k = 2; k <= t.rows; ++k)
    if (t.cd(k) < t.cd(least)) least = k;
  p.cdMin = t.cd(least);
  p.clAtCdMin = t.cl(least);
  p.reynoldsRef = t.reynolds;
  if (t.hasCm) {
    // The moment at zero lift, interpolated linearly between rows.
    const int k = intervalOf(t, a0) + 1;
    const float s = (a0 - t.alpha(k)) / (t.alpha(k + 1) - t.alpha(k));
    p.cmConst = t.cm(k) + s * (t.cm(k + 1) - t.cm(k));
  }
  SETSTALL(p);
}

void reflectPolar(PolarTable &t) {
  const int n = t.rows;
  for (int k = 1; k <= n / 2; ++k) {
    const int m = n + 1 - k;
    std::swap(t.alphaDeg(k), t.alphaDeg(m));
    std::swap(t.cl(k), t.cl(m));
    std::swap(t.cd(k), t.cd(m));
    std::swap(t.cm(k), t.cm(m));
  }
  for (int k = 1; k <= n; ++k) {
    t.alphaDeg(k) = -t.alphaDeg(k);
    t.cl(k) = -t.cl(k);
    t.cm(k) = -t.cm(k);
  }
  preparePolar(t);
}

}  // namespace dravik
