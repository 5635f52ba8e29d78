// Cubic splines and the tridiagonal solver.
#include "numeric/spline.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "numeric/spline_reference.h"
#include "support/session.h"

namespace dravik {
namespace {

using testing::Harness;
using testing::splitLines;

struct Fit {
  std::vector<float> s, x, xs;
};

// Returns a fit even when SPLINE reports a failure, because EXPECT_EQ is non-fatal; the calling
// test then goes on and its own checks fail on the slopes.
Fit fitSpline(std::vector<float> s, std::vector<float> x) {
  Fit f{std::move(s), std::move(x), {}};
  // Pre-filling with -99 makes any slope that SPLINE leaves unwritten show up far from every
  // expected value.
  f.xs.assign(f.s.size(), -99.0f);
  EXPECT_EQ(SPLINE(f.x.data(), f.xs.data(), f.s.data(), static_cast<int>(f.s.size())),
            SplineStatus::Ok);
  return f;
}

float value(const Fit &f, float ss) {
  return SPLVAL(ss, f.x.data(), f.xs.data(), f.s.data(), static_cast<int>(f.s.size()));
}

// Runs `body` on a fresh context, expects a program stop, and returns the
// last console line.
template <typename F>
std::string stopMessage(F body) {
  // Each call gets its own Harness, so the last console line belongs to this body alone.
  Harness h;
  try {
    body(*h.ctx);
  } catch (const ProgramStop &stop) {
    // A stop must carry a nonzero status; a zero status would be an ordinary end.
    EXPECT_NE(stop.status, 0);
    const auto lines = splitLines(h.output());
    // An empty console gives an empty string, so the caller's comparison fails instead of reading
    // past the end.
    return lines.empty() ? std::string() : lines.back();
  }
  // Reached only when body returned without throwing.
  ADD_FAILURE() << "no program stop";
  return {};
}

// ---- Exact reproduction and worked examples ----

TEST(SplineFit, StraightLineHasConstantSlopeAndIsReproducedEverywhere) {
  // The data lie on x = 2s + 1 (for example -1 to -1, 5 to 11), so the slopes must all be 2. The
  // points -3 and 7.5 are outside the nodes and check that evaluation extends the line; the
  // tolerance grows with |ss|.
  const Fit f = fitSpline({-1.0f, 0.5f, 0.75f, 2.0f, 5.0f}, {-1.0f, 2.0f, 2.5f, 5.0f, 11.0f});
  for (float xs : f.xs) EXPECT_NEAR(xs, 2.0f, 1e-5f);
  for (float ss : {-3.0f, -1.0f, 0.1f, 0.6f, 1.3f, 4.99f, 5.0f, 7.5f})
    EXPECT_NEAR(value(f, ss), 2.0f * ss + 1.0f, 1e-5f * (1.0f + std::fabs(ss))) << ss;
}

TEST(SplineFit, ThreePointArchGivesWorkedSlopesAndMidValue) {
  // Natural end conditions with h = 1 give 2 d0 + d1 = 3, d0 + 4 d1 + d2 = 0 and d1 + 2 d2 = -3,
  // hence slopes 1.5, 0 and -1.5. The Hermite cubic at t = 0.5 is 0.5 x1 + 0.125 (d0 - d1) = 0.5 +
  // 0.1875 = 0.6875.
  const Fit f = fitSpline({0.0f, 1.0f, 2.0f}, {0.0f, 1.0f, 0.0f});
  EXPECT_FLOAT_EQ(f.xs[0], 1.5f);
  EXPECT_NEAR(f.xs[1], 0.0f, 1e-7f);
  EXPECT_FLOAT_EQ(f.xs[2], -1.5f);
  EXPECT_FLOAT_EQ(value(f, 0.5f), 0.6875f);
  EXPECT_FLOAT_EQ(value(f, 1.5f), 0.6875f);  // symmetry of the arch
}

TEST(SplineFit, TwoNodesGiveTheStraightLine) {
  // The slope is (0 - 4) / (3 - 1) = -2 at both nodes; at s = 0, one unit before the first node,
  // the line gives 4 + 2 = 6.
  const Fit f = fitSpline({1.0f, 3.0f}, {4.0f, 0.0f});
  EXPECT_FLOAT_EQ(f.xs[0], -2.0f);
  EXPECT_FLOAT_EQ(f.xs[1], -2.0f);
  EXPECT_FLOAT_EQ(value(f, 2.0f), 2.0f);
  EXPECT_FLOAT_EQ(value(f, 0.0f), 6.0f);
}

TEST(SplineFit, SingleNodeIsAConstant) {
  // With one node there is no interval, so the slope is 0 and every parameter returns the single
  // value.
  const Fit f = fitSpline({2.0f}, {7.0f});
  EXPECT_EQ(f.xs[0], 0.0f);
  EXPECT_EQ(value(f, -4.0f), 7.0f);
}

TEST(SplineFit, MatchesMomentFormulationOfTheNaturalSpline) {
  const std::vector<float> s = {0.0f, 0.3f, 0.45f, 1.1f, 1.6f, 2.4f, 2.5f, 3.3f};
  std::vector<float> x;
  for (float v : s) x.push_back(std::sin(2.0f * v) + 0.3f * v * v);
  const Fit f = fitSpline(s, x);
  const testing::RefSpline ref({s.begin(), s.end()}, {x.begin(), x.end()});
  // The float step accumulates rounding, so the last sample lands near 3.3 rather than on it; the
  // tolerance covers the float-against-double difference.
  for (float ss = 0.0f; ss <= 3.3f; ss += 0.05f) EXPECT_NEAR(value(f, ss), ref(ss), 2e-5) << ss;
}

TEST(SplineFit, SecondDerivativeVanishesAtEndsAndIsContinuousInside) {
  const std::vector<float> s = {0.0f, 0.4f, 1.0f, 1.3f, 2.0f};
  const Fit f = fitSpline(s, {1.0f, -0.5f, 0.7f, 2.0f, 0.2f});
  // The step is small enough that a three-point difference usually stays inside one cubic piece
  // yet large enough that the rounding of value(), divided by h squared, stays within the
  // tolerances.
  const float h = 1e-2f;
  auto d2 = [&](float a, float b, float c) {
    return (value(f, a) - 2.0f * value(f, b) + value(f, c)) / (h * h);
  };
  // One-sided second differences stay on one cubic piece.
  const float curvLeft = d2(s[0], s[0] + h, s[0] + 2.0f * h);
  // curvLeft is centred at s0 + h and the next difference at s0 + 2h; 2 curvLeft minus the next
  // one extrapolates linearly back to s0, where the natural spline's second derivative is zero.
  EXPECT_NEAR(curvLeft - (d2(s[0] + h, s[0] + 2.0f * h, s[0] + 3.0f * h) - curvLeft), 0.0f, 0.05f);
  const float curvRight = d2(s[4] - 2.0f * h, s[4] - h, s[4]);
  const float curvRight2 = d2(s[4] - 3.0f * h, s[4] - 2.0f * h, s[4] - h);
  // The same extrapolation at the last node, which must also be zero there.
  EXPECT_NEAR(curvRight - (curvRight2 - curvRight), 0.0f, 0.05f);
  for (int k = 1; k <= 3; ++k) {
    const float left = d2(s[k] - 2.0f * h, s[k] - h, s[k]);
    const float right = d2(s[k], s[k] + h, s[k] + 2.0f * h);
    // Both are one step away from the node: extrapolate each to the node.
    const float left2 = d2(s[k] - 3.0f * h, s[k] - 2.0f * h, s[k] - h);
    const float right2 = d2(s[k] + h, s[k] + 2.0f * h, s[k] + 3.0f * h);
    // Each side is extrapolated one step onto the node, so the two estimates meet only if the
    // second derivative is continuous there.
    EXPECT_NEAR(2.0f * left - left2, 2.0f * right - right2, 0.1f) << "node " << k;
  }
}

TEST(SplineFit, SlopesAreTheDerivativeOfTheFittedCurve) {
  const std::vector<float> s = {0.0f, 0.5f, 0.9f, 1.7f, 2.0f};
  const Fit f = fitSpline(s, {0.0f, 0.8f, 0.3f, -0.4f, 1.0f});
  const float h = 1e-3f;
  for (size_t k = 0; k < s.size(); ++k) {
    // The central difference straddles the node and uses both pieces; this works because the slope
    // is shared by both pieces, with an error of order h squared plus rounding over 2h.
    const float fd = (value(f, s[k] + h) - value(f, s[k] - h)) / (2.0f * h);
    EXPECT_NEAR(fd, f.xs[k], 5e-3f) << "node " << k;
  }
}

// ---- Evaluation at nodes ----

TEST(SplineValue, NodeParameterReturnsNodeValue) {
  const std::vector<float> s = {0.0f, 0.2f, 0.9f, 1.0f, 1.7f, 3.0f};
  const Fit f = fitSpline(s, {3.0f, -1.0f, 0.5f, 0.25f, 8.0f, -2.0f});
  // Exact equality: at a node parameter the value must come back as the stored float.
  for (size_t k = 0; k < s.size(); ++k) EXPECT_EQ(value(f, s[k]), f.x[k]) << k;
}

// ---- Limits of the work vectors ----

TEST(SplineFit, LargestSizeIsAccepted) {
  // The parameters run from 0 in steps of 0.01, so node 150 sits at s = 1.5, where the slope of
  // sin is cos(1.5).
  std::vector<float> s(NMAX), x(NMAX);
  for (int i = 0; i < NMAX; ++i) {
    s[static_cast<size_t>(i)] = 0.01f * static_cast<float>(i);
    x[static_cast<size_t>(i)] = std::sin(s[static_cast<size_t>(i)]);
  }
  const Fit f = fitSpline(s, x);
  EXPECT_NEAR(value(f, 1.234f), std::sin(1.234f), 1e-5f);
  EXPECT_NEAR(f.xs[150], std::cos(1.5f), 1e-4f);
}

TEST(SplineFit, OneNodeTooManyIsRefusedWithItsStopMessage) {
  // x is left at zero because only the size check is expected to matter.
  std::vector<float> s(NMAX + 1), x(NMAX + 1), xs(NMAX + 1);
  for (size_t i = 0; i < s.size(); ++i) s[i] = static_cast<float>(i);
  const SplineStatus st = SPLINE(x.data(), xs.data(), s.data(), NMAX + 1);
  EXPECT_EQ(st, SplineStatus::TooManyNodes);
  // stopOnSplineFailure turns the status into a program stop whose last console line is this
  // message.
  EXPECT_EQ(stopMessage([&](Context &ctx) { stopOnSplineFailure(ctx, st); }),
            "SPLINE: array overflow, increase NMAX");
  // The same arrays with one node fewer are accepted, so the limit is exactly NMAX.
  EXPECT_EQ(SPLINE(x.data(), xs.data(), s.data(), NMAX), SplineStatus::Ok);
}

// ---- Segmented splines ----

TEST(SegmentedSpline, BreakSplitsIntoIndependentPieces) {
  // The repeated parameter 1.0 splits the data into two pieces of two nodes, 0 to 1 and 5 to 6,
  // each a line of slope 1. At s = 1.0 evaluation returns 5, the start of the second piece.
  std::vector<float> s = {0.0f, 1.0f, 1.0f, 2.0f}, x = {0.0f, 1.0f, 5.0f, 6.0f}, xs(4);
  ASSERT_EQ(SEGSPL(x.data(), xs.data(), s.data(), 4), SplineStatus::Ok);
  for (float v : xs) EXPECT_FLOAT_EQ(v, 1.0f);
  EXPECT_FLOAT_EQ(SPLVAL(1.0f, x.data(), xs.data(), s.data(), 4), 5.0f);
  EXPECT_FLOAT_EQ(SPLVAL(0.5f, x.data(), xs.data(), s.data(), 4), 0.5f);
  EXPECT_FLOAT_EQ(SPLVAL(1.5f, x.data(), xs.data(), s.data(), 4), 5.5f);
}

TEST(SegmentedSpline, EachPieceEqualsItsOwnNaturalSpline) {
  std::vector<float> s = {0.0f, 0.5f, 1.0f, 1.0f, 1.5f, 2.5f, 3.0f};
  std::vector<float> x = {0.0f, 1.0f, 0.0f, 2.0f, 3.0f, 2.5f, 1.0f}, xs(7);
  ASSERT_EQ(SEGSPL(x.data(), xs.data(), s.data(), 7), SplineStatus::Ok);
  const Fit a = fitSpline({0.0f, 0.5f, 1.0f}, {0.0f, 1.0f, 0.0f});
  const Fit b = fitSpline({1.0f, 1.5f, 2.5f, 3.0f}, {2.0f, 3.0f, 2.5f, 1.0f});
  // Bitwise equality: each piece must be solved exactly as a separate SPLINE call would solve it.
  for (size_t k = 0; k < 3; ++k) EXPECT_EQ(xs[k], a.xs[k]);
  for (size_t k = 0; k < 4; ++k) EXPECT_EQ(xs[k + 3], b.xs[k]);
}

TEST(SegmentedSpline, DuplicatedFirstPointIsRefused) {
  // A break between the first two nodes would leave a leading piece of a single node.
  std::vector<float> s = {0.0f, 0.0f, 1.0f}, x = {1.0f, 2.0f, 3.0f}, xs(3);
  const SplineStatus st = SEGSPL(x.data(), xs.data(), s.data(), 3);
  EXPECT_EQ(st, SplineStatus::FirstNodeRepeated);
  EXPECT_EQ(stopMessage([&](Context &ctx) { stopOnSplineFailure(ctx, st); }),
            "SEGSPL:  First input point duplicated");
}

TEST(SegmentedSpline, DuplicatedLastPointIsRefused) {
  // Likewise a break between the last two nodes would leave a trailing piece of one node.
  std::vector<float> s = {0.0f, 1.0f, 2.0f, 2.0f}, x = {1.0f, 2.0f, 3.0f, 4.0f}, xs(4);
  const SplineStatus st = SEGSPL(x.data(), xs.data(), s.data(), 4);
  EXPECT_EQ(st, SplineStatus::LastNodeRepeated);
  EXPECT_EQ(stopMessage([&](Context &ctx) { stopOnSplineFailure(ctx, st); }),
            "SEGSPL:  Last  input point duplicated");
}

TEST(SegmentedSpline, PieceTooLongIsRefused) {
  std::vector<float> s(NMAX + 3), x(NMAX + 3), xs(NMAX + 3);
  for (size_t i = 0; i < s.size(); ++i) s[i] = static_cast<float>(i);
  // Nodes 1 and 2 now share a parameter, so the second piece holds indices 2 to NMAX + 2, that is
  // NMAX + 1 nodes.
  s[2] = s[1];  // a first piece of two nodes, then one of NMAX + 1
  EXPECT_EQ(SEGSPL(x.data(), xs.data(), s.data(), NMAX + 3), SplineStatus::TooManyNodes);
}

// ---- Tridiagonal solver ----

TEST(Tridiagonal, SolvesDiagonallyDominantSystem) {
  const int n = 6;
  // b holds the sub-diagonal and c the super-diagonal, so b0[0] and c0[5] are never used. Each
  // row's diagonal exceeds the sum of its neighbours, for example 5 > 1 + 2.
  const std::vector<float> a0 = {4.0f, 5.0f, 3.5f, 6.0f, 4.5f, 3.0f};
  const std::vector<float> b0 = {0.0f, 1.0f, -1.5f, 2.0f, 0.5f, -1.0f};
  const std::vector<float> c0 = {1.5f, -2.0f, 1.0f, 1.0f, 2.0f, 0.0f};
  const std::vector<float> xTrue = {1.0f, -2.0f, 0.5f, 3.0f, -1.0f, 2.5f};
  std::vector<float> d(n);
  // The right-hand side is A times xTrue, so the solution written back into d must be xTrue.
  for (int k = 0; k < n; ++k) {
    const size_t u = static_cast<size_t>(k);
    d[u] = a0[u] * xTrue[u];
    if (k > 0) d[u] += b0[u] * xTrue[u - 1];
    if (k < n - 1) d[u] += c0[u] * xTrue[u + 1];
  }
  // a and c are passed as copies; the solution is read back from d.
  std::vector<float> a = a0, c = c0;
  TRIDSOLV(a.data(), b0.data(), c.data(), d.data(), n);
  for (size_t k = 0; k < static_cast<size_t>(n); ++k) EXPECT_NEAR(d[k], xTrue[k], 1e-5f) << k;
}

TEST(Tridiagonal, SingleEquation) {
  float a = 4.0f, b = 0.0f, c = 0.0f, d = 2.0f;
  // With one equation the result is d / a = 2 / 4 = 0.5.
  TRIDSOLV(&a, &b, &c, &d, 1);
  EXPECT_FLOAT_EQ(d, 0.5f);
}

}  // namespace
}  // namespace dravik
