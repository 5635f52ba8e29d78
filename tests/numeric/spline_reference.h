// Natural cubic spline in double precision by the second-derivative (moment)
// formulation: an outside reference for the program's single-precision
// slope formulation, shared by the spline tests and the geometry sessions.
#pragma once

#include <cstddef>
#include <utility>
#include <vector>

namespace dravik::testing {

struct RefSpline {
  std::vector<double> s, x, m;  // parameters, values, second derivatives
  RefSpline(std::vector<double> s_, std::vector<double> x_)
      : s(std::move(s_)), x(std::move(x_)), m(s.size(), 0.0) {
    // Thomas algorithm on the interior equations; m is zero at both ends.
    const size_t n = s.size();
    std::vector<double> d(n, 0.0), u(n, 0.0), r(n, 0.0);
    for (size_t i = 1; i + 1 < n; ++i) {
      const double hm = s[i] - s[i - 1], hp = s[i + 1] - s[i];
      d[i] = (hm + hp) / 3.0;
      u[i] = hp / 6.0;
      r[i] = (x[i + 1] - x[i]) / hp - (x[i] - x[i - 1]) / hm;
      if (i > 1) {
        const double w = (hm / 6.0) / d[i - 1];
        d[i] -= w * u[i - 1];
        r[i] -= w * r[i - 1];
      }
    }
    for (size_t i = n - 2; i >= 1; --i) {
      m[i] = (r[i] - u[i] * m[i + 1]) / d[i];
      if (i == 1) break;
    }
  }
  double operator()(double ss) const {
    size_t k = 1;
    while (k + 1 < s.size() && ss >= s[k]) ++k;
    const double h = s[k] - s[k - 1];
    const double a = (s[k] - ss) / h, b = (ss - s[k - 1]) / h;
    return a * x[k - 1] + b * x[k] +
           ((a * a * a - a) * m[k - 1] + (b * b * b - b) * m[k]) * h * h / 6.0;
  }
};

}  // namespace dravik::testing
