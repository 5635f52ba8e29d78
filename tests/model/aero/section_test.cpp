// Section lift, inverse lift and drag: values at known points and every
// analytic derivative against central finite differences.
#include "model/aero/section.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "menus/toplevel.h"
#include "support/case_names.h"
#include "support/finite_difference.h"
#include "support/session.h"

namespace dravik {
namespace {

using testing::Harness;

// The squared flight Mach number the section routines take, from the
// harness's fluid and flight speed.
float sectionMach2(const Harness &h) { return flightMachSquared(h.ctx->s.fluid, h.ctx->s.op); }

// Start-up section parameters; the flight speed is set so that W = 1 gives
// the requested local Mach number (0 means a vanishing one).
class Section : public ::testing::Test {
 protected:
  void SetUp() override {
    RotorState &s = h.ctx->s;
    setBuiltInValues(s);
    setMach(0.0f);
    SETSTALL(h.ctx->s.section);
  }
  void setMach(float mach) {
    h.ctx->s.fluid.speedOfSound = 340.0f;
    h.ctx->s.op.flightSpeed = mach > 0.0f ? mach * 340.0f : 1.0e-6f;
  }
  float cl(float alpha, float w = 1.0f) {
    float c, ca, cw;
    bool st;
    SECTCL(h.ctx->s.section, sectionMach2(h), alpha, w, c, ca, cw, st);
    return c;
  }
  float cd(float alpha, float w = 1.0f, float re = 200000.0f) {
    float d, da, dw, dre;
    SECTCD(h.ctx->s.section, sectionMach2(h), alpha, w, re, d, da, dw, dre);
    return d;
  }
  Harness h;
};

TEST_F(Section, StallAnglesFollowFromLiftParameters) {
  const RotorState &s = h.ctx->s;
  EXPECT_NEAR(s.section.alphaStallWidth, 0.031847f, 1e-6f);
  EXPECT_NEAR(s.section.alphaClMinLo, -0.095541f, 1e-6f);
  EXPECT_NEAR(s.section.alphaClMinHi, -0.063694f, 1e-6f);
  EXPECT_NEAR(s.section.alphaClMaxLo, 0.22293f, 1e-5f);
  EXPECT_NEAR(s.section.alphaClMaxHi, 0.25478f, 1e-5f);
}

TEST_F(Section, StallAnglesMoveWithZeroLiftAngle) {
  RotorState &s = h.ctx->s;
  s.section.alphaZeroLift = -0.05f;
  SETSTALL(h.ctx->s.section);
  EXPECT_NEAR(s.section.alphaClMinLo, -0.145541f, 1e-6f);
  EXPECT_NEAR(s.section.alphaClMaxHi, 0.20478f, 1e-5f);
  // The linear lift curve passes through zero at the zero-lift angle.
  EXPECT_NEAR(cl(-0.05f), 0.0f, 1e-6f);
}

struct PointCase {
  const char *name;
  float alpha;
  float cl;
  bool stalled;
  float cd;
  float tolCl;
  float tolCd;
};
DRAVIK_PRINT_CASE_NAME(PointCase)

class SectionPoint : public Section, public ::testing::WithParamInterface<PointCase> {};

TEST_P(SectionPoint, MatchesWorkedValues) {
  const PointCase &c = GetParam();
  float l, la, lw, d, da, dw, dre;
  bool st;
  SECTCL(h.ctx->s.section, sectionMach2(h), c.alpha, 1.0f, l, la, lw, st);
  SECTCD(h.ctx->s.section, sectionMach2(h), c.alpha, 1.0f, 200000.0f, d, da, dw, dre);
  EXPECT_NEAR(l, c.cl, c.tolCl);
  EXPECT_EQ(st, c.stalled);
  EXPECT_NEAR(d, c.cd, c.tolCd);
}

INSTANTIATE_TEST_SUITE_P(
    Incompressible, SectionPoint,
    ::testing::Values(PointCase{"linear", 0.1f, 0.628f, false, 0.013066f, 1e-6f, 1e-6f},
                      PointCase{"upperRounding", 0.24f, 1.4785f, false, 0.1214f, 1e-4f, 1e-4f},
                      PointCase{"aboveStall", 0.3f, 1.5f, true, 0.45f, 0.0f, 1e-6f},
                      PointCase{"belowStall", -0.2f, -0.5f, true, 0.1f, 0.0f, 1e-6f},
                      // Lower rounding midway: a quarter of the band, cl = clMin + s/4.
                      PointCase{"lowerRounding", -0.0796175f, -0.475f, false, 0.0f, 1e-5f, 1.0f}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(Section, LinearLiftHasTheLiftSlope) {
  float l, la, lw;
  bool st;
  SECTCL(h.ctx->s.section, sectionMach2(h), 0.1f, 1.0f, l, la, lw, st);
  EXPECT_NEAR(la, 6.28f, 1e-5f);
  EXPECT_FALSE(st);
}

TEST_F(Section, RoundingMeetsLineWithEqualValueAndSlope) {
  const RotorState &s = h.ctx->s;
  float l, la, lw;
  bool st;
  SECTCL(h.ctx->s.section, sectionMach2(h), s.section.alphaClMaxLo - 1e-4f, 1.0f, l, la, lw, st);
  float l2, la2, lw2;
  SECTCL(h.ctx->s.section, sectionMach2(h), s.section.alphaClMaxLo + 1e-4f, 1.0f, l2, la2, lw2, st);
  EXPECT_NEAR(l, 1.4f, 1e-3f);
  EXPECT_NEAR(l2, 1.4f, 1e-3f);
  EXPECT_NEAR(la2, la, 0.05f);
  // Zero slope where the rounding reaches clMax.
  SECTCL(h.ctx->s.section, sectionMach2(h), s.section.alphaClMaxHi - 1e-6f, 1.0f, l, la, lw, st);
  EXPECT_NEAR(l, 1.5f, 1e-5f);
  EXPECT_NEAR(la, 0.0f, 0.01f);
}

TEST_F(Section, DragScalesWithReynoldsNumber) {
  EXPECT_NEAR(cd(0.1f, 1.0f, 1000000.0f), 0.006863f, 2e-6f);
  EXPECT_NEAR(cd(0.1f, 1.0f, 1000000.0f) / cd(0.1f), std::pow(5.0f, -0.4f), 1e-5f);
}

TEST_F(Section, PrandtlGlauertRaisesSlopeAndPullsZeroLiftAngle) {
  setMach(0.5f);
  float l, la, lw;
  bool st;
  SECTCL(h.ctx->s.section, sectionMach2(h), 0.1f, 1.0f, l, la, lw, st);
  EXPECT_NEAR(l, 0.6478f, 1e-4f);
  EXPECT_NEAR(la, 6.28f / std::sqrt(0.75f), 1e-4f);
  // The stalled plateaus are not scaled.
  EXPECT_EQ(cl(0.3f), 1.5f);
  EXPECT_EQ(cl(-0.2f), -0.5f);
}

TEST_F(Section, MachAboveCapBehavesAsMachNinetenths) {
  for (float alpha : {-0.2f, -0.06f, 0.1f, 0.17f, 0.2f, 0.24f, 0.3f}) {
    SCOPED_TRACE(alpha);
    setMach(0.9f);
    float l9, la9, lw9, d9, da9, dw9, dr9;
    bool st9;
    SECTCL(h.ctx->s.section, sectionMach2(h), alpha, 1.0f, l9, la9, lw9, st9);
    SECTCD(h.ctx->s.section, sectionMach2(h), alpha, 1.0f, 200000.0f, d9, da9, dw9, dr9);
    setMach(0.95f);
    float l, la, lw, d, da, dw, dr;
    bool st;
    SECTCL(h.ctx->s.section, sectionMach2(h), alpha, 1.0f, l, la, lw, st);
    SECTCD(h.ctx->s.section, sectionMach2(h), alpha, 1.0f, 200000.0f, d, da, dw, dr);
    EXPECT_FLOAT_EQ(l, l9);
    EXPECT_FLOAT_EQ(la, la9);
    EXPECT_EQ(st, st9);
    EXPECT_FLOAT_EQ(d, d9);
    EXPECT_FLOAT_EQ(da, da9);
    EXPECT_FLOAT_EQ(dr, dr9);
    // Beyond the cap nothing depends on the local velocity.
    EXPECT_EQ(lw, 0.0f);
    EXPECT_EQ(dw, 0.0f);
  }
}

// ---- Drag across the stall angles ----

// The drag blends end at the stall angles of the compressible lift curve,
// A1 and A4. There the blend reaches the flat-plate value of the stored
// stall angle, clMin alphaClMinLo P or clMax alphaClMaxHi P, while the
// plate drag beyond takes the pulled-in angle, clMin A1 P or clMax A4 P: the
// drag steps by clMax P (alphaClMaxHi - A4) at A4 and by clMin P
// (alphaClMinLo - A1) at A1, and by nothing without compressibility.
class StallEdge : public Section, public ::testing::WithParamInterface<float> {};

TEST_P(StallEdge, DragStepsOnlyByThePlateAngleDifference) {
  const float mach = GetParam();
  setMach(mach);
  const RotorState &s = h.ctx->s;
  const float p = 1.0f / std::sqrt(1.0f - mach * mach);
  const float centre = (s.section.alphaClMinHi + s.section.alphaClMaxLo) / 2.0f;
  const float a1 = (s.section.alphaClMinLo - centre) / p + centre;
  const float a4 = (s.section.alphaClMaxHi - centre) / p + centre;
  const float eps = 1.0e-5f;
  // Near the edge the blend changes by its end slope, at most about 40 per
  // radian here, over the offset eps on either side.
  const float tol = 1.0e-3f;
  const float stepHi = s.section.clMax * p * (s.section.alphaClMaxHi - a4);
  EXPECT_NEAR(cd(a4 + eps) - cd(a4 - eps), -stepHi, tol) << "at A4 " << a4;
  EXPECT_NEAR(cd(a4 - eps), s.section.clMax * s.section.alphaClMaxHi * p, tol);
  const float stepLo = s.section.clMin * p * (s.section.alphaClMinLo - a1);
  EXPECT_NEAR(cd(a1 + eps) - cd(a1 - eps), stepLo, tol) << "at A1 " << a1;
  // Between A4 and the stored stall angle the section is stalled and has
  // the plate drag.
  const float between = 0.5f * (a4 + s.section.alphaClMaxHi);
  if (mach > 0.0f) {
    EXPECT_FLOAT_EQ(cd(between), s.section.clMax * between * p);
  }
  // The worst case of a blend carried past A4 is far above the plate drag
  // (1.47 against 0.44 at Mach 0.5): nowhere past A3 may the drag exceed
  // the larger of the two ends of the blend.
  const float a3 = (s.section.alphaClMaxLo - centre) / p + centre;
  for (int k = 0; k <= 40; ++k) {
    const float alpha = a3 + (s.section.alphaClMaxHi + 0.01f - a3) * static_cast<float>(k) / 40.0f;
    EXPECT_LE(cd(alpha), s.section.clMax * std::max(alpha, s.section.alphaClMaxHi) * p + tol) << alpha;
  }
}

INSTANTIATE_TEST_SUITE_P(Mach, StallEdge, ::testing::Values(0.0f, 0.5f, 0.7f),
                         [](const auto &info) {
                           return "Mach" +
                                  std::to_string(static_cast<int>(info.param * 10.0f + 0.5f));
                         });

// ---- Derivatives against central differences ----

enum class Zone { Below, LowerBlend, Linear, UpperBlend, Above };

struct DerivCase {
  const char *name;
  float mach;
  float alpha;
  Zone zone;
  bool liftStalled;
};
DRAVIK_PRINT_CASE_NAME(DerivCase)

using testing::nearDerivative;

constexpr float kHa = 1.0e-3f;  // angle step, rad
constexpr float kHw = 1.0e-3f;  // velocity-ratio step

class SectionDeriv : public Section, public ::testing::WithParamInterface<DerivCase> {
 protected:
  void SetUp() override {
    Section::SetUp();
    setMach(GetParam().mach);
  }
  void checkDrag(const DerivCase &c, float re) {
    float d, da, dw, dre;
    SECTCD(h.ctx->s.section, sectionMach2(h), c.alpha, 1.0f, re, d, da, dw, dre);
    const double fa =
        (double(cd(c.alpha + kHa, 1.0f, re)) - cd(c.alpha - kHa, 1.0f, re)) / (2.0 * kHa);
    const double fw =
        (double(cd(c.alpha, 1.0f + kHw, re)) - cd(c.alpha, 1.0f - kHw, re)) / (2.0 * kHw);
    // Reynolds step in ln(Re): the drag is a power law in Re.
    const float hl = 0.02f;
    const double fr =
        (double(cd(c.alpha, 1.0f, re * std::exp(hl))) - cd(c.alpha, 1.0f, re * std::exp(-hl))) /
        (2.0 * hl) / re;
    EXPECT_TRUE(nearDerivative(da, fa, 0.1)) << "dcd/dalpha";
    EXPECT_TRUE(nearDerivative(dre, fr, 1e-8)) << "dcd/dRe";

    const bool blend = c.zone == Zone::LowerBlend || c.zone == Zone::UpperBlend;
    if (!blend || c.mach == 0.0f) {
      EXPECT_TRUE(nearDerivative(dw, fw, 0.01)) << "dcd/dW";
      return;
    }
    // Compressible stall blend: the anchor value E = cdp(cl at the anchor)
    // is differentiated at a fixed anchor angle, although the anchor moves
    // with W. The true anchor lift is clMin + s (clMax - s) for every W, so
    // the true dE/dW is zero and the analytic result exceeds the true
    // derivative by (1 - r^2) times the fixed-angle dE/dW, r being the blend
    // coordinate.
    const RotorState &s = h.ctx->s;
    const float p = 1.0f / std::sqrt(1.0f - c.mach * c.mach);
    const float centre = (s.section.alphaClMinHi + s.section.alphaClMaxLo) / 2.0f;
    const auto pulled = [&](float a) { return (a - centre) / p + centre; };
    float anchor, far, clAnchor;
    if (c.zone == Zone::LowerBlend) {
      anchor = pulled(s.section.alphaClMinHi);
      far = pulled(s.section.alphaClMinLo);
      clAnchor = s.section.clMin + s.section.clStallDelta;
    } else {
      anchor = pulled(s.section.alphaClMaxLo);
      far = pulled(s.section.alphaClMaxHi);
      clAnchor = s.section.clMax - s.section.clStallDelta;
    }
    float l, la, lw;
    bool st;
    SECTCL(h.ctx->s.section, sectionMach2(h), anchor, 1.0f, l, la, lw, st);
    EXPECT_NEAR(l, clAnchor, 1e-5f);
    const float f = std::pow(re / s.section.reynoldsRef, s.section.reynoldsExp);  // Reynolds factor
    const float eW = 2.0f * s.section.dCdDCl2 * (clAnchor - s.section.clAtCdMin) * f * lw;
    const float r = (c.alpha - anchor) / (far - anchor);
    const double defined = fw + (1.0 - double(r) * r) * eW;
    EXPECT_TRUE(nearDerivative(dw, defined, 0.01)) << "dcd/dW (defined)";
  }
};

TEST_P(SectionDeriv, LiftDerivativesMatchDifferences) {
  const DerivCase &c = GetParam();
  float l, la, lw;
  bool st;
  SECTCL(h.ctx->s.section, sectionMach2(h), c.alpha, 1.0f, l, la, lw, st);
  EXPECT_EQ(st, c.liftStalled);
  const double fa = (double(cl(c.alpha + kHa)) - cl(c.alpha - kHa)) / (2.0 * kHa);
  const double fw = (double(cl(c.alpha, 1.0f + kHw)) - cl(c.alpha, 1.0f - kHw)) / (2.0 * kHw);
  EXPECT_TRUE(nearDerivative(la, fa, 1.0)) << "dcl/dalpha";
  EXPECT_TRUE(nearDerivative(lw, fw, 0.1)) << "dcl/dW";
}

class InverseLiftDeriv : public SectionDeriv {};

TEST_P(InverseLiftDeriv, DerivativesMatchDifferences) {
  const DerivCase &c = GetParam();
  const float target = cl(c.alpha);
  float a, aW;
  std::optional<float> aCl;
  bool st;
  ALFUNC(h.ctx->s.section, sectionMach2(h), target, 1.0f, a, aCl, aW, st, h.ctx->sink);
  EXPECT_FALSE(st);
  EXPECT_NEAR(a, c.alpha, 2e-5f);
  const float hc = 1.0e-3f;
  auto alfa = [&](float clv, float w) {
    float x, xw;
    std::optional<float> xc;
    bool s2;
    ALFUNC(h.ctx->s.section, sectionMach2(h), clv, w, x, xc, xw, s2, h.ctx->sink);
    return x;
  };
  const double fc = (double(alfa(target + hc, 1.0f)) - alfa(target - hc, 1.0f)) / (2.0 * hc);
  const double fw = (double(alfa(target, 1.0f + kHw)) - alfa(target, 1.0f - kHw)) / (2.0 * kHw);
  ASSERT_TRUE(aCl.has_value());
  EXPECT_TRUE(nearDerivative(*aCl, fc, 0.1, 5e-3)) << "dalpha/dcl";
  EXPECT_TRUE(nearDerivative(aW, fw, 0.01, 5e-3)) << "dalpha/dW";
  EXPECT_EQ(h.output(), "");
}

TEST_P(SectionDeriv, DragDerivativesMatchDifferences) {
  const DerivCase &c = GetParam();
  // At the reference Reynolds number and away from it (factor 5^-0.4).
  for (const float re : {200000.0f, 1000000.0f}) {
    SCOPED_TRACE(re);
    checkDrag(c, re);
  }
}

const DerivCase kDerivCases[] = {
    DerivCase{"belowM0", 0.0f, -0.2f, Zone::Below, true},
    DerivCase{"lowerBlendM0", 0.0f, -0.08f, Zone::LowerBlend, false},
    DerivCase{"linearM0", 0.0f, 0.1f, Zone::Linear, false},
    DerivCase{"linearNegM0", 0.0f, -0.03f, Zone::Linear, false},
    DerivCase{"upperBlendM0", 0.0f, 0.24f, Zone::UpperBlend, false},
    DerivCase{"aboveM0", 0.0f, 0.3f, Zone::Above, true},
    DerivCase{"belowM5", 0.5f, -0.2f, Zone::Below, true},
    DerivCase{"lowerBlendM5", 0.5f, -0.058f, Zone::LowerBlend, false},
    DerivCase{"linearM5", 0.5f, 0.1f, Zone::Linear, false},
    DerivCase{"linearNegM5", 0.5f, -0.03f, Zone::Linear, false},
    DerivCase{"upperBlendM5", 0.5f, 0.2175f, Zone::UpperBlend, false},
    // Either side of the pulled-in upper stall angle A4 (0.23131 at Mach
    // 0.5, 0.20471 at Mach 0.7): the drag blend ends there with the lift
    // rounding, below the stored angle alphaClMaxHi.
    DerivCase{"upperBlendBelowA4M5", 0.5f, 0.2283f, Zone::UpperBlend, false},
    DerivCase{"aboveA4M5", 0.5f, 0.2343f, Zone::Above, true},
    DerivCase{"betweenA4AndStoredStallM5", 0.5f, 0.245f, Zone::Above, true},
    DerivCase{"aboveM5", 0.5f, 0.3f, Zone::Above, true},
    DerivCase{"linearM7", 0.7f, 0.1f, Zone::Linear, false},
    DerivCase{"upperBlendM7", 0.7f, 0.19f, Zone::UpperBlend, false},
    DerivCase{"upperBlendBelowA4M7", 0.7f, 0.2017f, Zone::UpperBlend, false},
    DerivCase{"aboveA4M7", 0.7f, 0.2077f, Zone::Above, true},
    DerivCase{"betweenA4AndStoredStallM7", 0.7f, 0.24f, Zone::Above, true},
    // Mach 0.89: the lower stall angle A1 has passed the zero-lift angle.
    DerivCase{"linearM89", 0.89f, 0.08f, Zone::Linear, false},
    DerivCase{"nearZeroLiftM89", 0.89f, 0.05f, Zone::Linear, false}};

// The stalled cases have no inverse: the lift is flat there; just below A4
// it is nearly flat, and the inverse too steep for a difference quotient.
std::vector<DerivCase> unstalledCases() {
  std::vector<DerivCase> v;
  for (const DerivCase &c : kDerivCases)
    if (!c.liftStalled && std::string(c.name).find("BelowA4") == std::string::npos) v.push_back(c);
  return v;
}

const auto caseName = testing::caseName<DerivCase>;

INSTANTIATE_TEST_SUITE_P(Zones, SectionDeriv, ::testing::ValuesIn(kDerivCases), caseName);
INSTANTIATE_TEST_SUITE_P(Zones, InverseLiftDeriv, ::testing::ValuesIn(unstalledCases()), caseName);

// ---- Inverse lift: limits and failure ----

TEST_F(Section, InverseOfLinearLiftIsExact) {
  float a, aW;
  std::optional<float> aCl;
  bool st;
  ALFUNC(h.ctx->s.section, sectionMach2(h), 0.628f, 1.0f, a, aCl, aW, st, h.ctx->sink);
  EXPECT_NEAR(a, 0.1f, 1e-5f);
  ASSERT_TRUE(aCl.has_value());
  EXPECT_NEAR(*aCl, 1.0f / 6.28f, 1e-5f);
  EXPECT_FALSE(st);
}

struct LimitCase {
  float cl;
  bool upper;
  const char *message;
};
[[maybe_unused]] void PrintTo(const LimitCase &c, std::ostream *os) { *os << "cl " << c.cl; }

class InverseLimit : public Section, public ::testing::WithParamInterface<LimitCase> {};

TEST_P(InverseLimit, ReturnsStallAngleWithFlagAndMessage) {
  const LimitCase &c = GetParam();
  float a, aW;
  std::optional<float> aCl;
  bool st;
  ALFUNC(h.ctx->s.section, sectionMach2(h), c.cl, 1.0f, a, aCl, aW, st, h.ctx->sink);
  EXPECT_EQ(a, c.upper ? h.ctx->s.section.alphaClMaxHi : h.ctx->s.section.alphaClMinLo);
  EXPECT_FALSE(aCl.has_value());
  EXPECT_EQ(aW, 0.0f);
  EXPECT_TRUE(st);
  EXPECT_EQ(h.output(), std::string(c.message) + "\n");
}

INSTANTIATE_TEST_SUITE_P(Limits, InverseLimit,
                         ::testing::Values(LimitCase{1.5f, true, "ALFUNC: CLmax exceeded"},
                                           LimitCase{2.0f, true, "ALFUNC: CLmax exceeded"},
                                           LimitCase{-0.5f, false, "ALFUNC: CLmin exceeded"},
                                           LimitCase{-3.0f, false, "ALFUNC: CLmin exceeded"}),
                         [](const auto &info) {
                           return testing::identifier("Cl" + std::to_string(info.param.cl));
                         });

TEST_F(Section, InverseFindsTheAngleWhenTheLiftRangeExcludesZeroLift) {
  // clMin 0.2: the zero-lift angle lies on the lower stalled plateau, so the
  // iteration cannot start there; the lift 0.5 is on the line through zero
  // at slope 6.28.
  h.ctx->s.section.clMin = 0.2f;
  SETSTALL(h.ctx->s.section);
  float a, aW;
  std::optional<float> aCl;
  bool st;
  ALFUNC(h.ctx->s.section, sectionMach2(h), 0.5f, 1.0f, a, aCl, aW, st, h.ctx->sink);
  EXPECT_FALSE(st);
  EXPECT_NEAR(a, 0.5f / 6.28f, 1e-5f);
  ASSERT_TRUE(aCl.has_value());
  EXPECT_NEAR(*aCl, 1.0f / 6.28f, 1e-5f);
  EXPECT_EQ(h.output(), "");
}

// Above a section Mach number of about 0.89 compressibility pulls the lower
// stall angle A1 past the zero-lift angle (the Prandtl-Glauert factor passes
// 2.2): the inverse must still find every lift inside the limits, on the
// lift curve of that Mach number (capped at 0.9).
struct HighMachInverseCase {
  const char *name;
  float mach;
};
DRAVIK_PRINT_CASE_NAME(HighMachInverseCase)

class InverseAtHighMach : public Section,
                          public ::testing::WithParamInterface<HighMachInverseCase> {};

TEST_P(InverseAtHighMach, FindsEveryLiftInsideTheLimits) {
  const float mach = GetParam().mach;
  setMach(mach);
  const RotorState &s = h.ctx->s;
  // The compressible lift line, worked from the stall angles: slope 6.28 P,
  // zero lift at the zero-lift angle pulled towards the centre by 1/P.
  const float m = std::min(mach, 0.9f);
  const float p = 1.0f / std::sqrt(1.0f - m * m);
  const float centre = (s.section.alphaClMinHi + s.section.alphaClMaxLo) / 2.0f;
  const float a0 = (0.0f - centre) / p + centre;
  const float a1 = (s.section.alphaClMinLo - centre) / p + centre;
  const float a4 = (s.section.alphaClMaxHi - centre) / p + centre;
  for (float target : {-0.49f, -0.45f, -0.2f, 0.0f, 0.3f, 0.5f, 1.0f, 1.3f, 1.45f, 1.49f}) {
    SCOPED_TRACE(target);
    float a, aW;
    std::optional<float> aCl;
    bool st;
    ALFUNC(h.ctx->s.section, sectionMach2(h), target, 1.0f, a, aCl, aW, st, h.ctx->sink);
    EXPECT_FALSE(st);
    EXPECT_GT(a, a1);
    EXPECT_LT(a, a4);
    EXPECT_NEAR(cl(a), target, 2e-4f);
    ASSERT_TRUE(aCl.has_value());
    EXPECT_TRUE(std::isfinite(*aCl) && *aCl > 0.0f);
    // On the line (inside the roundings, 0.1 from either limit) the angle
    // is the line's closed form.
    if (target > s.section.clMin + s.section.clStallDelta && target < s.section.clMax - s.section.clStallDelta) {
      EXPECT_NEAR(a, a0 + target / (6.28f * p), 2e-5f);
      EXPECT_NEAR(*aCl, 1.0f / (6.28f * p), 1e-5f);
    }
  }
  EXPECT_EQ(h.output(), "");
}

INSTANTIATE_TEST_SUITE_P(Mach, InverseAtHighMach,
                         ::testing::Values(HighMachInverseCase{"Mach85", 0.85f},
                                           HighMachInverseCase{"Mach89", 0.89f},
                                           HighMachInverseCase{"Mach90", 0.9f},
                                           HighMachInverseCase{"Mach95Capped", 0.95f}),
                         testing::caseName<HighMachInverseCase>);

TEST_F(Section, InverseInRoundingWithCompressibility) {
  setMach(0.6f);
  for (float target : {-0.45f, -0.2f, 0.9f, 1.45f, 1.49f}) {
    SCOPED_TRACE(target);
    float a, aW;
    std::optional<float> aCl;
    bool st;
    ALFUNC(h.ctx->s.section, sectionMach2(h), target, 1.0f, a, aCl, aW, st, h.ctx->sink);
    EXPECT_FALSE(st);
    EXPECT_NEAR(cl(a), target, 1e-4f);
  }
  EXPECT_EQ(h.output(), "");
}

}  // namespace
}  // namespace dravik
