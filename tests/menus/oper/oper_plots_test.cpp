// The OPER plots: what they ask, how they change the rotor state, and what
// they hand to the plot primitives (recorded calls). The rotor is the example
// propeller, solved through the OPER menu of a whole-program run, after which
// each plot routine is called on the same run with fresh input.
#include "menus/oper/oper_plots.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "plot/plot.h"
#include "plot/plot_calls.h"
#include "support/session.h"

namespace dravik {
namespace {

using testing::Move;
using testing::ProgramRun;
using testing::ScratchDir;
using testing::splitLines;
using testing::tokens;

std::string plotPropeller() { return testing::exampleText("propeller.arbi"); }

// A run of the program: the example propeller, `top` at the top level, then
// OPER with `oper`; the input then ends, and plot routines are called on the
// run's context with input of their own and the call record switched on.
struct Rig {
  ScratchDir dir;
  ProgramRun run;
  explicit Rig(const std::string &oper, const std::string &top = "")
      : run(plotPropeller() + top + "OPER\n" + oper) {}
  Context &ctx() { return *run.h.ctx; }
  RotorState &s() { return run.h.ctx->s; }
  // Fresh input and output, plot set-up done, calls recorded from here on.
  void feed(const std::string &input) {
    run.h.in.clear();
    run.h.in.str(input);
    run.h.out.str("");
    PLOTSET(ctx().plotSettings);
    ctx().plot.record = true;
    ctx().plot.calls.clear();
  }
  const std::vector<std::string> &calls() { return ctx().plot.calls; }
  std::vector<std::string> lines() { return splitLines(run.h.out.str()); }
  int count(const std::string &line) {
    int n = 0;
    for (const auto &l : lines()) n += l == line;
    return n;
  }
  int countCalls(const std::string &prefix) {
    int n = 0;
    for (const auto &c : calls()) n += c.compare(0, prefix.size(), prefix) == 0;
    return n;
  }
  // PLMOVE calls after the PLBREAK, grouped into polylines: a polyline
  // starts with a code-3 move; other calls end it.
  std::vector<std::vector<Move>> polylines() {
    std::vector<std::vector<Move>> out;
    bool data = false;
    bool open = false;
    for (const auto &c : calls()) {
      const auto t = tokens(c);
      if (t[0] == "PLBREAK") data = true;
      if (!data) continue;
      if (t[0] == "PLMOVE") {
        const Move m{std::stof(t[1]), std::stof(t[2]), std::stoi(t[3])};
        if (m.code == 3) {
          out.push_back({m});
          open = true;
        } else if (m.code == 2 && open) {
          out.back().push_back(m);
        } else {
          open = false;
        }
      } else {
        open = false;
      }
    }
    return out;
  }
  std::vector<float> numbers() { return testing::numbers(calls()); }
  // The texts the page writes (PLTEXT), in order.
  std::vector<std::string> texts() {
    std::vector<std::string> out;
    for (const auto &c : calls()) {
      const auto t = tokens(c);
      if (t[0] == "PLTEXT") out.push_back(t[4].substr(1, t[4].size() - 2));
    }
    return out;
  }
  // The number written after `label` in one of the texts; NaN if none.
  double figure(const std::string &label) {
    for (const auto &t : texts()) {
      const size_t at = t.find(label);
      if (at != std::string::npos) return std::stod(t.substr(at + label.size()));
    }
    return NAN;
  }
  // Rows of figures only (the table of cases), each split into numbers.
  std::vector<std::vector<double>> rows() {
    std::vector<std::vector<double>> out;
    for (const auto &t : texts()) {
      std::istringstream in(t);
      std::vector<double> row;
      std::string word;
      bool all = true;
      while (in >> word) {
        char *end = nullptr;
        row.push_back(std::strtod(word.c_str(), &end));
        all = all && *end == '\0';
      }
      if (all && !row.empty()) out.push_back(row);
    }
    return out;
  }
  // The sweep draws its page and then the chart of the same points: the
  // record is cut after the first page.
  void keepFirstPage() {
    auto &c = ctx().plot.calls;
    const auto end = std::find(c.begin(), c.end(), "PLMOVE 0 0 -999");
    if (end != c.end()) c.erase(end + 1, c.end());
  }
};

// Every page: begun with the hardcopy flag and device, one PLBREAK, ended
// with PLDONE and the end-of-page move.
void expectStandardPage(Rig &r) {
  const auto &c = r.calls();
  ASSERT_GE(c.size(), 4u);
  EXPECT_EQ(c.front(), "PLBEGIN 0 -999 6");
  EXPECT_EQ(c[c.size() - 2], "PLDONE");
  EXPECT_EQ(c.back(), "PLMOVE 0 0 -999");
  EXPECT_EQ(r.countCalls("PLBREAK"), 1);
  EXPECT_EQ(r.countCalls("PLBEGIN"), 1);
}

// Far-wake Froude efficiency of a station from the velocity triangle with
// the induced velocity normal to the resultant (no external slipstream).
double froude(const RotorState &s, int i) {
  const double lam = s.op.advanceRatio;
  const double xw = s.solution.wakeRadius(i);
  const double a = xw / lam, b = s.solution.wakeInducedTan(i);
  const double wt = a - b;
  const double wa = 0.5 + 0.5 * std::sqrt(4.0 * (a - b) * b + 1.0);
  return wt / (wa * xw / lam);
}

// The three sweep curves (2 Tc/pi, 2 Pc/pi, efficiency) against the
// operating points solved on their own at the three advance ratios: each
// curve is its coefficient on a linear scale, thrust and power on the same
// one. A windmill's curves are -2 Tc/pi, -2 Pc/pi and Pc/Tc.
void expectSweepCurves(const std::vector<std::vector<Move>> &lines,
                       const std::vector<const RotorState *> &points, bool windmill) {
  ASSERT_EQ(lines.size(), 3u);
  ASSERT_EQ(points.size(), 3u);
  const double pi = testing::kPi, sign = windmill ? -1.0 : 1.0;
  double ct[3], cp[3], eta[3];
  for (size_t k = 0; k < 3; ++k) {
    const RotorState &p = *points[k];
    ct[k] = sign * 2.0 * p.coef.thrustCoef / pi;
    cp[k] = sign * 2.0 * p.coef.powerCoef / pi;
    eta[k] = windmill ? static_cast<double>(p.coef.powerCoef) / p.coef.thrustCoef
                      : static_cast<double>(p.coef.thrustCoef) / p.coef.powerCoef;
  }
  const auto y = [&](int curve, int k) { return static_cast<double>(lines[curve][k].y); };
  for (const auto &line : lines) ASSERT_EQ(line.size(), 3u);
  // Efficiency: the middle point divides the rise as the values do.
  EXPECT_NEAR((y(2, 1) - y(2, 0)) / (y(2, 2) - y(2, 0)), (eta[1] - eta[0]) / (eta[2] - eta[0]),
              1e-3);
  // Thrust and power on one scale: their differences keep their ratios.
  EXPECT_NEAR((y(0, 2) - y(0, 0)) / (y(1, 2) - y(1, 0)), (ct[2] - ct[0]) / (cp[2] - cp[0]), 1e-3);
  EXPECT_NEAR((y(0, 1) - y(1, 1)) / (y(0, 2) - y(1, 2)), (ct[1] - cp[1]) / (ct[2] - cp[2]), 1e-3);
  EXPECT_NEAR((y(0, 1) - y(0, 0)) / (y(0, 2) - y(0, 0)), (ct[1] - ct[0]) / (ct[2] - ct[0]), 1e-3);
}

// ---- Blade geometry ----

TEST(PlotGeom, AsksUntilAViewLetterAndDrawsTheOutline) {
  Rig r("ADVA\n0.2\n");
  r.feed("a\nX\nAx\nU\n");
  const RotorState before = r.s();
  PLOTGEOM(r.ctx());
  EXPECT_EQ(r.count("Axial, Lateral, or Untwisted view ?  c> "), 4);
  expectStandardPage(r);
  EXPECT_EQ(r.calls()[1], "PLSCALE 8");
  EXPECT_EQ(r.calls()[2], "PLMOVE 0.05 0.3 -3");
  // Untwisted view: one closed outline, the leading edge at pitchAxis c
  // from root to tip, the tip edge, the trailing edge at (pitchAxis - 1) c
  // back to the root and the root edge, against r/R on equal scales.
  const auto lines = r.polylines();
  ASSERT_GE(lines.size(), 1u);
  const auto &outline = lines.back();
  const int n = before.geometry.stationCount;
  ASSERT_EQ(static_cast<int>(outline.size()), 2 * n + 1);
  for (int i = 1; i <= n; ++i) {
    const Move &le = outline[static_cast<size_t>(i - 1)];
    const Move &te = outline[static_cast<size_t>(2 * n - i)];
    EXPECT_NEAR(le.x, before.geometry.stationRadius(i), 1e-5);
    EXPECT_NEAR(te.x, before.geometry.stationRadius(i), 1e-5);
    EXPECT_NEAR(le.y, 0.3 * before.geometry.chord(i), 1e-6);
    EXPECT_NEAR(te.y, -0.7 * before.geometry.chord(i), 1e-6);
  }
  EXPECT_EQ(outline.back().x, outline.front().x);
  EXPECT_EQ(outline.back().y, outline.front().y);
  // The title names the view.
  bool named = false;
  for (const auto &t : r.texts()) named |= t.rfind("Blade outline, untwisted", 0) == 0;
  EXPECT_TRUE(named);
  // Nothing of the rotor changes.
  EXPECT_EQ(r.s().op.advanceRatio, before.op.advanceRatio);
  EXPECT_EQ(r.s().op.wakePitchFactor, before.op.wakePitchFactor);
  for (int i = 1; i <= n; ++i)
    EXPECT_EQ(r.s().geometry.bladeAngle(i), before.geometry.bladeAngle(i));
}

struct ViewCase {
  const char *answer;
  int factor;  // 0 cos, 1 sin
};
[[maybe_unused]] inline void PrintTo(const ViewCase &c, std::ostream *os) { *os << c.answer; }

class PlotGeomView : public ::testing::TestWithParam<ViewCase> {};

TEST_P(PlotGeomView, ProjectsTheChordWithTheBladeAngle) {
  Rig r("");
  r.feed(std::string(GetParam().answer) + "\n");
  PLOTGEOM(r.ctx());
  const auto lines = r.polylines();
  const auto &le = lines.back();  // the outline begins with the leading edge
  const RotorState &s = r.s();
  for (int i = 1; i <= s.geometry.stationCount; ++i) {
    const double b = s.geometry.bladeAngle(i);
    const double f = GetParam().factor == 0 ? std::cos(b) : std::sin(b);
    EXPECT_NEAR(le[static_cast<size_t>(i - 1)].y, s.geometry.pitchAxis * s.geometry.chord(i) * f,
                1e-6)
        << i;
  }
}

INSTANTIATE_TEST_SUITE_P(Views, PlotGeomView,
                         ::testing::Values(ViewCase{"A", 0}, ViewCase{"L", 1}));

TEST(PlotGeom, AxialViewShowsTheOtherBlades) {
  Rig r("");
  r.s().geometry.bladeCount = 3;
  r.s().geometry.bladeCountReal = 3.0f;
  r.feed("A\n");
  PLOTGEOM(r.ctx());
  // Lines of length 0.1 from the origin at 120 and 240 degrees.
  int found = 0;
  for (const auto &line : r.polylines())
    if (line.size() == 2 && line[0].x == 0.0f && line[0].y == 0.0f) {
      const double len = std::hypot(line[1].x, line[1].y);
      if (std::fabs(len - 0.1) < 1e-6 && std::fabs(line[1].x + 0.05) < 1e-6) ++found;
    }
  EXPECT_EQ(found, 2);
}

// A huge blade count (ARBI takes any integer) is drawn as a hub disc of 360
// spokes instead of one line per blade: 2^31 - 1 lines would keep the plot
// busy for minutes and run the blade counter past its range.
struct SpokeCase {
  int32_t blades;
  int spokes;  // lines from the hub centre besides the reference blade
};
[[maybe_unused]] inline void PrintTo(const SpokeCase &c, std::ostream *os) {
  *os << c.blades << " blades";
}

class PlotGeomSpokes : public ::testing::TestWithParam<SpokeCase> {};

TEST_P(PlotGeomSpokes, AxialViewDrawsAtMost360Blades) {
  Rig r("");
  r.s().geometry.bladeCount = GetParam().blades;
  r.s().geometry.bladeCountReal = static_cast<float>(GetParam().blades);
  r.feed("A\n");
  PLOTGEOM(r.ctx());
  int found = 0;
  for (const auto &line : r.polylines())
    if (line.size() == 2 && line[0].x == 0.0f && line[0].y == 0.0f &&
        std::fabs(std::hypot(line[1].x, line[1].y) - 0.1) < 1e-6)
      ++found;
  EXPECT_EQ(found, GetParam().spokes);
}

INSTANTIATE_TEST_SUITE_P(Counts, PlotGeomSpokes,
                         ::testing::Values(SpokeCase{1, 0}, SpokeCase{360, 359},
                                           SpokeCase{1000, 359}, SpokeCase{2147483647, 359}));

// ---- Distributions of the current solution ----

TEST(PlotDist, SetsThePitchFactorAndDrawsTheThreeCurves) {
  Rig r("ADVA\n0.2\n");
  r.s().op.wakePitchFactor = 0.0f;
  r.feed("");
  PLOTDIST(r.ctx());
  const RotorState &s = r.s();
  const float k = s.coef.pitchSumNum / s.coef.pitchSumDen;
  EXPECT_EQ(s.op.wakePitchFactor, k);
  EXPECT_GT(k, 1.0f);  // a loaded propeller: the wake pitch exceeds the disk's
  expectStandardPage(r);
  EXPECT_EQ(r.calls()[1], "PLSCALE 8");
  EXPECT_EQ(r.calls()[2], "PLMOVE 1 0.5 -3");

  const int n = s.geometry.stationCount;
  const auto lines = r.polylines();
  ASSERT_EQ(lines.size(), 3u);
  const double h = r.ctx().plotSettings.plotHeightRatio;
  const double pi = testing::kPi;
  for (int i = 1; i <= n; ++i) {
    const auto at = static_cast<size_t>(i - 1);
    // Circulation against the optimum rotor's: B Gamma / (4 pi lambda (K - 1)).
    const double g =
        s.solution.gam(i) * s.geometry.bladeCountReal / (4.0 * pi * s.op.advanceRatio * (k - 1.0));
    EXPECT_NEAR(lines[1][at].y, g * h, 2e-5) << i;
    // Local efficiency: Froude efficiency of the far-wake tube times effp.
    EXPECT_NEAR(lines[2][at].y, froude(s, i) * s.solution.profileEfficiency(i) * h, 2e-5) << i;
    EXPECT_NEAR(lines[0][at].x, s.geometry.stationRadius(i), 1e-5);
  }
  // The CL curve is proportional to CL.
  EXPECT_NEAR(lines[0][5].y / lines[0][10].y, s.solution.sectionCl(6) / s.solution.sectionCl(11),
              1e-4);
  // Figures of the heading: lambda, tip angle, TC, PC, efficiency, ideal
  // efficiency, to the decimals shown.
  EXPECT_NEAR(r.figure("V/\u03A9R = "), 0.2, 5e-5);
  EXPECT_NEAR(r.figure("\u03B2 tip = "), s.geometry.bladeAngle(n) * 180.0 / pi, 5e-4);
  EXPECT_NEAR(r.figure("2\u00B7Tc/\u03C0 = "), 2.0 * s.coef.thrustCoef / pi, 5e-5);
  EXPECT_NEAR(r.figure("2\u00B7Pc/\u03C0 = "), 2.0 * s.coef.powerCoef / pi, 5e-5);
  EXPECT_NEAR(r.figure("   \u03B7 = "), s.coef.thrustCoef / s.coef.powerCoef, 5e-5);
  EXPECT_NEAR(r.figure("ideal \u03B7 = "), s.coef.thrustInv / s.coef.powerInv, 5e-5);
}

// ---- Distributions of every stored case ----

// With the Graded Momentum formulation alone, the case at advance ratio 0.5
// runs out of iterations when it is replayed: it has no solution to draw,
// and neither its curves nor its row appear.
TEST(PlotCase, ACaseWithoutASolutionIsNotDrawn) {
  Rig r("ADVA\n0.2\nADDC\nADVA\n0.5\nADDC\nADVA\n0.3\nADDC\nFORM\n");
  r.feed("");
  PLOTCASE(r.ctx());
  EXPECT_EQ(r.count("Graded Mom. iteration limit exceeded"), 1);
  EXPECT_EQ(r.polylines().size(), 6u);
  const auto rows = r.rows();
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0][0], 1.0);
  EXPECT_NEAR(rows[0][1], 0.2, 1e-6);
  EXPECT_EQ(rows[1][0], 3.0);
  EXPECT_NEAR(rows[1][1], 0.3, 1e-6);
}

TEST(PlotCase, LeavesTheRotorAtTheLastCaseLikeRecallingIt) {
  const std::string cases =
      "ADVA\n0.2\nADDC\nANGL\n2\nVELO\n40\nADVA\n0.15\nADDC\n\nATMO\n3\nOPER\nVELO\n55\nADVA\n"
      "0.3\n";
  Rig recalled(cases + "CASE\n2\n");
  Rig r(cases);
  r.feed("");
  PLOTCASE(r.ctx());
  const RotorState &a = recalled.s();
  const RotorState &b = r.s();
  EXPECT_FLOAT_EQ(b.op.advanceRatio, 0.15f);
  EXPECT_FLOAT_EQ(b.op.flightSpeed, 40.0f);
  EXPECT_FLOAT_EQ(b.fluid.altitudeKm, 0.0f);
  EXPECT_FLOAT_EQ(b.fluid.density, 1.226f);
  EXPECT_TRUE(b.op.converged);
  EXPECT_EQ(b.geometry.bladeAngle(b.geometry.stationCount),
            a.geometry.bladeAngle(a.geometry.stationCount));
  // Two shifts (to case 1, then case 2) against one: equal up to rounding.
  EXPECT_FLOAT_EQ(b.geometry.bladeAngleRef(1), a.geometry.bladeAngleRef(1));
  EXPECT_NEAR(b.coef.thrustCoef, a.coef.thrustCoef, 1e-5 * a.coef.thrustCoef);
  EXPECT_NEAR(b.coef.powerCoef, a.coef.powerCoef, 1e-5 * a.coef.powerCoef);
  EXPECT_EQ(b.op.wakePitchFactor, b.coef.pitchSumNum / b.coef.pitchSumDen);

  expectStandardPage(r);
  EXPECT_EQ(r.calls()[1], "PLSCALE 4.8");
  EXPECT_EQ(r.calls()[2], "PLMOVE 1 0.7 -3");
  const auto texts = r.texts();
  EXPECT_NE(std::find(texts.begin(), texts.end(),
                      "case     V/\u03A9R   \u03B2(deg)   V(m/s) alt(km)   2\u00B7Tc/\u03C0       "
                      "\u03B7"),
            texts.end());
  // Three curves per case, one row of seven figures per case, each row led
  // by a sample of its case's line.
  EXPECT_EQ(r.polylines().size(), 6u);
  const auto rows = r.rows();
  ASSERT_EQ(rows.size(), 2u);
  const auto &row1 = rows[0], &row2 = rows[1];
  ASSERT_EQ(row2.size(), 7u);
  EXPECT_EQ(row2[0], 2.0);
  EXPECT_NEAR(row2[1], 0.15, 1e-6);
  EXPECT_NEAR(row2[3], 40.0, 1e-4);
  EXPECT_NEAR(row2[6], b.coef.thrustCoef / b.coef.powerCoef, 5e-4);
  EXPECT_EQ(row1[0], 1.0);
  EXPECT_NEAR(row1[1], 0.2, 1e-6);
  EXPECT_NEAR(row1[3], 50.0, 1e-4);
}

// ---- Advance-ratio sweep ----

TEST(PlotSwep, AccumulatesThePointsAndSolvesAgainWhereItWas) {
  Rig direct("ADVA\n0.22\n");
  Rig last("ADVA\n0.25\n");
  Rig r("ADVA\n0.22\n");
  r.feed("3\n0.15\n0.25\n");
  PLOTSWEP(r.ctx());
  const RotorState &s = r.s();
  ASSERT_EQ(s.cases.caseCount, 3);
  EXPECT_FLOAT_EQ(s.cases.caseAdvRatio(1), 0.15f);
  EXPECT_FLOAT_EQ(s.cases.caseAdvRatio(2), 0.2f);
  EXPECT_FLOAT_EQ(s.cases.caseAdvRatio(3), 0.25f);
  for (int k = 1; k <= 3; ++k) {
    EXPECT_FLOAT_EQ(s.cases.caseSpeed(k), 50.0f);
    EXPECT_FLOAT_EQ(s.cases.caseAltitude(k), 0.0f);
    EXPECT_EQ(s.cases.caseTipAngle(k), s.geometry.bladeAngle(s.geometry.stationCount));
  }
  // The operating point from before the sweep, solved again from scratch.
  EXPECT_FLOAT_EQ(s.op.advanceRatio, 0.22f);
  EXPECT_EQ(s.coef.thrustCoef, direct.s().coef.thrustCoef);
  EXPECT_EQ(s.coef.powerCoef, direct.s().coef.powerCoef);

  const auto out = r.lines();
  EXPECT_EQ(r.count("Calculating operating points..."), 1);
  EXPECT_EQ(r.count("    ...  1"), 1);
  EXPECT_EQ(r.count("    ...  3"), 1);

  ASSERT_EQ(r.countCalls("PLBEGIN"), 2);  // the sweep, then its chart
  r.keepFirstPage();
  expectStandardPage(r);
  EXPECT_EQ(r.calls()[2], "PLMOVE 0.8 0.8 -3");
  const auto lines = r.polylines();
  ASSERT_EQ(lines.size(), 3u);  // CT, CP, efficiency
  for (const auto &line : lines) {
    ASSERT_EQ(line.size(), 3u);
    // Advance ratio across on a linear scale, inside the frame: the equal
    // steps 0.15, 0.2, 0.25 are equal steps across.
    EXPECT_NEAR(line[1].x - line[0].x, line[2].x - line[1].x, 1e-6);
    EXPECT_GT(line[1].x, line[0].x);
    EXPECT_GE(line[0].x, 0.0f);
    EXPECT_LE(line[2].x, 1.0f);
    EXPECT_EQ(line[0].x, lines[0][0].x);
  }
  // The three points solved on their own: the curves are the coefficients
  // on linear scales (offsets and scales cancel in ratios of differences),
  // thrust and power on one scale.
  Rig first("ADVA\n0.15\n"), mid("ADVA\n0.2\n");
  expectSweepCurves(lines, {&first.s(), &mid.s(), &last.s()}, false);
}

TEST(PlotSwep, MoreThanFortyPointsAreRefused) {
  Rig r("ADVA\n0.2\n");
  r.feed("41\n100\n40\n0.1\n0.3\n");
  PLOTSWEP(r.ctx());
  EXPECT_EQ(r.count("Maximum is  40"), 2);
  EXPECT_EQ(r.count("Enter number of operating points  i> "), 3);
  EXPECT_EQ(r.s().cases.caseCount, 40);
  EXPECT_NEAR(r.s().cases.caseAdvRatio(40), 0.3f, 1e-6);
}

TEST(PlotSwep, RpmLimitsAreConvertedAndOrdered) {
  Rig r("ADVA\n0.2\n");
  r.feed("2\n2000\n1000\n");
  PLOTSWEP(r.ctx());
  const double v = 50.0, radius = 0.9, pi = testing::kPi;
  ASSERT_EQ(r.s().cases.caseCount, 2);
  EXPECT_NEAR(r.s().cases.caseAdvRatio(1), v / (2000.0 * pi / 30.0 * radius), 1e-6);
  EXPECT_NEAR(r.s().cases.caseAdvRatio(2), v / (1000.0 * pi / 30.0 * radius), 1e-6);
}

TEST(PlotSwep, OverwriteQuestionDecidesWhetherCasesAreKept) {
  Rig keep("ADVA\n0.2\nADDC\nADDC\n");
  keep.feed("2\n0.15\n0.25\nn\n");
  PLOTSWEP(keep.ctx());
  EXPECT_EQ(keep.count("Overwrite case accumulator with operating points ?y/n> "), 1);
  EXPECT_EQ(keep.s().cases.caseCount, 4);
  EXPECT_FLOAT_EQ(keep.s().cases.caseAdvRatio(3), 0.15f);

  Rig replace("ADVA\n0.2\nADDC\nADDC\n");
  replace.feed("2\n0.15\n0.25\ny\n");
  PLOTSWEP(replace.ctx());
  EXPECT_EQ(replace.s().cases.caseCount, 2);
  EXPECT_FLOAT_EQ(replace.s().cases.caseAdvRatio(1), 0.15f);
}

TEST(PlotSwep, FullAccumulatorSaysSoForEachPointLeft) {
  std::string cmds = "ADVA\n0.2\n";
  for (int k = 0; k < 49; ++k) cmds += "ADDC\n";
  Rig r(cmds);
  r.feed("3\n0.15\n0.25\nn\n");
  PLOTSWEP(r.ctx());
  EXPECT_EQ(r.s().cases.caseCount, 50);
  EXPECT_FLOAT_EQ(r.s().cases.caseAdvRatio(50), 0.15f);
  EXPECT_EQ(r.count("Case arrays too small.  Increase ICASX."), 2);
}

TEST(PlotSwep, AsksForAnAltitudeWhenTheFluidWasSetByHand) {
  Rig r("ADVA\n0.2\n", "DENS\n1.2\n");
  r.feed("2\n0.15\n0.25\n4\n");
  PLOTSWEP(r.ctx());
  EXPECT_EQ(r.count("Enter altitude (km) for case accumulator  r> "), 1);
  EXPECT_FLOAT_EQ(r.s().cases.caseAltitude(1), 4.0f);
  EXPECT_FLOAT_EQ(r.s().fluid.altitudeKm, 4.0f);
}

TEST(PlotSwep, WindmillSweepShowsPowerOverThrust) {
  Rig r("ADVA\n0.25\n");
  r.s().section.aeroReflected = true;
  r.feed("3\n0.2\n0.3\n");
  PLOTSWEP(r.ctx());
  r.keepFirstPage();
  const auto lines = r.polylines();
  ASSERT_EQ(lines.size(), 3u);
  Rig a("ADVA\n0.2\n"), b("ADVA\n0.25\n"), c("ADVA\n0.3\n");
  expectSweepCurves(lines, {&a.s(), &b.s(), &c.s()}, true);
  bool named = false;
  for (const auto &t : r.texts()) named |= t == "\u03B7 = Pc/Tc";
  EXPECT_TRUE(named);
}

struct BadSweep {
  const char *input;
  const char *message;
};
[[maybe_unused]] inline void PrintTo(const BadSweep &c, std::ostream *os) { *os << c.input; }

class PlotSwepRefuses : public ::testing::TestWithParam<BadSweep> {};

TEST_P(PlotSwepRefuses, WithAMessageAndNoChange) {
  Rig r("ADVA\n0.2\nADDC\n");
  const float thrust = r.s().coef.thrustCoef;
  r.feed(GetParam().input);
  PLOTSWEP(r.ctx());
  EXPECT_EQ(r.count(GetParam().message), 1);
  EXPECT_EQ(r.s().cases.caseCount, 1);
  EXPECT_FLOAT_EQ(r.s().op.advanceRatio, 0.2f);
  EXPECT_EQ(r.s().coef.thrustCoef, thrust);
  EXPECT_TRUE(r.calls().empty());
  EXPECT_EQ(r.count("Calculating operating points..."), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Inputs, PlotSwepRefuses,
    ::testing::Values(BadSweep{"1\n0.1\n0.3\n", "At least 2 operating points are needed"},
                      BadSweep{"0\n0.1\n0.3\n", "At least 2 operating points are needed"},
                      BadSweep{"5\n0.2\n0.2\n", "Smallest and largest values must differ"},
                      BadSweep{"5\n1500\n1500\n", "Smallest and largest values must differ"},
                      BadSweep{"5\n0\n0.3\n", "Advance ratios and rpm must be positive"},
                      BadSweep{"5\n0.1\n-2\n", "Advance ratios and rpm must be positive"}));

// ---- External slipstream profiles ----

TEST(PlotSlip, DrawsBothProfilesAgainstRadius) {
  Rig r("");
  RotorState &s = r.s();
  s.external.slipProfileCount = 3;
  const float rad[3] = {0.0f, 0.45f, 0.9f};
  const float ax[3] = {10.0f, 8.0f, 5.0f};
  const float tn[3] = {1.0f, 2.0f, 0.5f};
  for (int k = 1; k <= 3; ++k) {
    s.external.slipRadius(k) = rad[k - 1];
    s.external.slipAxialVel(k) = ax[k - 1];
    s.external.slipTanVel(k) = tn[k - 1];
  }
  const float lam = s.op.advanceRatio;
  r.feed("");
  PLOTSLIP(r.ctx());
  expectStandardPage(r);
  const auto lines = r.polylines();
  ASSERT_GE(lines.size(), 2u);
  const auto &a = lines[lines.size() - 2];
  const auto &t = lines[lines.size() - 1];
  ASSERT_EQ(a.size(), 3u);
  ASSERT_EQ(t.size(), 3u);
  for (size_t k = 0; k < 3; ++k) {
    EXPECT_NEAR(a[k].x, rad[k] / 0.9f, 1e-6);
    // Same scale for both: their ratio is that of the velocities.
    EXPECT_NEAR(t[k].y / a[k].y, tn[k] / ax[k], 1e-5);
  }
  EXPECT_EQ(s.op.advanceRatio, lam);
  const auto texts = r.texts();
  EXPECT_NE(std::find(texts.begin(), texts.end(), "axial"), texts.end());
  EXPECT_NE(std::find(texts.begin(), texts.end(), "tangential"), texts.end());
}

}  // namespace
}  // namespace dravik
