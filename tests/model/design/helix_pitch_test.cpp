// The pitch of a far-wake helix, (Wa / Wt) xw / lambda, whose derivatives
// the design forms by hand: the hand form against the same derivatives
// carried through the far-wake triangle by dual numbers (the form the force
// integration uses), and both against central differences of the helix
// re-derived in double. The two forms round differently; each feeds its own
// Newton system, so both stay, and they must agree to a few roundings.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "model/design/design.h"
#include "model/oper/blade_section.h"
#include "support/finite_difference.h"

namespace dravik {
namespace {

struct HelixPoint {
  double xw, lam, vw, ua, ut;
};

// (Wa / Wt) xw / lambda in double, from the triangle va (c + va) = b (a - b)
// with a = xw / lambda - ut, b = vw, c = 1 + ua (the design's tubes stay on
// the branch with a positive discriminant).
double helixD(const HelixPoint &p) {
  const double x = p.xw / p.lam;
  const double a = x - p.ut, b = p.vw, c = 1.0 + p.ua;
  const double d = 4.0 * (a - b) * b + c * c;
  const double wt = a - b, wa = 0.5 * (c + std::sqrt(d));
  return wa * x / wt;
}

// Sizes of the terms of the quotient rule in d/dxw and d/dvw: the rounding
// of either form is a few units of the last place of its largest term.
struct HelixTerms {
  double xw, vw;
};
HelixTerms helixTerms(const HelixPoint &p) {
  const double x = p.xw / p.lam;
  const double a = x - p.ut, b = p.vw, c = 1.0 + p.ua;
  const double s = std::sqrt(4.0 * (a - b) * b + c * c);
  const double wt = a - b, wa = 0.5 * (c + s);
  const double waA = b / s, waB = (a - 2.0 * b) / s;
  return {(std::fabs(x / wt * waA) + std::fabs(wa * x / (wt * wt)) + std::fabs(wa / wt)) / p.lam,
          std::fabs(x / wt * waB) + std::fabs(wa * x / (wt * wt))};
}

// Designed propellers and windmills: tubes from the hub to past the tip,
// the advance ratios of the example designs, swirl of either sign.
std::vector<HelixPoint> helixPoints() {
  std::vector<HelixPoint> p;
  for (const double xw : {0.14, 0.45, 0.8, 1.02})
    for (const double lam : {0.1429, 0.221, 0.45})
      for (const double vw : {-0.02, 0.004, 0.05, 0.2})
        for (const double ua : {0.0, 0.08})
          for (const double ut : {0.0, 0.03}) {
            const double a = xw / lam - ut, c = 1.0 + ua;
            if (4.0 * (a - vw) * vw + c * c < 0.05) continue;
            p.push_back({xw, lam, vw, ua, ut});
          }
  return p;
}

// The dual-number form: the triangle's derivatives carried to the helix
// pitch by the arithmetic of Dual<2> (lanes: xw, vw; lambda held).
HelixPitch helixPitchByDuals(float xw, float lam, float vw, float ua, float ut) {
  using D2 = Dual<2>;
  const D2 x = variable<D2>(xw, 0);
  const D2 l = constant<D2>(lam);
  const Triangle<D2> t = farWakeTriangle(x, l, variable<D2>(vw, 1), ua, ut);
  const D2 h = t.wa * (x / l) / t.wt;
  return {h.v, h.d[0], h.d[1]};
}

TEST(HelixPitch, HandAndDualFormsAgreeAndMatchCentralDifferences) {
  const double eps = std::numeric_limits<float>::epsilon();
  for (const HelixPoint &p : helixPoints()) {
    const float xw = static_cast<float>(p.xw), lam = static_cast<float>(p.lam);
    const float vw = static_cast<float>(p.vw);
    const float ua = static_cast<float>(p.ua), ut = static_cast<float>(p.ut);
    const HelixPitch hand = helixPitch(xw, lam, vw, ua, ut);
    const HelixPitch dual = helixPitchByDuals(xw, lam, vw, ua, ut);
    const HelixPoint q{xw, lam, vw, ua, ut};

    // Values: one triangle, one quotient.
    EXPECT_EQ(hand.value, dual.value);
    EXPECT_NEAR(hand.value, helixD(q), 1e-6 * std::fabs(helixD(q)));

    // Derivatives. The radius derivative is a sum of terms that nearly
    // cancel in a lightly loaded tube, so the roundings are measured
    // against the terms, not against the derivative.
    const HelixTerms terms = helixTerms(q);
    const double termX = terms.xw, termV = terms.vw;
    EXPECT_NEAR(hand.xw, dual.xw, 8.0 * eps * termX) << q.xw << " " << q.lam << " " << q.vw;
    EXPECT_NEAR(hand.vw, dual.vw, 8.0 * eps * termV) << q.xw << " " << q.lam << " " << q.vw;

    const double hx = 1e-6 * q.xw, hv = 1e-6;
    HelixPoint xp = q, xm = q, vp = q, vm = q;
    xp.xw += hx;
    xm.xw -= hx;
    vp.vw += hv;
    vm.vw -= hv;
    const double fdX = (helixD(xp) - helixD(xm)) / (2.0 * hx);
    const double fdV = (helixD(vp) - helixD(vm)) / (2.0 * hv);
    for (const HelixPitch &h : {hand, dual}) {
      EXPECT_TRUE(testing::nearDerivative(h.xw, fdX, termX, 1e-5))
          << "d/dxw at " << q.xw << " " << q.lam << " " << q.vw;
      EXPECT_TRUE(testing::nearDerivative(h.vw, fdV, termV, 1e-5))
          << "d/dvw at " << q.xw << " " << q.lam << " " << q.vw;
    }
  }
}

}  // namespace
}  // namespace dravik
