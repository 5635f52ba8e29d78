// External slipstream store and interpolation, and the developed slipstream
// a rotor leaves behind.
#include "model/oper/slipstream.h"

#include <gtest/gtest.h>

#include <cmath>

#include "model/oper/wake.h"
#include "support/session.h"

namespace dravik {
namespace {

using testing::kPi;

SlipProfile line(int n) {
  SlipProfile p;
  p.n = n;
  for (int k = 1; k <= n; ++k) {
    p.radius(k) = 0.1f * static_cast<float>(k);
    p.axial(k) = 2.0f + 10.0f * p.radius(k);
    p.tangential(k) = -4.0f * p.radius(k);
  }
  return p;
}

TEST(Slipstream, StoredLineIsInterpolatedExactlyOverTheFlightSpeed) {
  ExternalFlow flow;
  ASSERT_EQ(storeSlipstream(flow, line(5)), SplineStatus::Ok);
  EXPECT_EQ(flow.slipProfileCount, 5);
  float ua = 0.0f, ut = 0.0f;
  // r/R 0.25 of a 1.2 m rotor is 0.3 m, a node; 0.29 is between nodes.
  for (float x : {0.25f, 0.29f, 1.0f / 6.0f}) {
    SLIPVEL(flow, 1.2f, 50.0f, x, ua, ut);
    const double r = x * 1.2;
    EXPECT_NEAR(ua, (2.0 + 10.0 * r) / 50.0, 1e-6) << x;
    EXPECT_NEAR(ut, -4.0 * r / 50.0, 1e-6) << x;
  }
}

TEST(Slipstream, NothingOutsideTheProfileOrWithoutTwoPoints) {
  ExternalFlow flow;
  ASSERT_EQ(storeSlipstream(flow, line(5)), SplineStatus::Ok);
  float ua = 1.0f, ut = 1.0f;
  SLIPVEL(flow, 1.0f, 50.0f, 0.05f, ua, ut);  // inside the first point
  EXPECT_EQ(ua, 0.0f);
  EXPECT_EQ(ut, 0.0f);
  ua = ut = 1.0f;
  SLIPVEL(flow, 1.0f, 50.0f, 0.55f, ua, ut);  // beyond the last point
  EXPECT_EQ(ua, 0.0f);
  EXPECT_EQ(ut, 0.0f);
  ASSERT_EQ(storeSlipstream(flow, line(1)), SplineStatus::Ok);
  ua = ut = 1.0f;
  SLIPVEL(flow, 1.0f, 50.0f, 0.1f, ua, ut);
  EXPECT_EQ(ua, 0.0f);
  EXPECT_EQ(ut, 0.0f);
}

TEST(Slipstream, RadiiMustIncreaseStrictly) {
  SlipProfile p = line(4);
  EXPECT_TRUE(radiiIncrease(p));
  p.radius(3) = p.radius(2);
  EXPECT_FALSE(radiiIncrease(p));
}

// A rotor of 1 m radius at advance ratio 0.2 and 40 m/s, five stations.
struct SlipRotor {
  RotorGeometry g;
  OperatingPoint op;
  ExternalFlow flow;
  BladeSolution sol;
  SlipRotor() {
    g.tipRadius = 1.0f;
    g.bladeCountReal = 3.0f;
    g.stationCount = 5;
    for (int i = 1; i <= 5; ++i) {
      g.stationRadius(i) = 0.2f * static_cast<float>(i) - 0.05f;
      sol.gam(i) = 0.01f * static_cast<float>(i);
    }
    op.advanceRatio = 0.2f;
    op.flightSpeed = 40.0f;
    op.ductVelRatio = 1.0f;
  }
};

TEST(DevelopedSlipstream, UnloadedRotorLeavesNoSlipstream) {
  SlipRotor r;
  for (int i = 1; i <= 5; ++i) r.sol.gam(i) = 0.0f;
  SlipProfile p;
  developedSlipstream(r.g, r.op, r.flow, r.sol, p);
  ASSERT_EQ(p.n, 5);
  for (int i = 1; i <= 5; ++i) {
    EXPECT_FLOAT_EQ(p.radius(i), r.g.stationRadius(i));
    EXPECT_EQ(p.axial(i), 0.0f) << i;
    EXPECT_EQ(p.tangential(i), 0.0f) << i;
  }
}

// Twice the disk velocities: the swirl is the momentum swirl B Gamma /
// (4 pi x), and the axial increment va is normal-induction consistent,
// va (U + va) = vt (x / lambda - vt).
TEST(DevelopedSlipstream, TwiceTheMomentumSwirlAndTheNormalAxialIncrement) {
  SlipRotor r;
  r.flow.nacelleAxialVel(2) = -0.1f;
  SlipProfile p;
  developedSlipstream(r.g, r.op, r.flow, r.sol, p);
  for (int i = 1; i <= 5; ++i) {
    const double x = r.g.stationRadius(i);
    const double vt = 3.0 * r.sol.gam(i) / (4.0 * kPi * x);
    const double u = 1.0 + r.flow.nacelleAxialVel(i);
    EXPECT_NEAR(p.tangential(i), 2.0 * 40.0 * vt, 1e-4) << i;
    const double va = p.axial(i) / (2.0 * 40.0);
    EXPECT_GT(va, 0.0) << i;
    EXPECT_NEAR(va * (u + va), vt * (x / 0.2 - vt), 2e-5) << i;
  }
}

TEST(DevelopedSlipstream, ImposedSlipstreamIsTakenOutAgain) {
  // A uniform axial external stream only speeds the disk flow up: the
  // rotor's own increment is that of a rotor in a faster free stream.
  SlipRotor alone, inStream;
  SlipProfile uniform;
  uniform.n = 2;
  uniform.radius(1) = 0.0f;
  uniform.radius(2) = 2.0f;
  uniform.axial(1) = uniform.axial(2) = 8.0f;  // 0.2 of the flight speed
  ASSERT_EQ(storeSlipstream(inStream.flow, uniform), SplineStatus::Ok);
  for (int i = 1; i <= 5; ++i) alone.flow.nacelleAxialVel(i) = 0.2f;
  SlipProfile a, b;
  developedSlipstream(alone.g, alone.op, alone.flow, alone.sol, a);
  developedSlipstream(inStream.g, inStream.op, inStream.flow, inStream.sol, b);
  for (int i = 1; i <= 5; ++i) {
    EXPECT_NEAR(b.axial(i), a.axial(i), 1e-4f) << i;
    EXPECT_NEAR(b.tangential(i), a.tangential(i), 1e-4f) << i;
  }
}

}  // namespace
}  // namespace dravik
