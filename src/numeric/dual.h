// Forward-mode dual numbers: a value with its partial derivatives with
// respect to N independent variables, carried through arithmetic by the
// chain rule. Code written once on a scalar type T runs on `float` for the
// value alone and on Dual<N> for the value with its derivatives.
//
// Every operation rounds in single precision in a fixed order, so a
// derivative is reproducible bit for bit. N is padded by the caller to a
// whole number of SIMD vectors where speed matters; padding lanes stay zero.
#pragma once

#include <cmath>

namespace dravik {

template <int N>
struct alignas(N % 8 == 0 ? 32 : (N % 4 == 0 ? 16 : 4)) Dual {
  float d[N] = {};  // partial derivatives
  float v = 0.0f;   // value
};

// Value of a scalar of either kind.
inline float value(float x) { return x; }
template <int N>
float value(const Dual<N> &x) {
  return x.v;
}

// A constant and the independent variable number k.
template <class T>
T constant(float v);
template <>
inline float constant<float>(float v) {
  return v;
}
template <class T>
requires requires(T t) { t.d; }
T constant(float v) {
  T r;
  r.v = v;
  return r;
}

template <class T>
T variable(float v, int k);
template <>
inline float variable<float>(float v, int) {
  return v;
}
template <class T>
requires requires(T t) { t.d; }
T variable(float v, int k) {
  T r;
  r.v = v;
  r.d[k] = 1.0f;
  return r;
}

template <int N>
Dual<N> operator-(const Dual<N> &a) {
  Dual<N> r;
  r.v = -a.v;
  for (int k = 0; k < N; ++k) r.d[k] = -a.d[k];
  return r;
}

template <int N>
Dual<N> operator-(const Dual<N> &a, const Dual<N> &b) {
  Dual<N> r;
  r.v = a.v - b.v;
  for (int k = 0; k < N; ++k) r.d[k] = a.d[k] - b.d[k];
  return r;
}

template <int N>
Dual<N> operator-(const Dual<N> &a, float b) {
  Dual<N> r = a;
  r.v = a.v - b;
  return r;
}

template <int N>
Dual<N> operator*(const Dual<N> &a, const Dual<N> &b) {
  Dual<N> r;
  r.v = a.v * b.v;
  for (int k = 0; k < N; ++k) r.d[k] = a.d[k] * b.v + a.v * b.d[k];
  return r;
}

template <int N>
Dual<N> operator*(const Dual<N> &a, float b) {
  Dual<N> r;
  r.v = a.v * b;
  for (int k = 0; k < N; ++k) r.d[k] = a.d[k] * b;
  return r;
}

template <int N>
Dual<N> operator*(float a, const Dual<N> &b) {
  Dual<N> r;
  r.v = a * b.v;
  for (int k = 0; k < N; ++k) r.d[k] = a * b.d[k];
  return r;
}

template <int N>
Dual<N> operator/(const Dual<N> &a, const Dual<N> &b) {
  Dual<N> r;
  r.v = a.v / b.v;
  const float inv = 1.0f / b.v;
  for (int k = 0; k < N; ++k) r.d[k] = (a.d[k] - r.v * b.d[k]) * inv;
  return r;
}

template <int N>
Dual<N> operator/(const Dual<N> &a, float b) {
  Dual<N> r;
  r.v = a.v / b;
  const float inv = 1.0f / b;
  for (int k = 0; k < N; ++k) r.d[k] = a.d[k] * inv;
  return r;
}

template <int N>
Dual<N> operator/(float a, const Dual<N> &b) {
  Dual<N> r;
  r.v = a / b.v;
  const float f = -r.v / b.v;
  for (int k = 0; k < N; ++k) r.d[k] = f * b.d[k];
  return r;
}

// f(x, y[, z]) from its value and partial derivatives fx, fy[, fz]: how a
// routine that returns its own derivatives joins the chain.
inline float chain(float f, float, float, float, float) { return f; }
inline float chain(float f, float, float, float, float, float, float) { return f; }

template <int N>
Dual<N> chain(float f, float fx, const Dual<N> &x, float fy, const Dual<N> &y) {
  Dual<N> r;
  r.v = f;
  for (int k = 0; k < N; ++k) r.d[k] = fx * x.d[k] + fy * y.d[k];
  return r;
}

template <int N>
Dual<N> chain(float f, float fx, const Dual<N> &x, float fy, const Dual<N> &y, float fz,
              const Dual<N> &z) {
  Dual<N> r;
  r.v = f;
  for (int k = 0; k < N; ++k) r.d[k] = fx * x.d[k] + fy * y.d[k] + fz * z.d[k];
  return r;
}

// Length sqrt(a^2 + b^2) of a vector (a, b).
inline float hypotenuse(float a, float b) { return std::sqrt(a * a + b * b); }
template <int N>
Dual<N> hypotenuse(const Dual<N> &a, const Dual<N> &b) {
  Dual<N> r;
  r.v = std::sqrt(a.v * a.v + b.v * b.v);
  const float ca = a.v / r.v, cb = b.v / r.v;
  for (int k = 0; k < N; ++k) r.d[k] = ca * a.d[k] + cb * b.d[k];
  return r;
}

// Angle atan2(y, x) of a vector (x, y) whose length `len` is known.
inline float angleOf(float x, float y, float) { return std::atan2(y, x); }
template <int N>
Dual<N> angleOf(const Dual<N> &x, const Dual<N> &y, float len) {
  Dual<N> r;
  r.v = std::atan2(y.v, x.v);
  const float cx = x.v / (len * len), cy = y.v / (len * len);
  for (int k = 0; k < N; ++k) r.d[k] = cx * y.d[k] - cy * x.d[k];
  return r;
}

}  // namespace dravik
