// Blade edits: the uniform angle change, chord scaling and linear twist
// against their closed forms, all-or-nothing refusals, and the working
// angles put back to the static ones.
#include "model/geometry/blade_edits.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace dravik {
namespace {

constexpr double kDegToRad = 3.14159265358979323846 / 180.0;

// Four stations of a blade whose tip lies at r/R 1, with distinct chords,
// working angles and static angles, and a converged solution.
struct EditedBlade {
  RotorGeometry g;
  OperatingPoint op;
  EditedBlade() {
    g.stationCount = 4;
    g.tipRadius = 1.5f;
    g.tipRadiusRatio = 1.0f;
    const float r[] = {0.25f, 0.5f, 0.75f, 0.95f};
    for (int i = 1; i <= 4; ++i) {
      g.stationRadius(i) = r[i - 1];
      g.chord(i) = 0.2f - 0.03f * static_cast<float>(i);
      g.bladeAngle(i) = 0.9f - 0.1f * static_cast<float>(i);
      g.bladeAngleRef(i) = 0.85f - 0.1f * static_cast<float>(i);
    }
    op.converged = true;
  }
};

void expectUnchanged(const EditedBlade &after, const EditedBlade &before) {
  for (int i = 1; i <= 4; ++i) {
    EXPECT_EQ(after.g.chord(i), before.g.chord(i)) << i;
    EXPECT_EQ(after.g.bladeAngle(i), before.g.bladeAngle(i)) << i;
    EXPECT_EQ(after.g.bladeAngleRef(i), before.g.bladeAngleRef(i)) << i;
  }
  EXPECT_TRUE(after.op.converged);
}

TEST(BladeEdits, AngleChangeShiftsWorkingAndStaticAnglesAlike) {
  const EditedBlade before;
  EditedBlade b;
  ASSERT_TRUE(changeBladeAngle(b.g, b.op, 2.5f));
  for (int i = 1; i <= 4; ++i) {
    EXPECT_NEAR(b.g.bladeAngle(i), before.g.bladeAngle(i) + 2.5 * kDegToRad, 1e-6) << i;
    EXPECT_NEAR(b.g.bladeAngleRef(i), before.g.bladeAngleRef(i) + 2.5 * kDegToRad, 1e-6) << i;
    EXPECT_EQ(b.g.chord(i), before.g.chord(i)) << i;
  }
  EXPECT_FALSE(b.op.converged);
}

TEST(BladeEdits, ChordsScaleByTheLinearLawInRadius) {
  const EditedBlade before;
  EditedBlade b;
  ASSERT_EQ(scaleChords(b.g, b.op, 1.2f, -0.4f), 0);
  for (int i = 1; i <= 4; ++i) {
    const double law = 1.2 - 0.4 * static_cast<double>(before.g.stationRadius(i));
    EXPECT_NEAR(b.g.chord(i), law * before.g.chord(i), 1e-6) << i;
    EXPECT_EQ(b.g.bladeAngle(i), before.g.bladeAngle(i)) << i;
  }
  EXPECT_FALSE(b.op.converged);
  // A = 1, B = 0 is the identity.
  EditedBlade same;
  ASSERT_EQ(scaleChords(same.g, same.op, 1.0f, 0.0f), 0);
  for (int i = 1; i <= 4; ++i) EXPECT_EQ(same.g.chord(i), before.g.chord(i)) << i;
}

TEST(BladeEdits, TwistGrowsLinearlyToTheTipChange) {
  const EditedBlade before;
  EditedBlade b;
  b.g.tipRadiusRatio = 0.95f;  // the twist is tipDeg at r/R = tipRadiusRatio
  ASSERT_TRUE(addLinearTwist(b.g, b.op, 3.0f));
  for (int i = 1; i <= 4; ++i) {
    const double add = 3.0 * kDegToRad * before.g.stationRadius(i) / 0.95;
    EXPECT_NEAR(b.g.bladeAngle(i), before.g.bladeAngle(i) + add, 1e-6) << i;
    EXPECT_NEAR(b.g.bladeAngleRef(i), before.g.bladeAngleRef(i) + add, 1e-6) << i;
  }
  EXPECT_NEAR(b.g.bladeAngle(4) - before.g.bladeAngle(4), 3.0 * kDegToRad, 1e-6);
  EXPECT_FALSE(b.op.converged);
}

// A refused edit changes no station, not even those before the one at
// fault, and keeps the solution.
TEST(BladeEdits, RefusedEditsChangeNothing) {
  const EditedBlade before;
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  for (float d : {inf, nan, 3e38f}) {
    EditedBlade b;
    EXPECT_FALSE(changeBladeAngle(b.g, b.op, d)) << d;
    expectUnchanged(b, before);
  }
  for (float d : {inf, nan}) {
    EditedBlade b;
    EXPECT_FALSE(addLinearTwist(b.g, b.op, d)) << d;
    expectUnchanged(b, before);
  }
  // 1 - 2 r/R turns negative past r/R 0.5: station 3 is the first at fault.
  EditedBlade b;
  EXPECT_EQ(scaleChords(b.g, b.op, 1.0f, -2.0f), 3);
  expectUnchanged(b, before);
  EditedBlade huge;
  EXPECT_EQ(scaleChords(huge.g, huge.op, 3e38f, 3e38f), 1);
  expectUnchanged(huge, before);
}

TEST(BladeEdits, RestoreTakesTheStaticAngles) {
  const EditedBlade before;
  EditedBlade b;
  restoreStaticAngles(b.g, b.op);
  for (int i = 1; i <= 4; ++i) {
    EXPECT_EQ(b.g.bladeAngle(i), before.g.bladeAngleRef(i)) << i;
    EXPECT_EQ(b.g.bladeAngleRef(i), before.g.bladeAngleRef(i)) << i;
  }
  EXPECT_FALSE(b.op.converged);
}

}  // namespace
}  // namespace dravik
