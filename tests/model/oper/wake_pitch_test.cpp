// The wake-pitch condition shared by the operating-point and design Newton
// systems: its value and partial derivatives against the closed forms in
// double, and the row it writes in each of its modes.
#include "model/oper/wake_pitch.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "support/case_names.h"

namespace dravik {
namespace {

// F = lw Sden / (Snum Ud) - lambda and its partials, in double.
struct PitchD {
  double value, den, num, adw;
};
PitchD pitchD(double lw, double lam, double den, double num, double ud) {
  return {lw * den / (num * ud) - lam, lw / (num * ud), -lw * den / (num * num * ud),
          den / (num * ud)};
}

// Propeller and windmill sums (Snum is the inviscid power, negative for a
// windmill), light and heavy wakes, with and without a duct.
TEST(WakePitchCondition, ValueAndPartialsMatchClosedForms) {
  for (const float lw : {0.05f, 0.31f, 1.2f})
    for (const float lam : {0.1f, 0.4f})
      for (const float den : {-2.0f, 0.7f, 3.3f})
        for (const float num : {-1.5f, 0.4f, 2.5f})
          for (const float ud : {1.0f, 0.8f, 1.3f}) {
            const WakePitchCondition c = wakePitchCondition(lw, lam, den, num, ud);
            const PitchD d = pitchD(lw, lam, den, num, ud);
            const double size = std::fabs(lw * double(den) / (double(num) * ud)) + lam;
            EXPECT_NEAR(c.value, d.value, 4e-7 * size);
            EXPECT_NEAR(c.den, d.den, 4e-7 * std::fabs(d.den));
            EXPECT_NEAR(c.num, d.num, 4e-7 * std::fabs(d.num));
            EXPECT_NEAR(c.adw, d.adw, 4e-7 * std::fabs(d.adw));
          }
}

// A wake whose mean pitch matches the advance ratio meets the condition.
TEST(WakePitchCondition, MetWhenTheMeanPitchIsTheAdvanceRatio) {
  // lw Sden / (Snum Ud) = 0.3 * 2 / (3 * 1.25) = 0.16.
  EXPECT_NEAR(wakePitchCondition(0.3f, 0.16f, 2.0f, 3.0f, 1.25f).value, 0.0, 3e-8);
}

constexpr int kStations = 4;
constexpr float kUntouched = 7.0f;

struct RowCase {
  const char *name;
  bool free;
  PitchSystem system;
  float num;  // Snum
  bool identity;
};
DRAVIK_PRINT_CASE_NAME(RowCase)

class WakePitchRowCase : public ::testing::TestWithParam<RowCase> {};

TEST_P(WakePitchRowCase, WritesTheRowOfItsMode) {
  const RowCase k = GetParam();
  const int ii = kStations, r = ii + 2;
  OperatingPoint op;
  op.wakeAdvanceRatio = 0.27f;
  op.advanceRatio = 0.21f;
  op.ductVelRatio = 1.1f;
  Coefficients coef;
  coef.pitchSumDen = 1.7f;
  coef.pitchSumNum = k.num;
  auto work = std::make_unique<SolverWorkspace>();
  for (int j = 1; j <= ii + 3; ++j) work->newtonMatrix(r, j) = kUntouched;
  work->residual(r) = kUntouched;
  for (int j = 1; j <= ii; ++j) {
    work->pitchSumDenGam(j) = 0.1f * static_cast<float>(j);
    work->pitchSumNumGam(j) = -0.05f + 0.2f * static_cast<float>(j);
  }
  work->pitchSumDenAdv = -0.8f;
  work->pitchSumNumAdv = 0.6f;
  work->pitchSumDenAdw = 0.45f;
  work->pitchSumNumAdw = -0.3f;

  wakePitchRow(op, coef, *work, ii, k.system, k.free);

  // The operating point has II + 3 unknowns, the design II + 2.
  const bool operatingPoint = k.system == PitchSystem::OperatingPoint;
  const int columns = operatingPoint ? ii + 3 : ii + 2;
  const auto &m = work->newtonMatrix;
  for (int j = columns + 1; j <= ii + 3; ++j) EXPECT_EQ(m(r, j), kUntouched) << j;
  if (k.identity) {
    EXPECT_EQ(work->residual(r), 0.0f);
    for (int j = 1; j <= columns; ++j) EXPECT_EQ(m(r, j), j == r ? 1.0f : 0.0f) << j;
    return;
  }
  const PitchD d = pitchD(op.wakeAdvanceRatio, op.advanceRatio, coef.pitchSumDen, coef.pitchSumNum,
                          op.ductVelRatio);
  EXPECT_NEAR(work->residual(r), -d.value, 1e-6);
  for (int j = 1; j <= ii; ++j)
    EXPECT_NEAR(m(r, j), d.den * work->pitchSumDenGam(j) + d.num * work->pitchSumNumGam(j), 1e-6)
        << j;
  EXPECT_NEAR(m(r, ii + 1), operatingPoint ? d.den * -0.8 + d.num * 0.6 - 1.0 : 0.0, 1e-6);
  EXPECT_NEAR(m(r, ii + 2), d.den * 0.45 + d.num * -0.3 + d.adw, 1e-6);
  if (operatingPoint) {
    EXPECT_EQ(m(r, ii + 3), 0.0f);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Modes, WakePitchRowCase,
    ::testing::Values(
        // The operating point: circulations, lambda, lw and the blade angle.
        RowCase{"OperatingPointFree", true, PitchSystem::OperatingPoint, 2.3f, false},
        RowCase{"OperatingPointWindmill", true, PitchSystem::OperatingPoint, -0.9f, false},
        RowCase{"OperatingPointHeld", false, PitchSystem::OperatingPoint, 2.3f, true},
        // A blade without circulation sheds no wake: lw is held.
        RowCase{"OperatingPointNoCirculation", true, PitchSystem::OperatingPoint, 0.0f, true},
        // The design: circulations, the wake-pitch factor and lw; lambda is
        // given, so column II+1 (the factor) stays empty.
        RowCase{"DesignFree", true, PitchSystem::Design, 2.3f, false},
        RowCase{"DesignHeld", false, PitchSystem::Design, 2.3f, true}),
    testing::caseName<RowCase>);

}  // namespace
}  // namespace dravik
