// Station quantities of a solution: the span loads sum, over the station
// widths, to the solution's thrust and power coefficients (the force
// integrals' own increments), and the angles and induced velocities close the
// blade velocity triangle, with nacelle and external slipstream present.
#include "model/oper/station_loads.h"

#include <gtest/gtest.h>

#include <cmath>

#include "model/oper/driver.h"
#include "support/rotor_fixture.h"

namespace dravik {
namespace {

struct SolvedStations : testing::TestRotor {
  explicit SolvedStations(bool withFlow) {
    s.geometry.nxLimitCount = NX;
    if (withFlow) {
      testing::setTestNacelle(ctx);
      testing::setTestSlipstream(ctx);
    }
    OPDRIVE(ctx, Prescribed::AdvanceRatio, Held::BladeAngle);
  }
};

class StationLoadsTest : public ::testing::TestWithParam<bool> {};

TEST_P(StationLoadsTest, SpanLoadsSumToTheCoefficients) {
  SolvedStations r(GetParam());
  ASSERT_TRUE(r.s.op.converged);
  double thrust = 0.0, power = 0.0;
  for (int i = 1; i <= r.s.geometry.stationCount; ++i) {
    const StationLoads q = stationLoads(r.s, i);
    thrust += static_cast<double>(q.thrustPerSpan) * r.s.geometry.stationWidth(i);
    power += static_cast<double>(q.powerPerSpan) * r.s.geometry.stationWidth(i);
  }
  EXPECT_NEAR(thrust, r.s.coef.thrustCoef, 1e-5 * std::fabs(r.s.coef.thrustCoef) + 1e-7);
  EXPECT_NEAR(power, r.s.coef.powerCoef, 1e-5 * std::fabs(r.s.coef.powerCoef) + 1e-7);
}

TEST_P(StationLoadsTest, AnglesAndInducedVelocitiesCloseTheTriangle) {
  SolvedStations r(GetParam());
  ASSERT_TRUE(r.s.op.converged);
  const RotorState &s = r.s;
  for (int i = 1; i <= s.geometry.stationCount; ++i) {
    const StationLoads q = stationLoads(s, i);
    EXPECT_NEAR(q.alpha + q.phi, s.geometry.bladeAngle(i), 1e-6f);
    // Undisturbed velocities in the disk, by V: rotation less the external
    // swirl, and disk velocity plus nacelle and external axial velocity.
    float ua = 0.0f, ut = 0.0f;
    SLIPVEL(s.external, s.geometry.tipRadius, s.op.flightSpeed, s.geometry.stationRadius(i), ua,
            ut);
    const double wt = s.geometry.stationRadius(i) / s.op.advanceRatio - ut - q.inducedTan;
    const double wa = s.op.ductVelRatio + s.external.nacelleAxialVel(i) + ua + q.inducedAxial;
    EXPECT_NEAR(std::hypot(wt, wa), q.w, 2e-5 * q.w);
    EXPECT_NEAR(std::atan2(wa, wt), q.phi, 2e-5);
    // The induced velocity is normal to the resultant.
    EXPECT_NEAR(q.inducedAxial * wa, q.inducedTan * wt, 2e-5 * (wa * wa + wt * wt));
  }
}

INSTANTIATE_TEST_SUITE_P(Flow, StationLoadsTest, ::testing::Values(false, true),
                         [](const auto &info) {
                           return info.param ? std::string("NacelleAndSlipstream")
                                             : std::string("FreeStream");
                         });

}  // namespace
}  // namespace dravik
