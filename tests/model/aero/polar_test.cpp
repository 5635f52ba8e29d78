// Polar sections: the interpolant keeps a straight lift line straight and
// passes through every row; the coefficients run on continuously past the
// table ends to the flat plate at +-90 degrees; compressibility steepens the
// lift slope by the Prandtl-Glauert factor and Reynolds number scales the
// drag; every derivative matches central differences; the inverse finds
// the angle back and reports a lift beyond the table.
#include "model/aero/polar.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "support/finite_difference.h"
#include "support/span_fixture.h"

namespace dravik {
namespace {

constexpr double kRad = 3.14159265358979 / 180.0;

// A straight lift line 5.7 (a + 0.03) from -6 to 10 degrees every 2
// degrees, a parabolic drag 0.01 + 0.5 a^2, at Re 400000.
PolarTable linearPolar() {
  PolarTable t;
  t.reynolds = 400000.0f;
  for (int deg = -6; deg <= 10; deg += 2) {
    const float a = static_cast<float>(deg * kRad);
    const int r = ++t.rows;
    t.alphaDeg(r) = static_cast<float>(deg);
    t.cl(r) = 5.7f * (a + 0.03f);
    t.cd(r) = 0.01f + 0.5f * a * a;
  }
  EXPECT_EQ(preparePolar(t), PolarFault::Ok);
  return t;
}

// Re-exponent of the drag scaling.
SectionParams exponent(float e) {
  SectionParams p;
  p.reynoldsExp = e;
  return p;
}

TEST(PolarInterpolant, KeepsAStraightLiftLineAndPassesThroughEveryRow) {
  const PolarTable t = linearPolar();
  for (double deg = -6.0; deg <= 10.0; deg += 0.37) {
    float cl, clA;
    polarLift(t, static_cast<float>(deg * kRad), cl, clA);
    EXPECT_NEAR(cl, 5.7 * (deg * kRad + 0.03), 2e-6) << deg << " deg";
    EXPECT_NEAR(clA, 5.7, 2e-4) << deg << " deg";
  }
  const PolarTable c = testing::curvedPolar();
  for (int r = 1; r <= c.rows; ++r) {
    float cl, clA, cd, cdA, cdF;
    polarLift(c, c.alpha(r), cl, clA);
    polarDrag(c, 1.0f, c.alpha(r), cd, cdA, cdF);
    EXPECT_FLOAT_EQ(cl, c.cl(r));
    EXPECT_FLOAT_EQ(cd, c.cd(r));
  }
}

TEST(PolarInterpolant, NoOvershootBetweenRowsOfAStep) {
  // Drag that jumps between two rows: a monotone interpolant stays between
  // the row values, where a natural spline would swing past them.
  PolarTable t;
  t.reynolds = 200000.0f;
  const float cd[] = {0.01f, 0.01f, 0.01f, 0.08f, 0.08f, 0.08f};
  for (int r = 1; r <= 6; ++r) {
    t.rows = r;
    t.alphaDeg(r) = static_cast<float>(2 * r - 6);
    t.cl(r) = 0.1f * static_cast<float>(r);
    t.cd(r) = cd[r - 1];
  }
  ASSERT_EQ(preparePolar(t), PolarFault::Ok);
  for (double deg = -4.0; deg <= 6.0; deg += 0.1) {
    float d, dA, dF;
    polarDrag(t, 1.0f, static_cast<float>(deg * kRad), d, dA, dF);
    EXPECT_GE(d, 0.01f - 1e-7f) << deg;
    EXPECT_LE(d, 0.08f + 1e-7f) << deg;
  }
}

TEST(PolarExtension, ContinuousAtTheTableEndsAndAFlatPlateAtNinetyDegrees) {
  const PolarTable t = testing::curvedPolar();
  for (const int r : {1, t.rows}) {
    const float a = t.alpha(r);
    const float out = r == 1 ? -1.0f : 1.0f;  // direction out of the table
    float in, inA, past, pastA, dIn, dInA, dPast, dPastA, f;
    polarLift(t, a - out * 1e-5f, in, inA);
    polarLift(t, a + out * 1e-5f, past, pastA);
    polarDrag(t, 0.8f, a - out * 1e-5f, dIn, dInA, f);
    polarDrag(t, 0.8f, a + out * 1e-5f, dPast, dPastA, f);
    EXPECT_NEAR(past, in, 1e-4f) << "lift at row " << r;
    EXPECT_NEAR(dPast, dIn, 1e-5f) << "drag at row " << r;
  }
  // At +-90 degrees: no lift, the plate's drag of 2, for any Re factor.
  for (const double deg : {-90.0, 90.0}) {
    float cl, clA, cd, cdA, f;
    polarLift(t, static_cast<float>(deg * kRad), cl, clA);
    polarDrag(t, 0.7f, static_cast<float>(deg * kRad), cd, cdA, f);
    EXPECT_NEAR(cl, 0.0f, 1e-6f) << deg;
    EXPECT_NEAR(cd, 2.0f, 1e-6f) << deg;
  }
  // Halfway out past the upper end the lift lies between the last row's
  // and the plate's: (1 - u)^2 (1 + 2u) = 1/2 of the gap at u = 1/2.
  const float last = t.alpha(t.rows);
  const float mid = 0.5f * (last + static_cast<float>(90.0 * kRad));
  float cl, clA;
  polarLift(t, mid, cl, clA);
  const double gap = t.cl(t.rows) - std::sin(2.0 * last);
  EXPECT_NEAR(cl, std::sin(2.0 * mid) + 0.5 * gap, 1e-5);
}

TEST(PolarCompressibility, SteepensTheLiftSlopeByThePrandtlGlauertFactor) {
  const PolarTable t = linearPolar();
  // w = 1 at Mach 0.5: P = 1 / sqrt(0.75).
  float cl, clA, clW;
  bool st;
  polarSectionLift(t, 0.25f, 0.02f, 1.0f, cl, clA, clW, st);
  EXPECT_NEAR(clA, 5.7 / std::sqrt(0.75), 1e-3);
  EXPECT_FALSE(st);
  // No Mach number: the table itself.
  polarSectionLift(t, 0.0f, 0.02f, 1.0f, cl, clA, clW, st);
  EXPECT_NEAR(cl, 5.7 * 0.05, 1e-6);
  EXPECT_EQ(clW, 0.0f);
}

TEST(PolarReynolds, ScalesTheTabulatedDragByThePowerOfTheReynoldsRatio) {
  const PolarTable t = linearPolar();
  // At the row of 4 degrees the table's own drag, 0.01 + 0.5 a^2.
  const float a4 = t.alpha(6);
  float cd1, cd2, a, w, re;
  polarSectionDrag(t, exponent(-0.4f), 0.0f, a4, 1.0f, 400000.0f, cd1, a, w, re);
  polarSectionDrag(t, exponent(-0.4f), 0.0f, a4, 1.0f, 2000000.0f, cd2, a, w, re);
  EXPECT_NEAR(cd1, 0.01 + 0.5 * (4.0 * kRad) * (4.0 * kRad), 1e-7);
  EXPECT_NEAR(cd2 / cd1, std::pow(5.0, -0.4), 1e-5);
}

// Every derivative of the polar section relations: inside the table, past
// each end and near +-90 degrees, at Mach 0.6 and Re away from the table's.
TEST(PolarDerivatives, MatchCentralDifferences) {
  const PolarTable t = testing::curvedPolar();
  const SectionParams p = exponent(-0.3f);
  const float mach2 = 0.36f, w = 0.9f, re = 900000.0f;
  for (const double deg : {-60.0, -12.0, -3.3, 0.7, 5.1, 11.6, 20.0, 75.0}) {
    const float alpha = static_cast<float>(deg * kRad);
    float cl, clA, clW, cd, cdA, cdW, cdRe;
    bool st;
    polarSectionLift(t, mach2, alpha, w, cl, clA, clW, st);
    polarSectionDrag(t, p, mach2, alpha, w, re, cd, cdA, cdW, cdRe);
    const auto lift = [&](float a, float ww) {
      float c, x, y;
      bool s;
      polarSectionLift(t, mach2, a, ww, c, x, y, s);
      return c;
    };
    const auto drag = [&](float a, float ww, float rr) {
      float c, x, y, z;
      polarSectionDrag(t, p, mach2, a, ww, rr, c, x, y, z);
      return c;
    };
    const std::string at = std::to_string(deg) + " deg";
    EXPECT_TRUE(testing::nearDerivative(
        clA, testing::centralDifference([&](float a) { return lift(a, w); }, alpha, 2e-4f), 1.0))
        << at;
    EXPECT_TRUE(testing::nearDerivative(
        clW, testing::centralDifference([&](float x) { return lift(alpha, x); }, w, 1e-3f), 0.1))
        << at;
    EXPECT_TRUE(testing::nearDerivative(
        cdA, testing::centralDifference([&](float a) { return drag(a, w, re); }, alpha, 2e-4f),
        0.5))
        << at;
    EXPECT_TRUE(testing::nearDerivative(
        cdW, testing::centralDifference([&](float x) { return drag(alpha, x, re); }, w, 1e-3f),
        0.01))
        << at;
    EXPECT_TRUE(testing::nearDerivative(
        cdRe, testing::centralDifference([&](float x) { return drag(alpha, w, x); }, re, 50000.0f),
        1e-9, 2e-2))
        << at;
  }
}

struct RecordingSink : MessageSink {
  std::vector<std::string> lines;
  void message(std::string_view f, std::initializer_list<MessageValue>) override {
    lines.emplace_back(f);
  }
  void list(std::initializer_list<MessageValue> v) override { lines.emplace_back(v.begin()->t); }
};

TEST(PolarInverse, FindsTheAngleBackAndReportsALiftBeyondTheTable) {
  const PolarTable t = testing::curvedPolar();
  RecordingSink sink;
  for (const float alpha : {-0.1f, 0.0f, 0.08f, 0.15f}) {
    float cl, clA, clW;
    bool st;
    polarSectionLift(t, 0.2f, alpha, 1.2f, cl, clA, clW, st);
    float a, aW;
    std::optional<float> aCl;
    polarSectionAngle(t, 0.2f, cl, 1.2f, a, aCl, aW, st, sink);
    EXPECT_NEAR(a, alpha, 1e-5f);
    ASSERT_TRUE(aCl.has_value());
    EXPECT_NEAR(*aCl, 1.0f / clA, 1e-3f / clA);
    EXPECT_NEAR(aW, -clW / clA, 1e-4f);
    EXPECT_FALSE(st);
  }
  EXPECT_TRUE(sink.lines.empty());
  float a, aW;
  std::optional<float> aCl;
  bool st;
  polarSectionAngle(t, 0.0f, t.cl(t.rowClMax) + 0.01f, 1.0f, a, aCl, aW, st, sink);
  EXPECT_TRUE(st);
  EXPECT_FALSE(aCl.has_value());
  EXPECT_FLOAT_EQ(a, t.alpha(t.rowClMax));
  ASSERT_EQ(sink.lines.size(), 1u);
  EXPECT_EQ(sink.lines[0], "ALFUNC: CLmax exceeded");
}

TEST(PolarEquivalent, DescribesTheTableByItsZeroLiftAngleSlopeAndLimits) {
  const PolarTable t = linearPolar();
  SectionParams p;
  p.clStallDelta = 0.1f;
  p.reynoldsExp = -0.4f;
  equivalentParams(t, p);
  EXPECT_NEAR(p.alphaZeroLift, -0.03f, 1e-6f);
  EXPECT_NEAR(p.liftSlope, 5.7f, 1e-4f);
  EXPECT_FLOAT_EQ(p.clMax, t.cl(t.rows));
  EXPECT_FLOAT_EQ(p.clMin, t.cl(1));
  EXPECT_FLOAT_EQ(p.cdMin, 0.01f);
  EXPECT_EQ(p.reynoldsRef, 400000.0f);
}

TEST(PolarReflection, MirrorsTheTableForAWindmill) {
  const PolarTable t = testing::curvedPolar();
  PolarTable m = t;
  reflectPolar(m);
  for (const float alpha : {-0.1f, 0.02f, 0.15f, 0.4f}) {
    float c1, a1, c2, a2, d1, d2, f;
    polarLift(t, alpha, c1, a1);
    polarLift(m, -alpha, c2, a2);
    polarDrag(t, 1.0f, alpha, d1, a1, f);
    polarDrag(m, 1.0f, -alpha, d2, a2, f);
    EXPECT_NEAR(c2, -c1, 1e-6f);
    EXPECT_NEAR(d2, d1, 1e-6f);
  }
  reflectPolar(m);
  for (int r = 1; r <= t.rows; ++r) EXPECT_EQ(m.cl(r), t.cl(r));
}

}  // namespace
}  // namespace dravik
