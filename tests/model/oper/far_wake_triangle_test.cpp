// The far-wake velocity triangle of a stream tube with derivatives carried
// by dual numbers (as the force integration uses it): values and the
// derivatives with respect to the tube radius, the advance ratio and the
// far-wake swirl against central differences of the triangle re-derived in
// double.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "model/oper/blade_section.h"
#include "model/oper/wake.h"
#include "support/finite_difference.h"

namespace dravik {
namespace {

// A far-wake stream tube: mean radius, advance ratio, swirl and the external
// slipstream of its blade station.
struct TubePoint {
  double xw, lam, vw, ua, ut;
};

// The triangle in double: the induced velocity normal to the resultant,
// va (c + va) = b (a - b), with a = xw / lambda - ut, b = vw, c = 1 + ua;
// at extreme swirl the axial component is held at c / 2.
struct TriangleD {
  double wt, wa;
  bool extreme;
};
TriangleD farWakeD(const TubePoint &p) {
  const double a = p.xw / p.lam - p.ut, b = p.vw, c = 1.0 + p.ua;
  const double d = 4.0 * (a - b) * b + c * c;
  if (d > 0.0) return {a - b, 0.5 * (c + std::sqrt(d)), false};
  return {0.5 * (a + std::sqrt(a * a + c * c)), 0.5 * c, true};
}

// Propeller and windmill tubes (negative swirl), light and heavy loading,
// with and without a slipstream, away from the branch change (discriminant
// within 0.05 of zero), where the triangle has a kink.
std::vector<TubePoint> tubePoints() {
  std::vector<TubePoint> p;
  for (const double xw : {0.21, 0.63, 0.97})
    for (const double lam : {0.08, 0.25, 0.7})
      for (const double vw : {-0.3, -0.04, 0.0, 0.03, 0.4})
        for (const double ua : {0.0, 0.12})
          for (const double ut : {0.0, -0.06}) {
            const double a = xw / lam - ut, c = 1.0 + ua;
            if (std::fabs(4.0 * (a - vw) * vw + c * c) < 0.05) continue;
            p.push_back({xw, lam, vw, ua, ut});
          }
  return p;
}

using D3 = Dual<3>;
enum : int { kTubeXw, kTubeLam, kTubeVw };

TEST(FarWakeTriangle, DualDerivativesMatchCentralDifferences) {
  int extreme = 0;
  for (const TubePoint &p : tubePoints()) {
    const float xw = static_cast<float>(p.xw), lam = static_cast<float>(p.lam);
    const float vw = static_cast<float>(p.vw);
    const float ua = static_cast<float>(p.ua), ut = static_cast<float>(p.ut);
    const Triangle<D3> t = farWakeTriangle(variable<D3>(xw, kTubeXw), variable<D3>(lam, kTubeLam),
                                           variable<D3>(vw, kTubeVw), ua, ut);
    // The same inputs as floats, in double.
    const TubePoint q{xw, lam, vw, ua, ut};
    const TriangleD ref = farWakeD(q);
    extreme += ref.extreme;
    EXPECT_NEAR(t.wt.v, ref.wt, 1e-6 * std::fabs(ref.wt) + 1e-7);
    EXPECT_NEAR(t.wa.v, ref.wa, 1e-6 * std::fabs(ref.wa) + 1e-7);
    // The undisturbed tangential velocity sets the scale of both components.
    const double scale = q.xw / q.lam + std::fabs(q.vw) + 1.0;
    for (int k : {kTubeXw, kTubeLam, kTubeVw}) {
      const double h = 1e-6 * (k == kTubeVw ? 1.0 : (k == kTubeXw ? q.xw : q.lam));
      TubePoint up = q, down = q;
      double &u = k == kTubeXw ? up.xw : (k == kTubeLam ? up.lam : up.vw);
      double &dn = k == kTubeXw ? down.xw : (k == kTubeLam ? down.lam : down.vw);
      u += h;
      dn -= h;
      const double wtFd = (farWakeD(up).wt - farWakeD(down).wt) / (2.0 * h);
      const double waFd = (farWakeD(up).wa - farWakeD(down).wa) / (2.0 * h);
      const double lim = k == kTubeLam ? scale / q.lam : scale;
      EXPECT_TRUE(testing::nearDerivative(t.wt.d[k], wtFd, lim, 1e-5))
          << "wt lane " << k << " at " << q.xw << " " << q.lam << " " << q.vw;
      EXPECT_TRUE(testing::nearDerivative(t.wa.d[k], waFd, lim, 1e-5))
          << "wa lane " << k << " at " << q.xw << " " << q.lam << " " << q.vw;
    }
  }
  // Both branches of the triangle are among the points.
  EXPECT_GT(extreme, 0);
}

}  // namespace
}  // namespace dravik
