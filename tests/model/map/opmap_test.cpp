// Operating map sweep: grid counts, the good/bad point rules and the Mach
// skip with a scripted point solver, then a real map of the test propeller
// checked against the propeller coefficients formed from dimensional power
// and against the expected shape of an efficiency map.
#include "model/map/opmap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "model/oper/driver.h"
#include "support/case_names.h"
#include "support/rotor_fixture.h"

namespace dravik {
namespace {

using testing::kPi;
using testing::TestRotor;

// ---- Grid counts ----

struct CountCase {
  const char *name;
  float lo, hi, step;
  int32_t limit;
  int32_t count;
  bool cut;
};
DRAVIK_PRINT_CASE_NAME(CountCase)

class MapGridCount : public ::testing::TestWithParam<CountCase> {};

TEST_P(MapGridCount, CountsTheValuesOfARange) {
  const CountCase &c = GetParam();
  const GridCount n = mapGridCount(c.lo, c.hi, c.step, c.limit);
  EXPECT_EQ(n.count, c.count);
  EXPECT_EQ(n.cut, c.cut);
}

INSTANTIATE_TEST_SUITE_P(
    Ranges, MapGridCount,
    ::testing::Values(
        // 0.5 + 5 * 0.1 lands just below 1.0 in floats; the 0.01 keeps the end.
        CountCase{"HalfToOneByTenthsGivesSix", 0.5f, 1.0f, 0.1f, MAPJX, 6, false},
        CountCase{"ZeroToTenByTenthsIsCutToTheJLimit", 0.0f, 10.0f, 0.1f, MAPJX, 71, true},
        CountCase{"ZeroToTenByTenthsIsCutToTheCpLimit", 0.0f, 10.0f, 0.1f, MAPCX, 61, true},
        CountCase{"SeventyOneValuesFitExactly", 0.0f, 7.0f, 0.1f, MAPJX, 71, false},
        CountCase{"SeventyTwoValuesAreCut", 0.0f, 7.1f, 0.1f, MAPJX, 71, true},
        CountCase{"SixtyOneCpValuesFitExactly", 0.0f, 0.6f, 0.01f, MAPCX, 61, false},
        CountCase{"OneValueWhenTheEndsAgree", 0.3f, 0.3f, 0.1f, MAPJX, 1, false},
        CountCase{"OneValueWhenTheEndsAgreeWithAZeroStep", 0.3f, 0.3f, 0.0f, MAPJX, 1, false},
        CountCase{"ADescendingRangeWithANegativeStep", 1.0f, 0.5f, -0.1f, MAPJX, 6, false},
        CountCase{"ARangeAgainstItsStepHasNoValues", 1.0f, 0.5f, 0.1f, MAPJX, 0, false},
        CountCase{"AZeroStepIsCutToTheLimit", 0.5f, 1.0f, 0.0f, MAPJX, 71, true},
        CountCase{"AStepLargerThanTheRangeGivesOne", 0.5f, 0.6f, 1.0f, MAPJX, 1, false}),
    [](const auto &info) { return std::string(info.param.name); });

// ---- Sweep rules with a scripted solver ----

// Keeps every message as its format, and the texts among its values.
struct MapRecordingSink : MessageSink {
  std::vector<std::string> formats;
  std::vector<std::string> texts;
  void message(std::string_view format, std::initializer_list<MessageValue> values = {}) override {
    formats.emplace_back(format);
    for (const MessageValue &v : values)
      if (v.kind == MessageValue::Kind::Text) texts.emplace_back(v.t);
  }
  void list(std::initializer_list<MessageValue>) override { formats.emplace_back("list"); }
  int count(std::string_view prefix) const {
    int n = 0;
    for (const auto &f : formats) n += f.compare(0, prefix.size(), prefix) == 0;
    return n;
  }
};

const std::string kPointFormat = "(1X,2I4,'  J ='";

// A point: efficiency thrust / power, whether the solve converged and which
// of its passes ran out of iterations.
struct Outcome {
  float eff;
  bool converged = true;
  DriveSummary drive{};
};

// Answers each solve with the next outcome of the J being swept, and moves
// the pitch as a real solve would (one common increment of both arrays).
struct ScriptedSolver {
  RotorState &s;
  std::vector<std::vector<Outcome>> perJ;
  int calls = 0;
  int currentJ = -1;
  float lastLambda = -1.0f;
  size_t next = 0;
  bool limitsReported = false;  // a solve was asked to print its own limit lines
  DriveSummary operator()(const DriveOptions &options) {
    limitsReported |= options.reportLimits;
    if (s.op.advanceRatio != lastLambda) {
      lastLambda = s.op.advanceRatio;
      ++currentJ;
      next = 0;
    }
    const Outcome o = perJ.at(static_cast<size_t>(currentJ)).at(next++);
    ++calls;
    s.coef.powerCoef = 1.0f;
    s.coef.thrustCoef = o.eff;
    s.op.converged = o.converged;
    for (int i = 1; i <= s.geometry.stationCount; ++i) {
      s.geometry.bladeAngle(i) += 0.01f;
      s.geometry.bladeAngleRef(i) += 0.01f;
    }
    // A solve that fails outright leaves no usable pitch; one that runs out
    // of iterations leaves a finite one.
    if (!o.converged && !o.drive.endedAtLimit)
      for (int i = 1; i <= s.geometry.stationCount; ++i) s.geometry.bladeAngle(i) = std::nanf("");
    return o.drive;
  }
};

MapRequest grid(int nj, int nc, float j1 = 1.0f) {
  MapRequest r;
  r.jCount = nj;
  r.cpCount = nc;
  r.jFirst = j1;
  r.jStep = 0.1f;
  r.cpFirst = 0.05f;
  r.cpStep = 0.01f;
  return r;
}

struct RuleCase {
  const char *name;
  std::vector<Outcome> points;  // outcomes the solver gives, in Cp order
  int32_t first, last;          // indices the map must record
  int lines;                    // point lines printed
};
DRAVIK_PRINT_CASE_NAME(RuleCase)

class MapPointRules : public ::testing::TestWithParam<RuleCase> {};

TEST_P(MapPointRules, RecordsUpToTheFirstBadPointAfterAGoodOne) {
  const RuleCase &c = GetParam();
  TestRotor r;
  const int nc = static_cast<int>(c.points.size());
  ScriptedSolver solver{r.s, {c.points}};
  MapRecordingSink sink;
  MapField f;
  ASSERT_EQ(JMAPSWEEP(r.s, grid(1, nc), f, sink, solver), MapStatus::Done);
  EXPECT_EQ(f.firstIndex(1), c.first);
  EXPECT_EQ(f.lastIndex(1), c.last);
  // A bad point after a good one ends the J: no solve beyond it.
  const int solves = c.first > 0 && c.last < nc ? c.last + 1 : c.last;
  EXPECT_EQ(solver.calls, solves);
  EXPECT_EQ(sink.count(kPointFormat), c.lines);
  // A failed point is never recorded: its entry stays empty, as one never
  // computed.
  for (int k = 1; k <= c.last; ++k) {
    const Outcome &o = c.points[static_cast<size_t>(k - 1)];
    EXPECT_EQ(f.efficiency(1, k), o.converged ? o.eff : 0.0f) << k;
    if (o.converged)
      EXPECT_TRUE(std::isfinite(f.bladeAngle(1, k))) << k;
    else
      EXPECT_EQ(f.bladeAngle(1, k), 0.0f) << k;
  }
  for (int k = c.last + 1; k <= nc; ++k) {
    EXPECT_EQ(f.efficiency(1, k), 0.0f) << k;
    EXPECT_EQ(f.bladeAngle(1, k), 0.0f) << k;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Rules, MapPointRules,
    ::testing::Values(
        RuleCase{"AllGood", {{0.5f}, {0.6f}, {0.7f}}, 1, 3, 3},
        RuleCase{
            "BadPointsBeforeTheFirstGoodAreRecorded", {{-0.2f}, {0.0f}, {0.5f}, {0.6f}}, 3, 4, 4},
        RuleCase{"ANonPositiveEfficiencyAfterAGoodPointEndsTheJ",
                 {{-0.1f}, {0.5f}, {0.6f}, {-0.3f}, {0.7f}},
                 2,
                 3,
                 3},
        RuleCase{"AZeroEfficiencyAfterAGoodPointEndsTheJ", {{0.5f}, {0.0f}, {0.6f}}, 1, 1, 1},
        RuleCase{"AFailedSolveBeforeTheFirstGoodIsNotRecorded",
                 {{0.4f, false}, {0.5f}, {0.6f}},
                 2,
                 3,
                 3},
        RuleCase{"AFailedSolveAfterAGoodPointEndsTheJ", {{0.5f}, {0.6f, false}, {0.7f}}, 1, 1, 2},
        RuleCase{"AnInfiniteEfficiencyIsNotGood",
                 {{0.5f}, {std::numeric_limits<float>::infinity()}, {0.6f}},
                 1,
                 1,
                 1},
        RuleCase{
            "NoGoodPointRecordsEveryConvergedPoint", {{-0.1f}, {0.3f, false}, {0.0f}}, 0, 3, 3}),
    [](const auto &info) { return std::string(info.param.name); });

// A converged point whose efficiency is not finite is a failed point too: it
// is printed as such, and neither the field nor the dump holds a NaN or an
// infinity; before the first good point the sweep goes on past it.
TEST(MapSweep, ANonFiniteEfficiencyIsAFailedPointAndKeepsZero) {
  TestRotor r;
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  ScriptedSolver solver{r.s, {{{nan}, {-inf}, {0.5f}, {0.6f}}}};
  MapRecordingSink sink;
  MapField f;
  ASSERT_EQ(JMAPSWEEP(r.s, grid(1, 4), f, sink, solver), MapStatus::Done);
  EXPECT_EQ(solver.calls, 4);
  EXPECT_EQ(f.firstIndex(1), 3);
  EXPECT_EQ(f.lastIndex(1), 4);
  EXPECT_EQ(std::count(sink.texts.begin(), sink.texts.end(), "no solution"), 2);
  EXPECT_EQ(sink.count("(1X,2I4,'  J =', F7.4,'  Cp =', F7.4,'      eff ="), 2);
  for (int k : {1, 2}) {
    EXPECT_EQ(f.efficiency(1, k), 0.0f) << k;
    EXPECT_EQ(f.bladeAngle(1, k), 0.0f) << k;
  }
  EXPECT_EQ(f.efficiency(1, 3), 0.5f);
  EXPECT_EQ(f.efficiency(1, 4), 0.6f);
  for (int k : {3, 4}) EXPECT_TRUE(std::isfinite(f.bladeAngle(1, k))) << k;
}

// A tip speed whose Reynolds or Mach number leaves single precision is
// refused before any point is solved.
TEST(MapSweep, RefusesATipSpeedThatOverflows) {
  TestRotor r;
  r.s.op.flightSpeed = 3.4e38f;
  EXPECT_EQ(mapConditionFault(r.s),
            "Tip speed out of range: its Reynolds or Mach number is not finite");
  ScriptedSolver solver{r.s, {}};
  MapRecordingSink sink;
  MapField f;
  EXPECT_EQ(JMAPSWEEP(r.s, grid(2, 2), f, sink, solver), MapStatus::NoTipSpeed);
  EXPECT_EQ(solver.calls, 0);
}

// Ranges that give no grid to sweep.
TEST(MapRange, ZeroStepAndRangesAgainstTheirStepGiveNoGrid) {
  EXPECT_EQ(mapRangeFault(0.5f, 1.0f, 0.0f), RangeFault::ZeroStep);
  EXPECT_EQ(mapRangeFault(1.0f, 0.5f, 0.0f), RangeFault::ZeroStep);
  EXPECT_EQ(mapRangeFault(1.0f, 0.5f, 0.1f), RangeFault::Empty);
  EXPECT_EQ(mapRangeFault(0.5f, 1.0f, -0.1f), RangeFault::Empty);
  EXPECT_EQ(mapRangeFault(0.5f, 1.0f, std::numeric_limits<float>::quiet_NaN()), RangeFault::Empty);
  EXPECT_EQ(mapRangeFault(0.5f, 0.5f, 0.0f), RangeFault::None);
  EXPECT_EQ(mapRangeFault(1.0f, 0.5f, -0.1f), RangeFault::None);
  EXPECT_EQ(mapRangeFault(0.5f, 1.0f, 0.1f), RangeFault::None);
}

// The iteration limits of a point are printed by the sweep, on lines that
// name the point, and not by the driver; a point whose Potential pass
// converged after a Graded Momentum pass that ran out of iterations is good.
TEST(MapSweep, IterationLimitsAreNamedByTheirPoint) {
  TestRotor r;
  const DriveSummary gmOnly{true, false, false, {}}, both{true, true, true, {}};
  ScriptedSolver solver{r.s, {{{0.5f, true, gmOnly}, {0.6f, false, both}}}};
  MapRecordingSink sink;
  MapField f;
  JMAPSWEEP(r.s, grid(1, 2), f, sink, solver);
  EXPECT_FALSE(solver.limitsReported);
  EXPECT_EQ(f.firstIndex(1), 1);
  EXPECT_EQ(f.lastIndex(1), 1);
  EXPECT_EQ(f.efficiency(1, 1), 0.5f);
  const std::vector<std::string> named{kGradedMomentumLimit, kGradedMomentumLimit, kPotentialLimit,
                                       "not converged"};
  ASSERT_GE(sink.texts.size(), named.size());
  EXPECT_EQ(std::vector<std::string>(sink.texts.end() - static_cast<long>(named.size()),
                                     sink.texts.end()),
            named);
  // Each of them on a point line: the good point's own line, and the four.
  EXPECT_EQ(sink.count(kPointFormat), 5);
}

TEST(MapSweep, AFailedSolveGivesTheNextCpTheStartingPitchBack) {
  TestRotor r;
  ScriptedSolver solver{r.s, {{{-0.1f}, {-0.1f, false}, {0.5f}}}};
  MapRecordingSink sink;
  MapField f;
  JMAPSWEEP(r.s, grid(1, 3), f, sink, solver);
  // Each scripted solve adds 0.01 rad; the failed one is taken back.
  EXPECT_NEAR(f.bladeAngle(1, 3) - f.bladeAngle(1, 1), 0.01 * 180.0 / kPi, 1e-4);
}

TEST(MapSweep, APointAtItsIterationLimitGivesTheNextCpItsPitch) {
  TestRotor r;
  const DriveSummary limit{true, true, true, {}};
  ScriptedSolver solver{r.s, {{{-0.1f}, {0.3f, false, limit}, {0.5f}}}};
  MapRecordingSink sink;
  MapField f;
  JMAPSWEEP(r.s, grid(1, 3), f, sink, solver);
  // Not recorded, but its finite pitch is the next point's start.
  EXPECT_EQ(f.efficiency(1, 2), 0.0f);
  EXPECT_EQ(f.firstIndex(1), 3);
  EXPECT_NEAR(f.bladeAngle(1, 3) - f.bladeAngle(1, 1), 0.02 * 180.0 / kPi, 1e-4);
}

TEST(MapSweep, AJAboveTheFreestreamMachLimitIsSkipped) {
  // A tip Mach number of 0.3: J above 0.95 pi / 0.3 = 9.948 is skipped.
  TestRotor r;
  r.s.op.flightSpeed = 0.3f * r.s.fluid.speedOfSound * r.s.op.advanceRatio;
  std::vector<Outcome> good{{0.5f}, {0.6f}};
  ScriptedSolver solver{r.s, {good}};
  MapRecordingSink sink;
  MapField f;
  MapRequest q = grid(3, 2, 9.9f);
  q.jStep = 0.1f;  // 9.9 solves, 10.0 and 10.1 are skipped
  JMAPSWEEP(r.s, q, f, sink, solver);
  EXPECT_NEAR(f.machTip, 0.3f, 1e-5f);
  EXPECT_EQ(f.firstIndex(1), 1);
  EXPECT_EQ(f.lastIndex(1), 2);
  for (int i : {2, 3}) {
    EXPECT_EQ(f.firstIndex(i), 0) << i;
    EXPECT_EQ(f.lastIndex(i), 0) << i;
  }
  EXPECT_EQ(solver.calls, 2);
  EXPECT_EQ(sink.count("(/ ' J =',F6.3,'  yields excessive freestream Mach ="), 2);
  // The speed of the last J swept stays, at the tip speed of entry.
  EXPECT_NEAR(r.s.op.flightSpeed / r.s.op.advanceRatio, 0.3f * r.s.fluid.speedOfSound, 1e-3f);
  EXPECT_NEAR(r.s.op.advanceRatio, 10.1f / kPi, 1e-5f);
}

TEST(MapSweep, ANonPositiveJIsSkipped) {
  TestRotor r;
  ScriptedSolver solver{r.s, {{{0.5f}}}};
  MapRecordingSink sink;
  MapField f;
  MapRequest q = grid(2, 1, 0.0f);
  q.jStep = 0.5f;
  JMAPSWEEP(r.s, q, f, sink, solver);
  EXPECT_EQ(f.lastIndex(1), 0);
  EXPECT_EQ(f.lastIndex(2), 1);
  EXPECT_EQ(solver.calls, 1);
}

TEST(MapSweep, RefusesAConditionWithoutATipSpeed) {
  TestRotor r;
  r.s.op.advanceRatio = 0.0f;
  ScriptedSolver solver{r.s, {}};
  MapRecordingSink sink;
  MapField f;
  EXPECT_EQ(JMAPSWEEP(r.s, grid(2, 2), f, sink, solver), MapStatus::NoTipSpeed);
  EXPECT_EQ(solver.calls, 0);
  EXPECT_EQ(sink.formats.size(), 1u);
}

// ---- A real map of the test propeller ----

// The test propeller's map over J 0.8..2.6 and Cp 0.04..0.16, with each
// solved point's conventional power coefficient kept for comparison.
struct RealMap {
  TestRotor r;
  MapField f;
  MapRecordingSink sink;
  StationArray beta0, betaRef0;
  std::vector<double> cpSolved;  // P / (rho n^3 D^5) of every solved point
  std::vector<double> cpAsked;   // the Cp it was asked for
  bool refMovedDuringSweep = false;
  RealMap() {
    beta0 = r.s.geometry.bladeAngle;
    betaRef0 = r.s.geometry.bladeAngleRef;
    OPDRIVE(r.ctx, Prescribed::AdvanceRatio, Held::BladeAngle);  // an entry solution
    MapRequest q;
    q.jCount = 10;
    q.jFirst = 0.8f;
    q.jStep = 0.2f;
    q.cpCount = 4;
    q.cpFirst = 0.04f;
    q.cpStep = 0.04f;
    RotorState &s = r.s;
    auto solve = [&](const DriveOptions &o) {
      const DriveSummary d = OPDRIVE(r.ctx, Prescribed::Power, Held::Rpm, o);
      for (int i = 1; i <= s.geometry.stationCount; ++i)
        refMovedDuringSweep |= s.geometry.bladeAngleRef(i) != betaRef0(i);
      if (!s.op.converged) return d;
      const double v = s.op.flightSpeed, rho = s.fluid.density, rad = s.geometry.tipRadius;
      const double power = s.coef.powerCoef * rho * v * v * v * rad * rad;
      const double n = v / (s.op.advanceRatio * rad) / (2.0 * kPi);
      cpSolved.push_back(power / (rho * n * n * n * std::pow(2.0 * rad, 5)));
      cpAsked.push_back(s.op.prescribedValue * std::pow(kPi * s.op.advanceRatio, 3) / 4.0);
      return d;
    };
    EXPECT_EQ(JMAPSWEEP(s, q, f, sink, solve), MapStatus::Done);
  }
};

// One sweep shared by the checks below.
class MapOfTestPropeller : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { map_ = new RealMap; }
  static void TearDownTestSuite() {
    delete map_;
    map_ = nullptr;
  }
  static const RealMap &realMap() { return *map_; }

 private:
  static RealMap *map_;
};
RealMap *MapOfTestPropeller::map_ = nullptr;

TEST_F(MapOfTestPropeller, EverySolvedPointAbsorbsItsPowerCoefficient) {
  const RealMap &m = realMap();
  ASSERT_FALSE(m.cpSolved.empty());
  for (size_t k = 0; k < m.cpSolved.size(); ++k)
    EXPECT_NEAR(m.cpSolved[k], m.cpAsked[k], 2e-4 * m.cpAsked[k] + 1e-6) << k;
}

TEST_F(MapOfTestPropeller, BothBladeAngleArraysComeBackAndTheSolutionIsStale) {
  const RealMap &m = realMap();
  // The solver moves the static angles with the pitch; the map puts them back.
  EXPECT_TRUE(m.refMovedDuringSweep);
  for (int i = 1; i <= m.r.s.geometry.stationCount; ++i) {
    EXPECT_EQ(m.r.s.geometry.bladeAngle(i), m.beta0(i)) << i;
    EXPECT_EQ(m.r.s.geometry.bladeAngleRef(i), m.betaRef0(i)) << i;
  }
  EXPECT_FALSE(m.r.s.op.converged);
}

TEST_F(MapOfTestPropeller, TipParametersComeFromTheEntryCondition) {
  const RealMap &m = realMap();
  const double tipSpeed = testing::kTestSpeed / testing::kTestAdvance;
  EXPECT_NEAR(m.f.machTip, tipSpeed / 340.29, 1e-5);
  EXPECT_NEAR(m.f.reynoldsTip, 1.225 * 0.8 * tipSpeed / 1.7894e-5 * 1e-6, 1e-4);
  // The 3/4-radius angle of the blade is the one its twist law gives.
  EXPECT_NEAR(m.f.beta75, std::atan(0.45 / 0.75) + 0.08, 1e-3);
}

TEST_F(MapOfTestPropeller, EfficiencyRisesThenFallsAlongJ) {
  const MapField &f = realMap().f;
  for (int k = 1; k <= f.cpCount; ++k) {
    std::vector<float> eff;
    for (int i = 1; i <= f.jCount; ++i)
      if (f.firstIndex(i) > 0 && f.firstIndex(i) <= k && k <= f.lastIndex(i))
        eff.push_back(f.efficiency(i, k));
    ASSERT_GE(eff.size(), 4u) << "Cp index " << k;
    size_t top = 0;
    for (size_t i = 1; i < eff.size(); ++i)
      if (eff[i] > eff[top]) top = i;
    EXPECT_GT(top, 0u) << "Cp index " << k;
    EXPECT_LT(top, eff.size() - 1) << "Cp index " << k;
    for (size_t i = 1; i <= top; ++i) EXPECT_GT(eff[i], eff[i - 1]) << k << " " << i;
    for (size_t i = top + 1; i < eff.size(); ++i) EXPECT_LT(eff[i], eff[i - 1]) << k << " " << i;
  }
}

TEST_F(MapOfTestPropeller, BladeAngleRisesWithCpAtFixedJ) {
  const MapField &f = realMap().f;
  for (int i = 1; i <= f.jCount; ++i) {
    ASSERT_GE(f.lastIndex(i), 2) << "J index " << i;
    for (int k = 2; k <= f.lastIndex(i); ++k) EXPECT_GT(f.bladeAngle(i, k), f.bladeAngle(i, k - 1));
  }
}

}  // namespace
}  // namespace dravik
