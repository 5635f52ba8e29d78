// Sections along the span: a station takes exactly its section's values at
// the section's radius and linear interpolation between sections; span sets
// that describe one section everywhere solve to the last bit as the
// one-section rotor; blended station relations carry exact derivatives; a
// polar sampled from a parametric section gives that section's thrust, power
// and design.
#include "model/aero/span.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "model/design/design.h"
#include "model/oper/driver.h"
#include "support/case_names.h"
#include "support/finite_difference.h"
#include "support/rotor_fixture.h"
#include "support/span_fixture.h"

namespace dravik {
namespace {

using testing::PlacedSection;
using testing::placeSpan;
using testing::TestRotor;

// A parametric section from its lift and drag values (stall rounding 0.1).
SectionParams spanSection(float alpha0, float slope, float clMax, float clMin, float cdMin) {
  SectionParams p;
  p.alphaZeroLift = alpha0;
  p.liftSlope = slope;
  p.clMax = clMax;
  p.clMin = clMin;
  p.clStallDelta = 0.1f;
  p.cmConst = -0.08f;
  p.cdMin = cdMin;
  p.clAtCdMin = 0.4f;
  p.dCdDCl2 = 0.005f;
  p.reynoldsRef = 200000.0f;
  p.reynoldsExp = -0.4f;
  SETSTALL(p);
  return p;
}

// ---- Interpolation along the span -------------------------------------

TEST(SpanInterpolation, StationAtASectionTakesItsValuesAndBetweenTwoTheLinearMean) {
  SectionModel m;
  const SectionParams root = spanSection(-0.02f, 5.5f, 1.2f, -0.6f, 0.012f);
  const SectionParams tip = spanSection(0.03f, 6.5f, 1.6f, -0.4f, 0.008f);
  placeSpan(m, {{0.2f, root}, {0.8f, tip}});
  SectionParams params[2] = {spanParams(m, 1), spanParams(m, 2)};

  const auto expectSame = [](const SectionParams &a, const SectionParams &b) {
    EXPECT_EQ(a.alphaZeroLift, b.alphaZeroLift);
    EXPECT_EQ(a.liftSlope, b.liftSlope);
    EXPECT_EQ(a.clMax, b.clMax);
    EXPECT_EQ(a.alphaClMaxHi, b.alphaClMaxHi);
    EXPECT_EQ(a.alphaClMinLo, b.alphaClMinLo);
    EXPECT_EQ(a.cdMin, b.cdMin);
  };
  // At each section, inside the first and beyond the last: that section.
  expectSame(stationSectionAt(m.span, params, 0.2f).params, root);
  expectSame(stationSectionAt(m.span, params, 0.8f).params, tip);
  expectSame(stationSectionAt(m.span, params, 0.05f).params, root);
  expectSame(stationSectionAt(m.span, params, 0.99f).params, tip);

  // A quarter of the way out: a quarter of each difference, and the stall
  // angles of the interpolated lift curve, clMax / slope + alpha0 + 0.1 / slope.
  const StationSection q = stationSectionAt(m.span, params, 0.35f);
  EXPECT_EQ(q.a, 1);
  EXPECT_EQ(q.b, 2);
  EXPECT_NEAR(q.t, 0.25f, 1e-6f);
  EXPECT_NEAR(q.params.alphaZeroLift, -0.0075f, 1e-6f);
  EXPECT_NEAR(q.params.liftSlope, 5.75f, 1e-5f);
  EXPECT_NEAR(q.params.clMax, 1.3f, 1e-6f);
  EXPECT_NEAR(q.params.clMin, -0.55f, 1e-6f);
  EXPECT_NEAR(q.params.cdMin, 0.011f, 1e-7f);
  EXPECT_NEAR(q.params.alphaClMaxHi, 1.3 / 5.75 - 0.0075 + 0.1 / 5.75, 1e-6);
  EXPECT_TRUE(q.parametric);
}

TEST(SpanInterpolation, StationMomentsFollowTheirSections) {
  TestRotor r;
  SectionParams root = spanSection(0.0f, 6.0f, 1.4f, -0.5f, 0.01f);
  SectionParams tip = root;
  root.cmConst = -0.12f;
  tip.cmConst = -0.02f;
  placeSpan(r.s.section, {{0.15f, root}, {0.95f, tip}});
  const auto expectMoments = [&](const char *after) {
    for (int i = 1; i <= r.s.geometry.stationCount; ++i) {
      const double x = std::min(0.95, std::max(0.15, double(r.s.geometry.stationRadius(i))));
      EXPECT_NEAR(r.s.section.sectionCm(i), -0.12 + 0.1 * (x - 0.15) / 0.8, 1e-6)
          << "station " << i << " after " << after;
    }
  };
  copyCmToStations(r.s.geometry, r.s.section);
  expectMoments("copyCmToStations");
  // A solve resolves the stations again, moments included.
  for (int i = 1; i <= r.s.geometry.stationCount; ++i) r.s.section.sectionCm(i) = 0.0f;
  resolveSpan(r.s.geometry, r.s.section);
  expectMoments("resolveSpan");
}

// ---- One section, described several ways: the same solution to the bit --

struct SameSpanCase {
  const char *name;
  std::function<void(SectionModel &)> place;
};
DRAVIK_PRINT_CASE_NAME(SameSpanCase)

std::vector<SameSpanCase> sameSpanCases() {
  return {
      {"TwoIdenticalSections",
       [](SectionModel &m) {
         const SectionParams p = paramsOf(m);
         placeSpan(m, {{0.3f, p}, {0.7f, p}});
       }},
      {"FourIdenticalSectionsEditedInside",
       [](SectionModel &m) {
         const SectionParams p = paramsOf(m);
         placeSpan(m, {{0.0f, p}, {0.25f, p}, {0.6f, p}, {1.0f, p}});
         chooseSection(m, 2);
       }},
      // Another section inside the hub: every station lies beyond the last
      // section, which is the rotor's own.
      {"EveryStationBeyondTheLastSection",
       [](SectionModel &m) {
         const SectionParams p = paramsOf(m);
         placeSpan(m, {{0.0f, spanSection(0.05f, 4.0f, 0.9f, -0.2f, 0.03f)}, {0.1f, p}});
       }},
  };
}

class SameSpan : public ::testing::TestWithParam<SameSpanCase> {};

// An operating point with the self-deforming wake (both formulations) and a
// design, on the one-section rotor and on the span.
TEST_P(SameSpan, SolvesAndDesignsToTheLastBitAsOneSection) {
  const auto solve = [](bool span, const SameSpanCase &c) {
    TestRotor r;
    r.s.geometry.nxLimitCount = NX;
    if (span) c.place(r.s.section);
    OPDRIVE(r.ctx, Prescribed::Thrust, Held::Rpm);
    EXPECT_TRUE(r.s.op.converged);
    std::vector<float> v = {r.s.coef.thrustCoef, r.s.coef.powerCoef, r.s.op.advanceRatio,
                            r.s.geometry.bladeAngle(5)};
    for (int i = 1; i <= r.s.geometry.stationCount; ++i) {
      v.push_back(r.s.solution.gam(i));
      v.push_back(r.s.solution.sectionCd(i));
    }
    r.s.design.desHubRadius = 0.12f;
    r.s.design.desWakeBodyRadius = 0.12f;
    r.s.design.desHubCl = 0.6f;
    r.s.design.desTipCl = 0.4f;
    r.s.design.thrustPrescribed = true;
    r.s.design.powerPrescribed = false;
    r.s.design.desThrust = 150.0f;
    EXPECT_EQ(setDesignPoint(r.ctx), GridStatus::Ok);
    DESINIT(r.s, r.ctx.sink);
    EXPECT_EQ(DESDRIVE(r.ctx, DesignMode::ChordFromCl), DesignEnd::Converged);
    for (int i = 1; i <= r.s.geometry.stationCount; ++i) {
      v.push_back(r.s.geometry.chord(i));
      v.push_back(r.s.geometry.bladeAngle(i));
    }
    v.push_back(r.s.coef.powerCoef);
    return v;
  };
  const std::vector<float> one = solve(false, GetParam());
  const std::vector<float> span = solve(true, GetParam());
  ASSERT_EQ(one.size(), span.size());
  for (size_t k = 0; k < one.size(); ++k) EXPECT_EQ(one[k], span[k]) << "value " << k;
}

INSTANTIATE_TEST_SUITE_P(Spans, SameSpan, ::testing::ValuesIn(sameSpanCases()),
                         testing::caseName<SameSpanCase>);

// ---- Station relations of blended and polar stations ----------------------

// A station between a parametric root and a curved polar tip, and one
// beyond the tip (the polar alone): lift, drag and their derivatives with
// respect to alpha, w and Re against central differences, at a local Mach
// number where compressibility acts on both.
TEST(StationRelations, BlendedAndPolarDerivativesMatchCentralDifferences) {
  TestRotor r;
  const PolarTable tip = testing::curvedPolar();
  placeSpan(r.s.section, {{0.3f, spanSection(-0.01f, 5.8f, 1.3f, -0.5f, 0.011f)},
                          {0.8f, spanSection(0.0f, 6.0f, 1.4f, -0.5f, 0.01f), &tip}});
  resolveSpan(r.s.geometry, r.s.section);
  const StationSections sections(r.s.geometry, r.s.section);
  const float mach2 = 0.3f;  // w = 1 is Mach 0.55
  for (int i : {12, r.s.geometry.stationCount}) {
    const bool blended = r.s.geometry.stationRadius(i) < 0.8f;
    ASSERT_EQ(r.s.section.span.station(i).t > 0.0f && r.s.section.span.station(i).t < 1.0f,
              blended);
    for (float alpha : {-0.05f, 0.03f, 0.12f}) {
      const float w = 1.1f, re = 400000.0f;
      float cl, clA, clW, cd, cdA, cdW, cdRe;
      bool st;
      sections.lift(i, mach2, alpha, w, cl, clA, clW, st);
      sections.drag(i, mach2, alpha, w, re, cd, cdA, cdW, cdRe);
      const auto liftAt = [&](float a, float ww) {
        float c, d1, d2;
        bool s2;
        sections.lift(i, mach2, a, ww, c, d1, d2, s2);
        return c;
      };
      const auto dragAt = [&](float a, float ww, float rr) {
        float c, d1, d2, d3;
        sections.drag(i, mach2, a, ww, rr, c, d1, d2, d3);
        return c;
      };
      const std::string where = "station " + std::to_string(i) + " alpha " + std::to_string(alpha);
      EXPECT_TRUE(testing::nearDerivative(
          clA, testing::centralDifference([&](float a) { return liftAt(a, w); }, alpha, 1e-3f),
          1.0))
          << where;
      EXPECT_TRUE(testing::nearDerivative(
          clW, testing::centralDifference([&](float x) { return liftAt(alpha, x); }, w, 1e-3f),
          0.1))
          << where;
      EXPECT_TRUE(testing::nearDerivative(
          cdA, testing::centralDifference([&](float a) { return dragAt(a, w, re); }, alpha, 1e-3f),
          0.01))
          << where;
      EXPECT_TRUE(testing::nearDerivative(
          cdW, testing::centralDifference([&](float x) { return dragAt(alpha, x, re); }, w, 1e-3f),
          0.01))
          << where;
      EXPECT_TRUE(testing::nearDerivative(
          cdRe,
          testing::centralDifference([&](float x) { return dragAt(alpha, w, x); }, re, 2000.0f),
          1e-8))
          << where;

      // The inverse finds the angle back, with the reciprocal slope.
      float a2, a2W;
      std::optional<float> a2Cl;
      bool st2;
      NullSink quiet;
      sections.angle(i, mach2, cl, w, a2, a2Cl, a2W, st2, quiet);
      EXPECT_FALSE(st2) << where;
      EXPECT_NEAR(a2, alpha, 2e-5f) << where;
      ASSERT_TRUE(a2Cl.has_value()) << where;
      EXPECT_NEAR(*a2Cl * clA, 1.0f, 1e-3f) << where;
    }
  }
}

// ---- A polar sampled from the parametric section ----------------------------

// Thrust and power of the test rotor over a sweep of advance ratios, and a
// design, with its parametric section and with that section tabulated every
// half degree between its stall angles: within 0.5 %.
TEST(SampledPolar, ThrustPowerAndDesignWithinHalfAPerCentOfTheParametricSection) {
  const auto run = [](bool polar, float advance, std::vector<float> &out) {
    TestRotor r;
    r.s.geometry.nxLimitCount = NX;
    const PolarTable table = testing::sampledPolar(paramsOf(r.s.section), 0.5f);
    if (polar) {
      ASSERT_GT(table.rows, 30);
      placeSpan(r.s.section, {{0.5f, paramsOf(r.s.section), &table}});
    }
    r.s.op.advanceRatio = advance;
    OPDRIVE(r.ctx, Prescribed::AdvanceRatio, Held::BladeAngle);
    ASSERT_TRUE(r.s.op.converged);
    out.push_back(r.s.coef.thrustCoef);
    out.push_back(r.s.coef.powerCoef);
  };
  for (float advance : {0.3f, 0.35f, 0.4f, 0.45f}) {
    std::vector<float> par, pol;
    run(false, advance, par);
    run(true, advance, pol);
    ASSERT_EQ(par.size(), 2u);
    ASSERT_EQ(pol.size(), 2u);
    EXPECT_NEAR(pol[0] / par[0], 1.0f, 5e-3f) << "thrust at advance ratio " << advance;
    EXPECT_NEAR(pol[1] / par[1], 1.0f, 5e-3f) << "power at advance ratio " << advance;
  }

  const auto design = [](bool polar) {
    TestRotor r;
    r.s.geometry.nxLimitCount = NX;
    const PolarTable table = testing::sampledPolar(paramsOf(r.s.section), 0.5f);
    if (polar) placeSpan(r.s.section, {{0.5f, paramsOf(r.s.section), &table}});
    r.s.design.desHubRadius = 0.12f;
    r.s.design.desWakeBodyRadius = 0.12f;
    r.s.design.desHubCl = 0.6f;
    r.s.design.desTipCl = 0.4f;
    r.s.design.thrustPrescribed = false;
    r.s.design.powerPrescribed = true;
    r.s.design.desPower = 6000.0f;
    EXPECT_EQ(setDesignPoint(r.ctx), GridStatus::Ok);
    DESINIT(r.s, r.ctx.sink);
    EXPECT_EQ(DESDRIVE(r.ctx, DesignMode::ChordFromCl), DesignEnd::Converged);
    std::vector<float> v = {r.s.coef.thrustCoef};
    for (int i : {3, 15, 27}) {
      v.push_back(r.s.geometry.chord(i));
      v.push_back(r.s.geometry.bladeAngle(i));
    }
    return v;
  };
  const std::vector<float> par = design(false), pol = design(true);
  for (size_t k = 0; k < par.size(); ++k)
    EXPECT_NEAR(pol[k] / par[k], 1.0f, 5e-3f) << "design value " << k;
}

}  // namespace
}  // namespace dravik
