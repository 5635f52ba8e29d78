// The DESI menu in whole-program sessions: design parameters typed through
// INPU and EDIT, the checks of the design path (stall limits, advance ratio
// or rpm, the windmill's Betz limits), the twist re-design OPTI with its
// table, restore and fixed-pitch re-solve, the geometry rules SCAL and TWIS,
// and the designed rotor used as an ordinary one afterwards (OPER, SAVE,
// LOAD, INTE).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "support/case_names.h"
#include "support/session.h"

namespace dravik {
namespace {

using testing::exampleText;
using testing::kPi;
using testing::ProgramRun;
using testing::ScratchDir;
using testing::splitLines;

// Light-aircraft design point: 2 blades, 0.9 m tip, 0.1 m hub and wake body,
// 50 m/s at 2400 rpm, CL 0.5 at the tip and 0.6 at the hub, 800 N thrust.
const std::string kInput = "INPU\n2\n0.9\n0.1\n0.1\n50\n2400\n0.5\n0.6\nTHRU\n800\n";
constexpr double kDesignDensity = 1.226;  // sea level, built-in table
constexpr double kDesignSpeed = 50.0;
constexpr double kDesignRadius = 0.9;

// A session: `before` at the top level, then DESI with `commands`, back to
// the top level, `after` there, and QUIT.
struct DesiSession : testing::PrintedLines {
  ScratchDir dir;
  ProgramRun run;
  // With `toEnd` the input ends after `commands` (inside the editor, say).
  explicit DesiSession(const std::string &commands, const std::string &before = "",
                       const std::string &after = "", bool recordPlot = false, bool toEnd = false)
      : run(before + "DESI\n" + commands + (toEnd ? "" : "\n\n" + after + "QUIT\n"), recordPlot) {
    lines = splitLines(run.output());
  }
  const RotorState &s() const { return run.s(); }
  // The d(beta) column (degrees) of the k-th blade-angle-change table.
  std::vector<double> angleChanges(int k = 0) const {
    std::vector<double> d;
    const int at = find("Blade angle changes", k);
    if (at < 0) return d;
    for (size_t i = static_cast<size_t>(at) + 2; i < lines.size(); ++i) {
      std::istringstream in(lines[i]);
      int n;
      double x, db;
      if (!(in >> n >> x >> db)) break;
      d.push_back(db);
    }
    return d;
  }
  bool ended() const { return run.status == 0 && lines.back() == "Stop - Program terminated."; }
};

struct SessionResultLines {
  std::vector<std::string> lines;
  int containing(const std::string &text) const {
    return static_cast<int>(std::count_if(lines.begin(), lines.end(), [&](const std::string &l) {
      return l.find(text) != std::string::npos;
    }));
  }
  int prefixCount(const std::string &prefix) const {
    return static_cast<int>(std::count_if(lines.begin(), lines.end(), [&](const std::string &l) {
      return l.compare(0, prefix.size(), prefix) == 0;
    }));
  }
};

double designThrust(const RotorState &s) {
  return s.coef.thrustCoef * s.fluid.density * (s.op.flightSpeed * s.op.flightSpeed) * (s.geometry.tipRadius * s.geometry.tipRadius);
}

// ---- Menu text and the command loop ----

TEST(DesiMenu, QuestionMarkListsTheCommands) {
  DesiSession t("?");
  const std::vector<std::string> want = {"",
                                         "  <cr>  Return to TOP LEVEL",
                                         "  FORM  Toggle between Graded Mom. and Potential Form.",
                                         "  WAKE  Toggle between rigid and self-deforming wake",
                                         "  TERS  Toggle between terse and verbose output",
                                         "  INPU  Input design parameters",
                                         "  EDIT  Change design parameter(s)",
                                         "  OPTI  Optimize blade twist with current planform",
                                         "  SCAL  Scale current chords",
                                         "  TWIS  Add linear blade twist (proportional to r/R)",
                                         "  DISP  Display current design point",
                                         "  NAME  Set or change case name",
                                         "  PLOT  Plot rotor geometry",
                                         ""};
  const int at = t.find("  <cr>  Return to TOP LEVEL");
  ASSERT_GT(at, 0);
  for (size_t k = 0; k < want.size(); ++k)
    EXPECT_EQ(t.lines[static_cast<size_t>(at) - 1 + k], want[k]) << k;
  EXPECT_TRUE(t.ended());
}

struct DesiToggleCase {
  const char *name;
  std::string word;
  std::string first, second;
};
DRAVIK_PRINT_CASE_NAME(DesiToggleCase)

class DesiToggle : public ::testing::TestWithParam<DesiToggleCase> {};

TEST_P(DesiToggle, SwitchesAndSaysWhich) {
  const DesiToggleCase c = GetParam();
  DesiSession t(c.word + "\n" + c.word);
  const int a = t.find(c.first);
  const int b = t.find(c.second);
  ASSERT_GE(a, 0);
  EXPECT_GT(b, a);
}

INSTANTIATE_TEST_SUITE_P(Words, DesiToggle,
                         ::testing::Values(DesiToggleCase{"FORM", "FORM",
                                                          "Graded Momentum Formulation selected",
                                                          "Potential Formulation selected"},
                                           DesiToggleCase{"WAKE", "WAKE", "Rigid wake selected",
                                                          "Self-deforming wake selected"},
                                           DesiToggleCase{"TERS", "TERS", "Terse output selected",
                                                          "Verbose output selected"}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(DesiMenu, UnknownWordAndLowerCaseAreNotRecognised) {
  DesiSession t("XYZW\ndisp");
  EXPECT_TRUE(t.has("XYZW command not recognized.  Type a \"?\" for list"));
  EXPECT_TRUE(t.has("disp command not recognized.  Type a \"?\" for list"));
  EXPECT_TRUE(t.ended());
}

TEST(DesiMenu, NameSetsTheCaseName) {
  DesiSession t("NAME\nTrainer prop");
  EXPECT_EQ(t.s().report.caseName.trimmed(), "Trainer prop");
}

TEST(DesiMenu, DisplayBeforeAnySolutionSaysSo) {
  DesiSession none("DISP");
  EXPECT_TRUE(none.has("Must define rotor geometry first"));
  EXPECT_TRUE(none.ended());
  DesiSession unsolved("DISP", exampleText("propeller.arbi"));
  EXPECT_TRUE(unsolved.has("No operating point calculated yet"));
}

// ---- The design path ----

TEST(DesiDesign, InputThenEmptyAnswerDesignsTheRotor) {
  DesiSession t(kInput + "\n");
  const RotorState &s = t.s();
  // The parameter list follows INPU, and the empty answer designs.
  EXPECT_EQ(t.count("  <cr>  nothing else... go design rotor"), 1);
  EXPECT_EQ(t.count("  POWE  prescribed power"), 1);
  ASSERT_TRUE(s.op.converged) << t.run.output();
  EXPECT_EQ(s.geometry.bladeCount, 2);
  EXPECT_FLOAT_EQ(s.geometry.tipRadius, 0.9f);
  EXPECT_FLOAT_EQ(s.op.flightSpeed, 50.0f);
  EXPECT_NEAR(s.op.advanceRatio, kDesignSpeed / (kDesignRadius * 2400.0 * kPi / 30.0), 1e-6);
  EXPECT_NEAR(s.geometry.hubRadiusRatio, 0.1 / 0.9, 1e-6);
  EXPECT_NEAR(designThrust(s), 800.0, 0.2);
  EXPECT_NEAR(
      s.design.desThrustCoef,
      800.0 / (kDesignDensity * kDesignSpeed * kDesignSpeed * kDesignRadius * kDesignRadius), 1e-5);
  // The design CL is linear from hub to tip, and the blade carries it.
  for (int i = 1; i <= s.geometry.stationCount; ++i) {
    const double x = s.geometry.stationRadius(i);
    const double cl = 0.6 + (0.5 - 0.6) * (x - 0.1 / 0.9) / (1.0 - 0.1 / 0.9);
    EXPECT_NEAR(s.solution.sectionCl(i), cl, 1e-5) << i;
    EXPECT_GT(s.geometry.chord(i), 0.0f) << i;
  }
  // The report follows the design.
  EXPECT_EQ(t.occurrences("Free Tip Potential Formulation Solution:"), 1);
  EXPECT_TRUE(t.ended());
}

struct AdvanceCase {
  const char *name;
  std::string edit;  // editor words and values
  double advance;    // expected advance ratio
};
DRAVIK_PRINT_CASE_NAME(AdvanceCase)

class DesiAdvance : public ::testing::TestWithParam<AdvanceCase> {};

// A windmill thrust beyond the Betz limit stops the design path at its
// question, after the advance ratio is set: answering no returns to the
// editor with the advance ratio in place and nothing designed.
TEST_P(DesiAdvance, ValueUpToFiveIsAnAdvanceRatio) {
  const AdvanceCase c = GetParam();
  DesiSession t(kInput + c.edit + "THRU\n-20000\n\nn\n", "", "", false, true);
  EXPECT_NEAR(t.s().op.advanceRatio, c.advance, 1e-6 * c.advance) << t.run.output();
  EXPECT_FALSE(t.s().op.converged);
  EXPECT_EQ(t.occurrences("Continue with design anyway ?"), 1);
  EXPECT_EQ(t.count("  <cr>  nothing else... go design rotor"), 2);
}

INSTANTIATE_TEST_SUITE_P(
    Values, DesiAdvance,
    ::testing::Values(AdvanceCase{"FiveIsAdvanceRatio", "ADVA\n5\n", 5.0},
                      AdvanceCase{"FivePointZeroOneIsRpm", "ADVA\n5.01\n",
                                  kDesignSpeed / (kDesignRadius * 5.01 * kPi / 30.0)},
                      AdvanceCase{"RpmWordWithThreeIsAdvanceRatio", "RPM\n3\n", 3.0},
                      AdvanceCase{"RpmWordWithRpm", "RPM\n3000\n",
                                  kDesignSpeed / (kDesignRadius * 3000.0 * kPi / 30.0)}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(DesiDesign, BetzLimitMessageAndYesGoesOn) {
  DesiSession t(kInput + "THRU\n-20000\n\ny\n");
  const double tLim =
      -0.5 * kDesignDensity * kPi * kDesignSpeed * kDesignSpeed * kDesignRadius * kDesignRadius;
  EXPECT_TRUE(t.has("*** Disk loading above ultimate Betz limits ***"));
  const int at = t.find(" Limiting windmill thrust = ");
  ASSERT_GE(at, 0);
  std::istringstream in(t.lines[static_cast<size_t>(at)].substr(28));
  double v;
  in >> v;
  EXPECT_NEAR(v, tLim, 1e-3 * std::fabs(tLim));
  EXPECT_GE(t.find(" Limiting windmill power  = "), 0);
  // Yes goes on to the design, which finds no finite rotor so far beyond
  // the limit: it says so and the (empty) rotor stays as it was.
  EXPECT_TRUE(t.has("Design not converged: the iterate is not a finite number"));
  EXPECT_TRUE(t.has("Rotor not changed"));
  EXPECT_EQ(t.s().geometry.tipRadius, 0.0f);
  EXPECT_EQ(t.count("  <cr>  nothing else... go design rotor"), 1);
}

TEST(DesiDesign, PropellerNeverMeetsBetzQuestion) {
  DesiSession t(kInput + "\n");
  EXPECT_FALSE(t.has("*** Disk loading above ultimate Betz limits ***"));
}

struct StallCase {
  const char *name;
  std::string edit;
  bool refused;
};
DRAVIK_PRINT_CASE_NAME(StallCase)

class DesiStall : public ::testing::TestWithParam<StallCase> {};

// CL past either limit at hub or tip goes back to the editor with nothing
// changed; a CL equal to the limit passes.
TEST_P(DesiStall, CheckIsStrict) {
  const StallCase c = GetParam();
  // After a refusal the input ends in the editor.
  DesiSession t(kInput + c.edit + "\n", "", "", false, c.refused);
  EXPECT_EQ(t.has("Design CL is past stall limit(s):"), c.refused);
  if (c.refused) {
    EXPECT_GE(t.find("CLmin = "), 0);
    EXPECT_TRUE(t.has("Try again"));
    EXPECT_EQ(t.count("  <cr>  nothing else... go design rotor"), 2);
    EXPECT_EQ(t.s().geometry.tipRadius, 0.0f);  // the design path changed nothing
    EXPECT_FALSE(t.s().op.converged);
  } else {
    EXPECT_FLOAT_EQ(t.s().geometry.tipRadius, 0.9f);
  }
}

INSTANTIATE_TEST_SUITE_P(Limits, DesiStall,
                         ::testing::Values(StallCase{"HubAboveMax", "HUBC\n1.51\n", true},
                                           StallCase{"TipAboveMax", "TIPC\n1.6\n", true},
                                           StallCase{"HubBelowMin", "HUBC\n-0.6\n", true},
                                           StallCase{"TipBelowMin", "TIPC\n-0.51\n", true},
                                           StallCase{"TipEqualToMax", "TIPC\n1.5\n", false}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(DesiInput, OnlyThrustOrPowerIsTaken) {
  DesiSession t("INPU\n2\n0.9\n0.1\n0.1\n50\n2400\n0.5\n0.6\nTORQ\nthru\n\nPOWE\n40000\n");
  EXPECT_EQ(t.occurrences("THRUST or POWER prescribed?"), 4);
  EXPECT_TRUE(t.s().design.powerPrescribed);
  EXPECT_FALSE(t.s().design.thrustPrescribed);
  EXPECT_FLOAT_EQ(t.s().design.desPower, 40000.0f);
}

// The editor words set their fields; an unknown word is passed over
// silently; THRU and POWE switch what is prescribed.
TEST(DesiEdit, WordsSetTheirFields) {
  DesiSession t(
      kInput +
      "BLAD\n3\nTIPR\n1.1\nHUBR\n0.15\nWAKR\n0.12\nVELO\n60\nXXXX\nTIPC\n0.45\nHUBC\n0.7\n"
      "POWE\n50000\n\n");
  const RotorState &s = t.s();
  EXPECT_EQ(s.geometry.bladeCount, 3);
  EXPECT_FLOAT_EQ(s.design.desTipRadius, 1.1f);
  EXPECT_FLOAT_EQ(s.design.desHubRadius, 0.15f);
  EXPECT_FLOAT_EQ(s.design.desWakeBodyRadius, 0.12f);
  EXPECT_FLOAT_EQ(s.design.desSpeed, 60.0f);
  EXPECT_FLOAT_EQ(s.design.desTipCl, 0.45f);
  EXPECT_FLOAT_EQ(s.design.desHubCl, 0.7f);
  EXPECT_TRUE(s.design.powerPrescribed);
  EXPECT_FALSE(s.design.thrustPrescribed);
  EXPECT_FALSE(t.has("XXXX command not recognized.  Type a \"?\" for list"));
  ASSERT_TRUE(s.op.converged) << t.run.output();
  const double p =
      s.coef.powerCoef * s.fluid.density * std::pow(s.op.flightSpeed, 3.0) * s.geometry.tipRadius * s.geometry.tipRadius;
  EXPECT_NEAR(p, 50000.0, 20.0);
}

// Inputs no rotor can be designed from are refused back to the editor, with
// nothing divided by zero.
TEST(DesiEdit, UnusableInputsAreRefused) {
  DesiSession t(kInput + "HUBR\n1.0\n\nHUBR\n0.1\nHUBC\n-0.3\n\nTIPR\n3.4e38\nHUBC\n0.6\n\n");
  EXPECT_TRUE(t.has("Hub radius must lie between 0 and the tip radius"));
  EXPECT_TRUE(t.has("Design hub and tip CL must be non-zero and of one sign"));
  EXPECT_TRUE(t.has("Tip radius out of range"));
  EXPECT_EQ(t.s().geometry.tipRadius, 0.0f);
  EXPECT_EQ(t.run.status, 0);
}

// A blade count outside 1 to 100 is asked again where it is typed, at INPU
// and at BLAD, and the count before it stays.
TEST(DesiInput, BladeCountOutsideOneToHundredIsAskedAgain) {
  DesiSession t(
      "INPU\n0\n2147483647\n2\n0.9\n0.1\n0.1\n50\n2400\n0.5\n0.6\nTHRU\n800\n"
      "BLAD\n101\n-1\n3\n\n");
  EXPECT_EQ(t.occurrences("Number of blades must be at least 1"), 2);
  EXPECT_EQ(t.occurrences("Number of blades must not exceed 100"), 2);
  EXPECT_EQ(t.occurrences("number of blades       i> "), 6);
  EXPECT_EQ(t.s().geometry.bladeCount, 3);
  EXPECT_TRUE(t.s().op.converged) << t.run.output();
}

// ---- OPTI ----

TEST(DesiOpti, FreshDesignBarelyChanges) {
  DesiSession t(kInput + "\nOPTI\nn\n");
  EXPECT_TRUE(t.has("Thrust will be held fixed"));
  const std::vector<double> d = t.angleChanges();
  ASSERT_EQ(d.size(), 30u) << t.run.output();
  for (double x : d) EXPECT_LE(std::fabs(x), 0.005);
  EXPECT_TRUE(t.s().op.converged);
}

// TWIS adds Delta r/R; OPTI turns it back.
TEST(DesiOpti, TurnsAddedTwistBack) {
  DesiSession t(kInput + "\nTWIS\n3\nOPTI\nn\n");
  const RotorState &s = t.s();
  const std::vector<double> d = t.angleChanges();
  ASSERT_EQ(d.size(), 30u) << t.run.output();
  for (int i = 1; i <= 30; ++i)
    EXPECT_NEAR(d[static_cast<size_t>(i - 1)], -3.0 * s.geometry.stationRadius(i), 0.02) << i;
}

// The fixed-pitch re-solve meets the thrust that OPTI held, whatever the
// last prescribed value was.
TEST(DesiOpti, UnderrelaxedResolveKeepsTheThrust) {
  DesiSession t(kInput + "\nTWIS\n2\nOPTI\ny\n0.5\n");
  const RotorState &s = t.s();
  ASSERT_TRUE(s.op.converged) << t.run.output();
  EXPECT_NEAR(designThrust(s), 800.0, 1.0);
  EXPECT_FLOAT_EQ(s.op.prescribedValue, s.design.desThrustCoef);
  // Half of the turn-back stands: the tip is 1 degree above the design.
  EXPECT_NEAR((s.geometry.bladeAngle(30) - s.design.savedBladeAngle(30)) * 180.0 / kPi, -1.0 * s.geometry.stationRadius(30),
              0.02);
  // The design's report and the re-solved point's.
  EXPECT_EQ(t.occurrences("Free Tip Potential Formulation Solution:"), 2);
}

TEST(DesiOpti, PowerHeldWhenPowerPrescribed) {
  DesiSession t(kInput + "POWE\n40000\n\nTWIS\n-2\nOPTI\ny\n1\n");
  const RotorState &s = t.s();
  EXPECT_TRUE(t.has("Power  will be held fixed"));
  ASSERT_TRUE(s.op.converged) << t.run.output();
  const double p =
      s.coef.powerCoef * s.fluid.density * std::pow(s.op.flightSpeed, 3.0) * s.geometry.tipRadius * s.geometry.tipRadius;
  EXPECT_NEAR(p, 40000.0, 40.0);
}

// A rotor entered with ARBI has no prescribed total: OPTI cannot converge
// and gives the blade angles back, with the operating point they had.
TEST(DesiOpti, FailureRestoresTheBladeAngles) {
  const std::string solved = exampleText("propeller.arbi") + "OPER\nADVA\n0.15\n\n";
  DesiSession base("", solved);
  DesiSession t("OPTI\n", solved);
  EXPECT_TRUE(t.has("Design not converged: neither thrust nor power is prescribed"));
  EXPECT_TRUE(t.has("Blade twist distribution restored"));
  const RotorState &s = t.s();
  for (int i = 1; i <= s.geometry.stationCount; ++i) {
    EXPECT_EQ(s.geometry.bladeAngle(i), base.s().geometry.bladeAngle(i)) << i;
    EXPECT_EQ(s.geometry.bladeAngleRef(i), base.s().geometry.bladeAngleRef(i)) << i;
    EXPECT_EQ(s.solution.gam(i), base.s().solution.gam(i)) << i;
  }
  EXPECT_TRUE(s.op.converged);
  EXPECT_EQ(s.coef.thrustCoef, base.s().coef.thrustCoef);
  EXPECT_LT(t.find("Blade angle changes"), 0);
}

TEST(DesiOpti, WithoutSolutionSaysSo) {
  DesiSession t("OPTI\n", exampleText("propeller.arbi"));
  EXPECT_TRUE(t.has("No operating point calculated yet"));
}

// ---- SCAL and TWIS ----

TEST(DesiGeometry, ScaleAndTwistFollowTheirRules) {
  DesiSession one(kInput + "\nSCAL\n1\n0\n");
  DesiSession two(kInput + "\nSCAL\n0.5\n1\nTWIS\n3\n");
  EXPECT_TRUE(two.has("(Chord)new = (Chord)old * [A + B(r/R)]"));
  for (int i = 1; i <= 30; ++i) {
    const float x = one.s().geometry.stationRadius(i);
    EXPECT_EQ(two.s().geometry.stationRadius(i), x);
    EXPECT_NEAR(two.s().geometry.chord(i), (0.5f + x) * one.s().geometry.chord(i), 1e-6f) << i;
    EXPECT_NEAR((two.s().geometry.bladeAngle(i) - one.s().geometry.bladeAngle(i)) * 180.0 / kPi, 3.0 * x, 1e-4) << i;
    EXPECT_NEAR((two.s().geometry.bladeAngleRef(i) - one.s().geometry.bladeAngleRef(i)) * 180.0 / kPi, 3.0 * x, 1e-4);
  }
}

// SCAL and TWIS change the blade, not its solution: DISP then shows the
// solution of the old blade under the NOT CONVERGED banner, and SAVE refuses
// it. A refused SCAL changes nothing and leaves the solution standing.
struct StaleCase {
  const char *name;
  const char *commands;
  bool stale;
};
DRAVIK_PRINT_CASE_NAME(StaleCase)

class DesiGeometryChange : public ::testing::TestWithParam<StaleCase> {};

TEST_P(DesiGeometryChange, MarksTheSolutionStale) {
  const StaleCase &c = GetParam();
  DesiSession t(kInput + "\n" + c.commands + "DISP\n", "", "SAVE\nx.rst\n");
  ASSERT_EQ(t.occurrences("Free Tip Potential Formulation Solution:"), 2) << t.run.output();
  const bool banner = t.has("                  ********** NOT CONVERGED **********");
  EXPECT_EQ(banner, c.stale);
  EXPECT_EQ(t.s().op.converged, !c.stale);
  EXPECT_EQ(t.dir.exists("x.rst"), !c.stale);
}

INSTANTIATE_TEST_SUITE_P(Commands, DesiGeometryChange,
                         ::testing::Values(StaleCase{"Scal", "SCAL\n1.5\n0\n", true},
                                           StaleCase{"Twis", "TWIS\n2\n", true},
                                           StaleCase{"RefusedScal", "SCAL\n-1\n0\n", false}),
                         [](const auto &info) { return std::string(info.param.name); });

// A design that ends in an iterate that is not a finite number (a windmill
// asked for five times its Betz thrust) leaves the solved example propeller
// as it was: its blade, its operating point, the reports of both.
TEST(DesiDesign, FailedDesignLeavesTheRotorAsItWas) {
  const std::string solved = exampleText("propeller.arbi") + "OPER\nADVA\n0.2\n\n";
  const DesiSession base("", solved, "OPER\nADVA\n0.2\n\nINTE\n0.5\n0\nn\n");
  const DesiSession t(kInput + "THRU\n-20000\n\ny\nDISP\n", solved,
                      "OPER\nADVA\n0.2\n\nINTE\n0.5\n0\nn\n");
  EXPECT_TRUE(t.has("Design not converged: the iterate is not a finite number"));
  const int restored = t.find("Rotor not changed");
  ASSERT_GT(restored, 0);
  // DISP shows the propeller's own solution, converged.
  EXPECT_GT(t.find(std::string(72, '='), 2), restored);
  EXPECT_EQ(t.occurrences("                  ********** NOT CONVERGED **********"), 0);
  const RotorState &s = t.s();
  const RotorState &b = base.s();
  EXPECT_TRUE(s.op.converged);
  EXPECT_EQ(s.geometry.tipRadius, b.geometry.tipRadius);
  EXPECT_EQ(s.geometry.stationCount, b.geometry.stationCount);
  EXPECT_EQ(s.geometry.bladeCountReal, b.geometry.bladeCountReal);
  for (int i = 1; i <= s.geometry.stationCount; ++i) {
    EXPECT_EQ(s.geometry.chord(i), b.geometry.chord(i)) << i;
    EXPECT_EQ(s.geometry.bladeAngle(i), b.geometry.bladeAngle(i)) << i;
  }
  EXPECT_EQ(s.coef.thrustCoef, b.coef.thrustCoef);
  EXPECT_EQ(t.run.output().find("NaN"), std::string::npos);
}

// ---- PLOT ----

TEST(DesiPlot, DrawsTheGeometry) {
  DesiSession t(kInput + "\nPLOT\nA\n", "", "", true);
  EXPECT_FALSE(t.run.h.ctx->plot.calls.empty());
}

// ---- The designed rotor is an ordinary rotor ----

TEST(DesiAfter, OperSaveLoadAndInterpolate) {
  DesiSession t(kInput + "\n", "", "OPER\nADVA\n0.25\n\nSAVE\ndesign.rst\nLOAD\ndesign.rst\n");
  const RotorState &s = t.s();
  EXPECT_TRUE(t.dir.exists("design.rst"));
  EXPECT_NEAR(s.op.advanceRatio, 0.25, 1e-6);
  EXPECT_FLOAT_EQ(s.geometry.tipRadius, 0.9f);
  EXPECT_EQ(s.geometry.bladeCount, 2);
  // Reports of the design, the off-design point and the loaded rotor.
  EXPECT_EQ(t.occurrences("Free Tip Potential Formulation Solution:"), 3);
}

TEST(DesiAfter, LoadedDesignAnalysesLikeTheDesign) {
  // Design, save; then in a fresh program load it and solve at the design
  // advance ratio: the thrust comes back.
  ScratchDir dir;
  const double lam = kDesignSpeed / (kDesignRadius * 2400.0 * kPi / 30.0);
  std::ostringstream adva;
  adva.precision(9);
  adva << lam;
  ProgramRun first("DESI\n" + kInput + "\n\nSAVE\nd.rst\nQUIT\n");
  ASSERT_TRUE(first.s().op.converged);
  ProgramRun second("LOAD\nd.rst\nOPER\nADVA\n" + adva.str() + "\n\nQUIT\n");
  const RotorState &s = second.s();
  ASSERT_TRUE(s.op.converged) << second.output();
  EXPECT_NEAR(designThrust(s), 800.0, 4.0);
}

TEST(DesiAfter, InterpolatesTheDesignedBlade) {
  DesiSession t(kInput + "\n", "", "INTE\n0.5\n0.75\n0\nn\n");
  EXPECT_TRUE(t.has("Enter radius (r/R) for each station (enter 0 to terminate)..."));
  EXPECT_TRUE(t.ended());
}

// ---- The example scripts ----

// ---- Tip sections past the section model's Mach range ----

constexpr const char *kMachWarningPrefix = "Warning: section Mach number above 0.90 at r/R >= ";

// A design whose outer sections pass Mach 0.9 (0.9 m at advance ratio 0.15
// and 50 m/s, 800 N): the inverse lift curve gives every station its angle,
// so no failure line is printed, the report is followed by the warning line
// once, and the designed blade analysed at its design point carries the
// 800 N. The warning follows every report (the re-analysis too), and NOIS
// and BEND, which show no report, do not print it again.
TEST(DesiHighMach, DesignConvergesWarnsOnceAndMeetsItsThrustOnReAnalysis) {
  ScratchDir dir;
  dir.writeFile("propeller.str", testing::readText(testing::examplePath("propeller.str")));
  const std::string design = "INPU\n2\n0.9\n0.1\n0.1\n50\n0.15\n0.5\n0.6\nTHRU\n800\n\n";
  ProgramRun run("DESI\n" + design +
                 "\nNOIS\n0 0 -5\n0.08\n\n\nBEND\nREAD\npropeller.str\nEVAL\n\n" +
                 "OPER\nADVA\n0.15\n\nQUIT\n");
  const SessionResultLines lines{splitLines(run.output())};
  EXPECT_EQ(run.output().find("ALFUNC"), std::string::npos) << run.output();
  EXPECT_EQ(lines.containing("thrust(N)  :    800.00"), 1) << run.output();
  EXPECT_EQ(lines.prefixCount("Free Tip Potential Formulation Solution:"), 2);
  EXPECT_NE(run.output().find("Sound level for each multiple"), std::string::npos);
  // Two reports, two warnings: the innermost station past Mach 0.9.
  const RotorState &s = run.s();
  float inner = 0.0f;
  for (int i = s.geometry.stationCount; i >= 1; --i) {
    double wt = s.geometry.stationRadius(i) / s.op.advanceRatio - s.solution.inducedTan(i);
    double c = 1.0 + s.external.nacelleAxialVel(i);
    double wa = 0.5 * c + 0.5 * std::sqrt(4.0 * wt * s.solution.inducedTan(i) + c * c);
    if (std::sqrt(wt * wt + wa * wa) * s.op.flightSpeed / s.fluid.speedOfSound > 0.9)
      inner = s.geometry.stationRadius(i);
  }
  ASSERT_GT(inner, 0.8f);
  char want[100];
  std::snprintf(want, sizeof want, "%s%4.2f (no drag rise modelled)", kMachWarningPrefix,
                static_cast<double>(inner));
  EXPECT_EQ(lines.containing(kMachWarningPrefix), 2) << run.output();
  EXPECT_EQ(lines.containing(want), 2) << want;
  // The re-analysis carries the design's thrust.
  ASSERT_TRUE(s.op.converged);
  EXPECT_NEAR(designThrust(s), 800.0, 4.0);
}

// A design lift coefficient of clMax at hub and tip passes the editor's
// check, but no angle of attack gives it: the design says so, naming the
// first station, and shows no report.
TEST(DesiDesign, LiftAtTheLimitHasNoAngleAndNoReport) {
  DesiSession t("INPU\n2\n0.9\n0.1\n0.1\n50\n2400\n1.5\n1.5\nTHRU\n800\n\n");
  EXPECT_FALSE(t.s().op.converged);
  EXPECT_TRUE(t.has("Design not converged: no angle of attack at station  1 gives CL =  1.500"))
      << t.run.output();
  EXPECT_EQ(t.occurrences("Free Tip Potential Formulation Solution:"), 0);
  EXPECT_TRUE(t.ended());
}

// The light-aircraft design (tip Mach about 0.72) draws no warning.
TEST(DesiHighMach, ModerateTipSpeedDrawsNoWarning) {
  DesiSession t(kInput + "\n");
  ASSERT_TRUE(t.s().op.converged);
  EXPECT_EQ(t.occurrences(kMachWarningPrefix), 0);
}

struct ExampleCase {
  const char *name;
  std::string script;
  std::string designValue;  // the prescribed total as the design's report prints it
  std::string savedFile;
};
DRAVIK_PRINT_CASE_NAME(ExampleCase)

class DesiExample : public ::testing::TestWithParam<ExampleCase> {};

// Each example designs its rotor to the prescribed total, analyses it at two
// off-design points and saves it.
TEST_P(DesiExample, DesignsAnalysesAndSaves) {
  const ExampleCase c = GetParam();
  ScratchDir dir;
  ProgramRun run(exampleText(c.script));
  const SessionResultLines lines{splitLines(run.output())};
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(lines.containing(c.designValue), 1) << run.output();
  EXPECT_EQ(lines.prefixCount("Free Tip Potential Formulation Solution:"), 3);
  EXPECT_EQ(run.output().find("not converged"), std::string::npos);
  EXPECT_TRUE(dir.exists(c.savedFile));
}

INSTANTIATE_TEST_SUITE_P(
    Scripts, DesiExample,
    ::testing::Values(ExampleCase{"LightAircraftPropeller", "design_propeller.txt",
                                  "thrust(N)  :    800.00", "design_propeller.rst"},
                      ExampleCase{"ThreeBladedWindmill", "design_windmill.txt",
                                  "power(W)  : -15000.00", "design_windmill.rst"}),
    [](const auto &info) { return std::string(info.param.name); });

}  // namespace
}  // namespace dravik
