// Periodic spline, cyclic tridiagonal solver and harmonic analysis.
#include "numeric/periodic.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "support/case_names.h"
#include "support/session.h"

namespace dravik {
namespace {

using testing::kPi;

// ---- Harmonic analysis ----

// n equal intervals over the period [x0, x0 + period], one sample more.
std::vector<float> uniformAbscissae(int n, float x0, float period) {
  std::vector<float> x(static_cast<size_t>(n) + 1);
  for (int i = 0; i <= n; ++i)
    x[static_cast<size_t>(i)] = x0 + period * static_cast<float>(i) / static_cast<float>(n);
  return x;
}

struct Spectrum {
  std::vector<float> amp, phase;
  PeriodicStatus st;
};

// Samples f at the abscissae (the closing sample repeats the first) and
// analyses nh harmonics.
template <typename F>
Spectrum analyse(const std::vector<float> &x, F f, int nh) {
  std::vector<float> y(x.size());
  for (size_t i = 0; i + 1 < x.size(); ++i) y[i] = f(static_cast<double>(x[i]));
  y.back() = y.front();
  Spectrum sp{std::vector<float>(static_cast<size_t>(nh)),
              std::vector<float>(static_cast<size_t>(nh)), PeriodicStatus::Ok};
  sp.st =
      SFT(y.data(), x.data(), static_cast<int>(x.size()) - 1, sp.amp.data(), sp.phase.data(), nh);
  return sp;
}

// A pure tone of harmonic `h`, amplitude `a` and phase `phi` over the
// period, sampled at 90 intervals starting at x0, must come back as that
// harmonic alone.
struct ToneCase {
  const char *name;
  int h;
  double a, phi, x0, period;
};
DRAVIK_PRINT_CASE_NAME(ToneCase)

class SftTone : public ::testing::TestWithParam<ToneCase> {};

TEST_P(SftTone, RecoversAmplitudeAndPhaseOfItsHarmonicOnly) {
  const ToneCase tc = GetParam();
  const double w = 2.0 * kPi / tc.period;
  const auto x = uniformAbscissae(90, static_cast<float>(tc.x0), static_cast<float>(tc.period));
  const Spectrum sp = analyse(
      x, [&](double xi) { return static_cast<float>(tc.a * std::cos(tc.h * w * xi - tc.phi)); },
      16);
  ASSERT_EQ(sp.st, PeriodicStatus::Ok);
  for (int k = 1; k <= 16; ++k) {
    const float got = sp.amp[static_cast<size_t>(k - 1)];
    if (k == tc.h) {
      EXPECT_NEAR(got, tc.a, 1e-4 * tc.a) << "harmonic " << k;
      // Phase compared on the circle.
      const double dphi = std::remainder(sp.phase[static_cast<size_t>(k - 1)] - tc.phi, 2.0 * kPi);
      EXPECT_NEAR(dphi, 0.0, 1e-4) << "harmonic " << k;
    } else {
      EXPECT_LT(got, 1e-5 * tc.a) << "harmonic " << k;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Tones, SftTone,
                         ::testing::Values(ToneCase{"UnitCosine", 1, 1.0, 0.0, 0.0, 1.0},
                                           ToneCase{"UnitSine", 1, 1.0, kPi / 2.0, 0.0, 1.0},
                                           ToneCase{"ShiftedThirdHarmonic", 3, 0.7, 1.1, 0.0, 1.0},
                                           ToneCase{"TwelfthHarmonicOnShiftedShortPeriod", 12,
                                                    2.5e-3, -2.0, 0.0125, 0.02}),
                         [](const ::testing::TestParamInfo<ToneCase> &i) {
                           return std::string(i.param.name);
                         });

TEST(Sft, SumOfTonesSeparatesIntoItsHarmonics) {
  const auto x = uniformAbscissae(90, 0.0f, 1.0f);
  const Spectrum sp = analyse(
      x,
      [](double xi) {
        return static_cast<float>(0.3 + 2.0 * std::cos(2.0 * kPi * xi) +
                                  0.5 * std::sin(2.0 * kPi * 5.0 * xi));
      },
      8);
  ASSERT_EQ(sp.st, PeriodicStatus::Ok);
  EXPECT_NEAR(sp.amp[0], 2.0f, 2e-4f);
  EXPECT_NEAR(sp.amp[4], 0.5f, 1e-4f);
  EXPECT_NEAR(sp.phase[4], kPi / 2.0, 1e-4);
  for (int k : {2, 3, 4, 6, 7, 8}) EXPECT_LT(sp.amp[static_cast<size_t>(k - 1)], 1e-5f) << k;
}

TEST(Sft, AcceptsThreeHundredSixtyIntervalsAndRefusesOneMore) {
  for (int n : {360, 361}) {
    const auto x = uniformAbscissae(n, 0.0f, 1.0f);
    const Spectrum sp = analyse(
        x, [](double xi) { return static_cast<float>(std::cos(2.0 * kPi * xi)); }, 2);
    if (n == 360) {
      EXPECT_EQ(sp.st, PeriodicStatus::Ok);
      EXPECT_NEAR(sp.amp[0], 1.0f, 1e-4f);
    } else {
      EXPECT_EQ(sp.st, PeriodicStatus::ArrayOverflow);
      EXPECT_STREQ(sftMessage(sp.st), "SFT: Array overflow");
    }
  }
}

// ---- Cyclic tridiagonal solver ----

// Dense reference in double precision: Gaussian elimination with partial
// pivoting of the full matrix.
std::vector<double> denseSolve(std::vector<std::vector<double>> m, std::vector<double> r) {
  const size_t n = r.size();
  for (size_t k = 0; k < n; ++k) {
    size_t p = k;
    for (size_t i = k + 1; i < n; ++i)
      if (std::fabs(m[i][k]) > std::fabs(m[p][k])) p = i;
    std::swap(m[k], m[p]);
    std::swap(r[k], r[p]);
    for (size_t i = k + 1; i < n; ++i) {
      const double f = m[i][k] / m[k][k];
      for (size_t j = k; j < n; ++j) m[i][j] -= f * m[k][j];
      r[i] -= f * r[k];
    }
  }
  std::vector<double> x(n);
  for (size_t k = n; k-- > 0;) {
    double v = r[k];
    for (size_t j = k + 1; j < n; ++j) v -= m[k][j] * x[j];
    x[k] = v / m[k][k];
  }
  return x;
}

struct CyclicCase {
  const char *name;
  int n;
  double dominance;  // diagonal = dominance + |lower| + |upper|
};
DRAVIK_PRINT_CASE_NAME(CyclicCase)

class PtrisolVsDense : public ::testing::TestWithParam<CyclicCase> {};

TEST_P(PtrisolVsDense, AgreesWithDenseSolveOfTheSameMatrix) {
  const CyclicCase cc = GetParam();
  const int n = cc.n;
  std::vector<float> a(static_cast<size_t>(n)), b(a), c(a), d(a);
  // Deterministic, irregular coefficients (no symmetry the solver could lean on).
  for (int i = 1; i <= n; ++i) {
    const double t = static_cast<double>(i);
    b[static_cast<size_t>(i - 1)] = static_cast<float>(0.3 + 0.7 * std::sin(1.7 * t));
    c[static_cast<size_t>(i - 1)] = static_cast<float>(-0.4 + 0.6 * std::cos(2.3 * t));
    a[static_cast<size_t>(i - 1)] =
        static_cast<float>(cc.dominance + std::fabs(b[static_cast<size_t>(i - 1)]) +
                           std::fabs(c[static_cast<size_t>(i - 1)]) + 0.1 * std::sin(t));
    d[static_cast<size_t>(i - 1)] = static_cast<float>(std::cos(0.9 * t) + 0.2 * t);
  }
  // The same system as a full matrix: the corners wrap round.
  std::vector<std::vector<double>> m(static_cast<size_t>(n),
                                     std::vector<double>(static_cast<size_t>(n), 0.0));
  std::vector<double> r(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) {
    const size_t ui = static_cast<size_t>(i);
    m[ui][static_cast<size_t>((i + n - 1) % n)] += b[ui];
    m[ui][ui] += a[ui];
    m[ui][static_cast<size_t>((i + 1) % n)] += c[ui];
    r[ui] = d[ui];
  }
  const std::vector<double> ref = denseSolve(m, r);
  ASSERT_EQ(PTRISOL(a.data(), b.data(), c.data(), d.data(), n), PeriodicStatus::Ok);
  for (int i = 0; i < n; ++i)
    EXPECT_NEAR(d[static_cast<size_t>(i)], ref[static_cast<size_t>(i)],
                2e-5 * (1.0 + std::fabs(ref[static_cast<size_t>(i)])))
        << "unknown " << i + 1;
}

INSTANTIATE_TEST_SUITE_P(
    Orders, PtrisolVsDense,
    ::testing::Values(CyclicCase{"OneUnknown", 1, 1.0}, CyclicCase{"TwoUnknowns", 2, 1.0},
                      CyclicCase{"ThreeUnknowns", 3, 0.5}, CyclicCase{"SevenUnknowns", 7, 0.5},
                      CyclicCase{"NinetyUnknownsWeaklyDominant", 90, 0.05}),
    [](const ::testing::TestParamInfo<CyclicCase> &i) { return std::string(i.param.name); });

TEST(Ptrisol, ZeroPivotIsReportedNotDividedBy) {
  // Row 1 has a zero diagonal: elimination without pivoting cannot start.
  std::vector<float> a{0.0f, 2.0f, 2.0f}, b{1.0f, 1.0f, 1.0f}, c{1.0f, 1.0f, 1.0f},
      d{1.0f, 1.0f, 1.0f};
  EXPECT_EQ(PTRISOL(a.data(), b.data(), c.data(), d.data(), 3), PeriodicStatus::Singular);
  for (float v : d) EXPECT_TRUE(std::isfinite(v));
}

// ---- Periodic spline ----

struct PeriodicFit {
  std::vector<float> s, x, xs;
  PeriodicStatus st;
};

PeriodicFit fitPeriodic(std::vector<float> s, std::vector<float> x) {
  PeriodicFit f{std::move(s), std::move(x), {}, PeriodicStatus::Ok};
  f.xs.assign(f.s.size(), -99.0f);
  f.st = PSPLIN(f.x.data(), f.xs.data(), f.s.data(), static_cast<int>(f.s.size()));
  return f;
}

// cos(2 pi s) at the given parameters over one period; the closing value is
// copied from the first so the data close exactly.
PeriodicFit fitCosine(const std::vector<float> &s) {
  std::vector<float> x(s.size());
  for (size_t i = 0; i < s.size(); ++i) x[i] = static_cast<float>(std::cos(2.0 * kPi * s[i]));
  x.back() = x.front();
  return fitPeriodic(s, x);
}

TEST(Psplin, EqualSpacingCosineMatchesTheDiscreteClosedForm) {
  // With spacing h the slope system is (1, 4, 1) / h; a Fourier mode of
  // frequency w passes through it with the factor
  //   6 sin(w h) / (h (4 + 2 cos(w h))),
  // so cos(w s) gets the slopes -factor sin(w s) exactly.
  const int n = 41;
  std::vector<float> s(n);
  for (int i = 0; i < n; ++i)
    s[static_cast<size_t>(i)] = static_cast<float>(i) / static_cast<float>(n - 1);
  const PeriodicFit f = fitCosine(s);
  ASSERT_EQ(f.st, PeriodicStatus::Ok);
  const double h = 1.0 / (n - 1), w = 2.0 * kPi;
  const double factor = 6.0 * std::sin(w * h) / (h * (4.0 + 2.0 * std::cos(w * h)));
  for (int i = 0; i < n; ++i) {
    const double want = -factor * std::sin(w * s[static_cast<size_t>(i)]);
    EXPECT_NEAR(f.xs[static_cast<size_t>(i)], want, 2e-5 * w) << "node " << i + 1;
    // and the continuous derivative to the spline's accuracy
    EXPECT_NEAR(f.xs[static_cast<size_t>(i)], -w * std::sin(w * s[static_cast<size_t>(i)]),
                1e-3 * w);
  }
  EXPECT_EQ(f.xs.back(), f.xs.front());
}

// Second derivative of the Hermite cubic of interval [s0, s1] at its left
// (atRight false) or right end.
double secondDerivative(const PeriodicFit &f, size_t i0, bool atRight) {
  const double h = static_cast<double>(f.s[i0 + 1]) - f.s[i0];
  const double dx = static_cast<double>(f.x[i0 + 1]) - f.x[i0];
  const double d0 = f.xs[i0], d1 = f.xs[i0 + 1];
  return atRight ? (-6.0 * dx / h + 2.0 * d0 + 4.0 * d1) / h
                 : (6.0 * dx / h - 4.0 * d0 - 2.0 * d1) / h;
}

TEST(Psplin, UnevenSpacingIsSmoothAcrossTheWrapAndEveryNode) {
  // Clustered towards the middle of the period and sparse near the wrap.
  const int n = 31;
  std::vector<float> s(n);
  for (int i = 0; i < n; ++i) {
    const double u = static_cast<double>(i) / (n - 1);
    s[static_cast<size_t>(i)] = static_cast<float>(u - 0.12 * std::sin(2.0 * kPi * u));
  }
  const PeriodicFit f = fitCosine(s);
  ASSERT_EQ(f.st, PeriodicStatus::Ok);
  // First derivative: the closing slope is the first one.
  EXPECT_EQ(f.xs.back(), f.xs.front());
  // Second derivative: the end of the last interval meets the start of the
  // first, and every interior node joins its two intervals.
  const size_t last = static_cast<size_t>(n - 2);
  const double scale = 4.0 * kPi * kPi;  // size of the second derivative
  EXPECT_NEAR(secondDerivative(f, last, true), secondDerivative(f, 0, false), 2e-4 * scale);
  for (size_t i = 1; i + 1 < static_cast<size_t>(n); ++i)
    EXPECT_NEAR(secondDerivative(f, i - 1, true), secondDerivative(f, i, false), 2e-4 * scale)
        << "node " << i + 1;
  // Slopes close to the derivative of the cosine.
  for (size_t i = 0; i < static_cast<size_t>(n); ++i)
    EXPECT_NEAR(f.xs[i], -2.0 * kPi * std::sin(2.0 * kPi * s[i]), 0.02 * 2.0 * kPi)
        << "node " << i + 1;
}

TEST(Psplin, DataOneUnitInTheLastPlaceOpenIsNotPeriodic) {
  std::vector<float> s{0.0f, 0.25f, 0.5f, 0.75f, 1.0f};
  std::vector<float> x{1.0f, 0.0f, -1.0f, 0.0f, std::nextafter(1.0f, 2.0f)};
  const PeriodicFit f = fitPeriodic(s, x);
  EXPECT_EQ(f.st, PeriodicStatus::NotPeriodic);
  EXPECT_STREQ(psplinMessage(f.st), "PSPLIN: Data not periodic");
}

TEST(Psplin, AcceptsFourHundredEightyPointsAndRefusesOneMore) {
  for (int n : {480, 481}) {
    std::vector<float> s(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
      s[static_cast<size_t>(i)] = static_cast<float>(i) / static_cast<float>(n - 1);
    const PeriodicFit f = fitCosine(s);
    if (n == 480) {
      EXPECT_EQ(f.st, PeriodicStatus::Ok);
      EXPECT_NEAR(f.xs[120], -2.0 * kPi * std::sin(2.0 * kPi * s[120]), 1e-3);
    } else {
      EXPECT_EQ(f.st, PeriodicStatus::ArrayOverflow);
      EXPECT_STREQ(psplinMessage(f.st), "PSPLIN: Array overflow");
    }
  }
}

TEST(Psplin, RepeatedParameterIsReportedNotDividedBy) {
  const PeriodicFit f = fitPeriodic({0.0f, 0.5f, 0.5f, 1.0f}, {1.0f, 0.0f, 0.5f, 1.0f});
  EXPECT_EQ(f.st, PeriodicStatus::RepeatedParameter);
}

TEST(Psplin, TwoPointsDescribeAConstant) {
  const PeriodicFit f = fitPeriodic({0.0f, 1.0f}, {3.0f, 3.0f});
  ASSERT_EQ(f.st, PeriodicStatus::Ok);
  EXPECT_EQ(f.xs[0], 0.0f);
  EXPECT_EQ(f.xs[1], 0.0f);
}

}  // namespace
}  // namespace dravik
