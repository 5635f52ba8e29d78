// Finite-difference checks of analytic derivatives, shared by the tests of
// the section model, the force integration, the wake and the Newton solver.
//
//   const double fd = centralDifference([&](float v) { return f(v); }, x, h);
//   EXPECT_TRUE(nearDerivative(analytic, fd, scale));
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace dravik::testing {

// (f(x + h) - f(x - h)) / 2h, the two values taken in single precision as
// the model computes them and differenced in double.
template <class F>
double centralDifference(F &&f, float x, float h) {
  const double plus = f(x + h);
  const double minus = f(x - h);
  return (plus - minus) / (2.0 * static_cast<double>(h));
}

// |analytic - numeric| within `rel` times the larger of |numeric| and
// `scale`, a magnitude typical of the quantity: the difference quotient of
// single-precision values carries a rounding error of about 1e-7 |f| / h,
// which the scale absorbs where the derivative itself is small.
inline ::testing::AssertionResult nearDerivative(double analytic, double numeric, double scale,
                                                 double rel = 2e-3) {
  const double err = std::fabs(analytic - numeric);
  const double lim = rel * std::max(std::fabs(numeric), scale);
  if (err <= lim) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << "analytic " << analytic << " numeric " << numeric << " (limit " << lim << ")";
}

}  // namespace dravik::testing
