// The elastic twist carried onto the blade angles: DEFL and SETS against
// the mean of each station's two nodal twists, each undoing the other, and
// the refusals that keep the blade as it is.
#include "model/bend/twist_transfer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace dravik {
namespace {

// Three stations with static and working angles apart, and a nodal elastic
// twist that grows towards the tip.
struct TwistedBlade {
  StructuralData d;
  RotorGeometry g;
  OperatingPoint op;
  TwistedBlade() {
    g.stationCount = 3;
    for (int i = 1; i <= 3; ++i) {
      g.bladeAngleRef(i) = 0.6f - 0.1f * static_cast<float>(i);
      g.bladeAngle(i) = g.bladeAngleRef(i) + 0.01f;
    }
    const float rotY[] = {0.0f, -0.002f, -0.006f, -0.012f};  // nodes 1..4
    for (int k = 1; k <= 4; ++k) d.rotY(k) = rotY[k - 1];
    op.converged = true;
  }
};

TEST(TwistTransfer, WorkingAnglesAreStaticPlusTheStationTwist) {
  TwistedBlade b;
  const TwistedBlade before;
  const TwistTransferResult r = SETWORK(b.d, b.g, b.op);
  ASSERT_EQ(r.status, TwistTransfer::Done);
  const double mean[] = {-0.001, -0.004, -0.009};  // (rotY(i) + rotY(i+1)) / 2
  for (int i = 1; i <= 3; ++i) {
    EXPECT_NEAR(b.g.bladeAngle(i), before.g.bladeAngleRef(i) + mean[i - 1], 1e-7) << i;
    EXPECT_EQ(b.g.bladeAngleRef(i), before.g.bladeAngleRef(i)) << i;
  }
  EXPECT_NEAR(r.tipDeg, -0.009 * 180.0 / 3.14159265358979, 1e-4);
  EXPECT_FALSE(b.op.converged);
}

TEST(TwistTransfer, StaticAnglesAreWorkingLessTheTwistAndUndoDefl) {
  TwistedBlade b;
  const TwistedBlade before;
  const TwistTransferResult r = SETSTAT(b.d, b.g, b.op);
  ASSERT_EQ(r.status, TwistTransfer::Done);
  const double mean[] = {-0.001, -0.004, -0.009};
  for (int i = 1; i <= 3; ++i) {
    EXPECT_NEAR(b.g.bladeAngleRef(i), before.g.bladeAngle(i) - mean[i - 1], 1e-7) << i;
    EXPECT_EQ(b.g.bladeAngle(i), before.g.bladeAngle(i)) << i;
  }
  EXPECT_FALSE(b.op.converged);
  // DEFL then SETS gives back the static angles DEFL started from, and the
  // same tip deflection twice.
  TwistedBlade c;
  const TwistTransferResult w = SETWORK(c.d, c.g, c.op);
  const TwistTransferResult s = SETSTAT(c.d, c.g, c.op);
  EXPECT_EQ(w.tipDeg, s.tipDeg);
  for (int i = 1; i <= 3; ++i) EXPECT_NEAR(c.g.bladeAngleRef(i), before.g.bladeAngleRef(i), 1e-7);
}

TEST(TwistTransfer, RefusedTransfersKeepTheBlade) {
  struct Case {
    const char *name;
    void (*spoil)(StructuralData &);
    TwistTransfer status;
    const char *words;
  };
  const Case cases[] = {
      {"unconverged", [](StructuralData &d) { d.deflectionUnconverged = true; },
       TwistTransfer::DeflectionNotConverged, "Deflection not converged: blade angles not changed"},
      {"nan at the tip node",
       [](StructuralData &d) { d.rotY(4) = std::numeric_limits<float>::quiet_NaN(); },
       TwistTransfer::TwistNotFinite, "Structural twist not finite: blade angles not changed"},
      {"overflowing mean", [](StructuralData &d) { d.rotY(1) = d.rotY(2) = 3e38f; },
       TwistTransfer::TwistNotFinite, "Structural twist not finite: blade angles not changed"},
  };
  using Transfer =
      TwistTransferResult (*)(const StructuralData &, RotorGeometry &, OperatingPoint &);
  const Transfer transfers[] = {&SETWORK, &SETSTAT};
  const TwistedBlade before;
  for (const Case &c : cases) {
    for (const Transfer transfer : transfers) {
      TwistedBlade b;
      c.spoil(b.d);
      const TwistTransferResult r = transfer(b.d, b.g, b.op);
      EXPECT_EQ(r.status, c.status) << c.name;
      EXPECT_EQ(std::string(twistTransferRefusal(r.status)), c.words) << c.name;
      for (int i = 1; i <= 3; ++i) {
        EXPECT_EQ(b.g.bladeAngle(i), before.g.bladeAngle(i)) << c.name << i;
        EXPECT_EQ(b.g.bladeAngleRef(i), before.g.bladeAngleRef(i)) << c.name << i;
      }
      EXPECT_TRUE(b.op.converged) << c.name;
    }
  }
}

}  // namespace
}  // namespace dravik
