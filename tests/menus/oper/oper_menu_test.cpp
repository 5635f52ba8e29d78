// The OPER menu in whole-program sessions: the example propeller is entered
// with ARBI, then OPER commands are typed and the printed lines and the final
// rotor state are checked. Values that the report prints are compared with
// what was prescribed (thrust, torque, power, rpm) or with conversions
// worked out here (rpm and advance ratio, degrees and radians).
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "menus/oper/oper.h"
#include "menus/toplevel.h"
#include "support/case_names.h"
#include "support/session.h"

namespace dravik {
namespace {

using testing::exampleText;
using testing::Harness;
using testing::ProgramRun;
using testing::ScratchDir;
using testing::splitLines;

using testing::kPi;

// The example propeller: 2 blades, 50 m/s, tip radius 0.9 m, 30 stations.
constexpr double kSpeed = 50.0;
constexpr double kRadius = 0.9;

std::string propeller() { return exampleText("propeller.arbi"); }

// A session: the example propeller (unless `rotor` is false), `before` at
// the top level, then OPER with `commands`, back to the top level and QUIT.
struct OperSession : testing::PrintedLines {
  ScratchDir dir;
  ProgramRun run;
  OperSession(const std::string &commands, bool rotor = true, const std::string &before = "")
      : run((rotor ? propeller() : std::string()) + before + "OPER\n" + commands + "\n\nQUIT\n") {
    lines = splitLines(run.output());
  }
  const RotorState &s() const { return run.s(); }
  const Context &ctx() const { return run.ctx(); }
  // Number printed after `label` in the k-th report, in a field of `width`.
  double value(const std::string &label, int width, int k = 0) const {
    for (const auto &l : lines) {
      const size_t p = l.find(label);
      if (p == std::string::npos) continue;
      if (p >= 5 && l.compare(p - 5, 5, "Wake ") == 0) continue;  // not the wake line
      if (k-- > 0) continue;
      return std::stod(l.substr(p + label.size(), static_cast<size_t>(width)));
    }
    ADD_FAILURE() << "no line with " << label;
    return std::nan("");
  }
  bool ended() const { return run.status == 0 && lines.back() == "Stop - Program terminated."; }
};

const std::string kRule(72, '=');

// ---- Menu text and the command loop ----

TEST(OperMenu, QuestionMarkListsTheCommands) {
  OperSession t("?", false);
  const std::vector<std::string> want = {
      "",
      "  <cr>  Return to TOP LEVEL",
      "  FORM  Toggle between Graded Mom. and Potential Form.",
      "  WAKE  Toggle between rigid and self-deforming wake",
      "  TERS  Toggle between terse and verbose output",
      "  HARD  Hardcopy plot file enable/disable toggle",
      "  SIZE  Reset plot size",
      "  DISP  Display current operating state",
      "  XPAX  Set or change pitch axis x/c",
      "  NAME  Set or change case name",
      "  WRIT  Write current operating point to disk file",
      "  SENS  Derivatives of thrust and power (adjoint)",
      "  PLOT  Plot various rotor parameters",
      "  VELO  Set or change flight speed",
      "  ANGL  Change blade angle",
      "  ADVA  Prescribe advance ratio",
      "  RPM   Prescribe rpm",
      "  THRU  Prescribe thrust",
      "  TORQ  Prescribe torque",
      "  POWE  Prescribe power",
      "  CLRC  Clear case accumulator",
      "  ADDC  Add point to case accumulator",
      "  CASE  Select previously defined case",
      "",
      "",
      ".OPER  c> ",
  };
  const int first = t.find(".OPER  c> ") + 1;
  ASSERT_GT(first, 0);
  const std::vector<std::string> got(t.lines.begin() + first,
                                     t.lines.begin() + first + static_cast<int>(want.size()));
  EXPECT_EQ(got, want);
}

TEST(OperMenu, UnknownWordsAreReportedAndCaseMatters) {
  OperSession t("XYZ\nadva\n?\n", false);
  EXPECT_TRUE(t.has("XYZ  command not recognized.  Type a \"?\" for list"));
  EXPECT_TRUE(t.has("adva command not recognized.  Type a \"?\" for list"));
  EXPECT_TRUE(t.ended());
  // The top level prints no line of its own for OPER.
  EXPECT_FALSE(t.has("OPER command not recognized.  Type a \"?\" for list"));
}

TEST(OperMenu, OnlyTheFirstFourLettersCount) {
  OperSession t("ADVANCE\n0.2");
  EXPECT_DOUBLE_EQ(t.value("adv. ratio:", 10), 0.2);
}

TEST(OperMenu, ReturnsAfter12345Words) {
  std::string input;
  for (int k = 0; k < 12345; ++k) input += "XXXX\n";
  input += "TERS\n";
  Harness h(input);
  SETDEFS(*h.ctx);
  OPERMENU(*h.ctx);  // returns by itself; TERS is left unread
  EXPECT_FALSE(h.ctx->session.terseOutput);
  const auto lines = splitLines(h.output());
  int n = 0;
  for (const auto &l : lines) n += l == "XXXX command not recognized.  Type a \"?\" for list";
  EXPECT_EQ(n, 12345);
  std::string rest;
  std::getline(h.in, rest);
  EXPECT_EQ(rest, "TERS");
}

struct ToggleCase {
  const char *word;
  const char *first;   // message of the first toggle from the start-up values
  const char *second;  // and of the second
};
[[maybe_unused]] inline void PrintTo(const ToggleCase &c, std::ostream *os) { *os << c.word; }

class OperToggle : public ::testing::TestWithParam<ToggleCase> {};

TEST_P(OperToggle, PrintsTheNewSettingEachTime) {
  const ToggleCase &c = GetParam();
  OperSession t(std::string(c.word) + "\n" + c.word + "\n" + c.word, false);
  const int a = t.find(c.first);
  const int b = t.find(c.second);
  ASSERT_GE(a, 0);
  ASSERT_GT(b, a);
  EXPECT_GT(t.find(c.first, 1), b);
}

INSTANTIATE_TEST_SUITE_P(
    Words, OperToggle,
    ::testing::Values(ToggleCase{"FORM", "Graded Momentum Formulation selected",
                                 "Potential Formulation selected"},
                      ToggleCase{"WAKE", "Rigid wake selected", "Self-deforming wake selected"},
                      ToggleCase{"TERS", "Terse output selected", "Verbose output selected"},
                      ToggleCase{"HARD", "Hardcopy output enabled", "Hardcopy output disabled"}));

TEST(OperMenu, TogglesChangeTheState) {
  OperSession t("FORM\nWAKE\nTERS\nHARD", false);
  EXPECT_TRUE(t.s().op.gradedMomentum);
  EXPECT_FALSE(t.s().op.freeWake);
  EXPECT_TRUE(t.ctx().session.terseOutput);
  EXPECT_TRUE(t.ctx().plotSettings.hardcopyState);
}

TEST(OperMenu, NameXpaxAndSize) {
  OperSession t("NAME\nTest prop A\nXPAX\n0.25\nSIZE\n5.5", false);
  EXPECT_EQ(t.s().report.caseName.trimmed(), "Test prop A");
  EXPECT_FLOAT_EQ(t.s().geometry.pitchAxis, 0.25f);
  EXPECT_FLOAT_EQ(t.ctx().plotSettings.plotSize, 5.5f);
  const int k = t.find("Current plot size =");
  ASSERT_GT(k, 0);
  EXPECT_EQ(t.lines[static_cast<size_t>(k)], "Current plot size = 0.000000");
  EXPECT_EQ(t.lines[static_cast<size_t>(k) - 1], "");
}

// ---- Flight condition ----

TEST(OperMenu, VeloSetsTheSpeedAndMarksTheSolutionStale) {
  OperSession t("ADVA\n0.2\nVELO\n40\nDISP");
  EXPECT_FLOAT_EQ(t.s().op.flightSpeed, 40.0f);
  EXPECT_FALSE(t.s().op.converged);
  // The old solution is shown again, marked, with the new speed.
  EXPECT_TRUE(t.has(std::string(18, ' ') + "********** NOT CONVERGED **********"));
  EXPECT_DOUBLE_EQ(t.value("speed(m/s) :", 8, 1), 40.0);
}

TEST(OperMenu, VeloRefusesSpeedsThatAreNotPositive) {
  OperSession t("VELO\n0\nVELO\n-5\nVELO\nfast\n45");
  EXPECT_EQ(t.count("Flight speed must be positive"), 2);
  EXPECT_EQ(t.count("flight speed (m/s)  r> "), 4);  // the letters are asked again
  EXPECT_FLOAT_EQ(t.s().op.flightSpeed, 45.0f);
}

TEST(OperMenu, AnglAddsToEveryBladeAngle) {
  OperSession plain("");
  OperSession t("ANGL\n2.5");
  const RotorState &a = plain.s();
  const RotorState &b = t.s();
  const float d = 2.5f * dravik::kPi / 180.0f;
  for (int i = 1; i <= b.geometry.stationCount; ++i) {
    EXPECT_FLOAT_EQ(b.geometry.bladeAngle(i), a.geometry.bladeAngle(i) + d) << i;
    EXPECT_FLOAT_EQ(b.geometry.bladeAngleRef(i), a.geometry.bladeAngleRef(i) + d) << i;
  }
  EXPECT_FALSE(b.op.converged);
}

// ---- Prescribed advance ratio and rpm (need the operating-point driver) ----

TEST(OperMenu, AdvaSolvesAndShowsEachAdvanceRatio) {
  OperSession t("ADVA\n0.15\nADVA\n0.2\nADVA\n0.25");
  ASSERT_EQ(t.occurrences("Free Tip Potential Formulation Solution:"), 3);
  const double lam[3] = {0.15, 0.2, 0.25};
  for (int k = 0; k < 3; ++k) {
    EXPECT_DOUBLE_EQ(t.value("adv. ratio:", 10, k), lam[k]);
    const double rpm = kSpeed / (kRadius * lam[k]) * 30.0 / kPi;
    EXPECT_NEAR(t.value("rpm       :", 10, k), rpm, 0.006);
    EXPECT_NEAR(t.value("J:", 10, k), lam[k] * kPi, 0.00006);
  }
  EXPECT_TRUE(t.s().op.converged);
  EXPECT_FALSE(t.has(std::string(18, ' ') + "********** NOT CONVERGED **********"));
  // Thrust falls as the advance ratio rises at fixed pitch.
  EXPECT_GT(t.value("thrust(N)  :", 10, 0), t.value("thrust(N)  :", 10, 1));
  EXPECT_GT(t.value("thrust(N)  :", 10, 1), t.value("thrust(N)  :", 10, 2));
}

TEST(OperMenu, FormulationSwitchShowsInTheNextTitle) {
  OperSession t("FORM\nADVA\n0.2");
  EXPECT_EQ(t.find("Free Tip Potential Formulation Solution:"), -1);
  EXPECT_GE(t.find("Free Tip Graded Mom. Formulation Solution:"), 0);
}

TEST(OperMenu, TerseReportEndsAtTheCoefficientLine) {
  OperSession t("TERS\nADVA\n0.2");
  const int k = t.find("Ct:");
  ASSERT_GT(k, 0);
  EXPECT_EQ(t.lines[static_cast<size_t>(k) + 1], ".OPER  c> ");
}

TEST(OperMenu, AdvaRefusesNonPositiveValuesAndAsksAgainAfterLetters) {
  OperSession t("ADVA\n0\nADVA\n-0.2\nADVA\nabc\n0.2");
  EXPECT_EQ(t.count("Advance ratio must be positive"), 2);
  EXPECT_EQ(t.count("advance ratio       r> "), 4);
  EXPECT_EQ(t.occurrences("Free Tip Potential Formulation Solution:"), 1);
  EXPECT_FLOAT_EQ(t.s().op.advanceRatio, 0.2f);
}

TEST(OperMenu, RpmSetsTheAdvanceRatio) {
  OperSession t("RPM\n2000");
  EXPECT_NEAR(t.value("rpm       :", 10), 2000.0, 0.006);
  EXPECT_NEAR(t.value("adv. ratio:", 10), kSpeed / (kRadius * kPi * 2000.0 / 30.0), 0.00006);
}

TEST(OperMenu, RpmSlashWithoutAnyRpmIsRefused) {
  OperSession t("RPM\n/");
  EXPECT_TRUE(t.has("rpm must be positive"));
  EXPECT_EQ(t.find("Free Tip"), -1);
}

TEST(OperMenu, RpmSlashReusesTheRpmOfTheLastAdva) {
  OperSession t("ADVA\n0.2\nVELO\n40\nRPM\n/");
  const double rpm = kSpeed / (kRadius * 0.2) * 30.0 / kPi;
  EXPECT_NEAR(t.value("rpm       :", 10, 1), rpm, 0.006);
  EXPECT_NEAR(t.s().op.advanceRatio, 40.0 / (kRadius * kPi * rpm / 30.0), 2e-6);
}

TEST(OperMenu, RpmSlashReusesTheRpmTypedForADifferentRpm) {
  OperSession t("ADVA\n0.2\nTHRU\n400\nD\n2400\nVELO\n40\nRPM\n/");
  EXPECT_NEAR(t.value("rpm       :", 10, 2), 2400.0, 0.006);
  EXPECT_NEAR(t.s().op.advanceRatio, 40.0 / (kRadius * kPi * 2400.0 / 30.0), 2e-6);
}

// ---- Prescribed thrust, torque and power ----

struct LoadCase {
  const char *word;
  double value;
  const char *answer;  // P, R or "D\n<rpm>"
  const char *label;   // report item that must show the value
  int width;
};
[[maybe_unused]] inline void PrintTo(const LoadCase &c, std::ostream *os) { *os << c.word; }

class OperLoadCommand : public ::testing::TestWithParam<LoadCase> {};

TEST_P(OperLoadCommand, ReportMeetsThePrescribedValue) {
  const LoadCase &c = GetParam();
  std::ostringstream cmd;
  cmd << "ADVA\n0.2\n" << c.word << "\n" << c.value << "\n" << c.answer;
  OperSession t(cmd.str());
  ASSERT_EQ(t.occurrences("Free Tip Potential Formulation Solution:"), 2) << t.run.output();
  // Four significant digits of the prescribed value.
  const double got = t.value(c.label, c.width, 1);
  EXPECT_NEAR(got, c.value, 0.5e-3 * std::fabs(c.value)) << c.word << " " << c.answer;

  // The rpm before the solve, from the advance ratio 0.2.
  const double rpm0 = kSpeed / (kRadius * 0.2) * 30.0 / kPi;
  const int k = t.find("Current rpm:");
  ASSERT_GT(k, 0);
  EXPECT_EQ(t.lines[static_cast<size_t>(k) - 1], "");
  EXPECT_NEAR(std::stod(t.lines[static_cast<size_t>(k)].substr(12)), rpm0, 0.006);

  const char a = c.answer[0];
  const double lam = t.value("adv. ratio:", 10, 1);
  if (a == 'P') {
    EXPECT_EQ(t.find("Blade angle changed"), -1);
    EXPECT_NEAR(t.s().op.bladeAngleChange, 0.0, 1e-7);
  } else {
    EXPECT_GE(t.find("Blade angle changed"), 0);
    const double wantLam = a == 'R' ? 0.2 : kSpeed / (kRadius * kPi * 2000.0 / 30.0);
    EXPECT_NEAR(lam, wantLam, 0.00006);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, OperLoadCommand,
                         ::testing::Values(LoadCase{"THRU", 500.0, "R", "thrust(N)  :", 10},
                                           LoadCase{"THRU", 300.0, "P", "thrust(N)  :", 10},
                                           LoadCase{"THRU", 450.0, "D\n2000", "thrust(N)  :", 10},
                                           LoadCase{"TORQ", 150.0, "P", "torque(N-m):", 10},
                                           LoadCase{"TORQ", 120.0, "R", "torque(N-m):", 10},
                                           LoadCase{"POWE", 30000.0, "D\n2000", "power(W)  :", 10},
                                           LoadCase{"POWE", 20000.0, "P", "power(W)  :", 10},
                                           LoadCase{"POWE", 25000.0, "R", "power(W)  :", 10}));

TEST(OperMenu, SlashAtTheLoadPromptHoldsTheValueShown) {
  // After VELO the stale solution is shown at the new speed; a slash at the
  // thrust prompt prescribes the thrust that display shows.
  OperSession t("ADVA\n0.2\nVELO\n45\nDISP\nTHRU\n/\nP");
  EXPECT_TRUE(t.has(std::string(18, ' ') + "********** NOT CONVERGED **********"));
  const double shown = t.value("thrust(N)  :", 10, 1);
  EXPECT_NEAR(t.value("thrust(N)  :", 10, 2), shown, 0.011);
  EXPECT_DOUBLE_EQ(t.value("speed(m/s) :", 8, 2), 45.0);
  EXPECT_NEAR(shown, t.value("thrust(N)  :", 10, 0) * 45.0 * 45.0 / (50.0 * 50.0), 0.02);
}

TEST(OperMenu, ThrustBladeAngleLineIsTheTipAngleChange) {
  OperSession before("ADVA\n0.2");
  OperSession t("ADVA\n0.2\nTHRU\n500\nR");
  const int n = t.s().geometry.stationCount;
  const double change = (t.s().geometry.bladeAngle(n) - before.s().geometry.bladeAngle(n)) * 180.0 / kPi;
  const int k = t.find("Blade angle changed");
  ASSERT_GT(k, 0);
  char want[64];
  std::snprintf(want, sizeof want, "Blade angle changed%7.3f degrees", change);
  EXPECT_EQ(t.lines[static_cast<size_t>(k)], want);
  EXPECT_EQ(t.lines[static_cast<size_t>(k) + 1], "");
  EXPECT_GT(std::fabs(change), 0.01);
}

TEST(OperMenu, PowerBladeAngleLineIsTheSolvedChange) {
  OperSession t("ADVA\n0.2\nPOWE\n25000\nR");
  char want[64];
  std::snprintf(want, sizeof want, "Blade angle changed%7.3f degrees",
                t.s().op.bladeAngleChange * 180.0 / kPi);
  EXPECT_TRUE(t.has(want));
}

TEST(OperMenu, OtherAnswersToThePitchQuestionAreAskedAgain) {
  OperSession t("ADVA\n0.2\nTHRU\n400\nX\np\nPP\n\nP");
  EXPECT_EQ(t.count("fix pitch / fix rpm / fix different rpm ( P/R/D )?  c> "), 5);
  EXPECT_EQ(t.occurrences("Free Tip Potential Formulation Solution:"), 2);
  EXPECT_NEAR(t.value("thrust(N)  :", 10, 1), 400.0, 0.2);
}

TEST(OperMenu, LettersAtTheLoadPromptAreAskedAgain) {
  OperSession t("ADVA\n0.2\nPOWE\nlots\n20000\nP");
  EXPECT_EQ(t.count("Power (W)           r> "), 2);
  EXPECT_NEAR(t.value("power(W)  :", 10, 1), 20000.0, 10.0);
}

TEST(OperMenu, DifferentRpmRefusesNonPositiveRpm) {
  OperSession t("ADVA\n0.2\nTHRU\n400\nD\n0\n-100\n2000");
  EXPECT_EQ(t.count("rpm must be positive"), 2);
  EXPECT_NEAR(t.value("rpm       :", 10, 1), 2000.0, 0.006);
}

// A load the fixed-pitch solve cannot meet ends in a failed solve (an iterate
// that leaves the physical range, a singular Newton matrix or an iterate that
// is not finite); the advance ratio is put
// back, so the next command starts from the last good rpm instead of the
// failed iterate's.
struct UnreachableCase {
  const char *word;
  const char *value;
  const char *failure;
};
[[maybe_unused]] inline void PrintTo(const UnreachableCase &c, std::ostream *os) { *os << c.word; }

class UnreachableLoad : public ::testing::TestWithParam<UnreachableCase> {};

TEST_P(UnreachableLoad, FixedPitchKeepsTheAdvanceRatio) {
  const UnreachableCase &c = GetParam();
  OperSession t(std::string("ADVA\n0.16\n") + c.word + "\n" + c.value + "\nP\nADDC\nTHRU\n/\nP");
  ASSERT_TRUE(t.has(c.failure)) << t.run.output();
  EXPECT_TRUE(t.has("Advance ratio restored"));
  // Both "Current rpm" lines show the rpm of advance ratio 0.16.
  const double rpm = kSpeed / (kRadius * 0.16) * 30.0 / kPi;
  for (int k = 0; k < 2; ++k) {
    const int i = t.find("Current rpm:", k);
    ASSERT_GT(i, 0);
    EXPECT_NEAR(std::stod(t.lines[static_cast<size_t>(i)].substr(12)), rpm, 0.006) << k;
  }
  EXPECT_EQ(t.s().cases.caseCount, 1);
  EXPECT_FLOAT_EQ(t.s().cases.caseAdvRatio(1), 0.16f);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UnreachableLoad,
    ::testing::Values(UnreachableCase{"THRU", "1e6",
                                      "Iterate not finite or not physical: no solution"},
                      UnreachableCase{"TORQ", "1e6", "OPSOLVE: Singular Newton matrix"},
                      UnreachableCase{"POWE", "1e9", "OPSOLVE: Iterate is not a finite number"}));

// Loads the example propeller cannot meet from advance ratio 0.2: each
// solve runs out of iterations in both passes with a finite last iterate.
// That is no result: no report and no "Blade angle changed" line, the blade
// angles and the advance ratio as before, DISP shows the last iterate under
// the NOT CONVERGED banner, ADDC stores the point as it was, SAVE refuses,
// and the next ADVA 0.2 solves the blade as it was.
struct LoadLimitCase {
  const char *name;
  const char *command;  // word, value and P or R
};
DRAVIK_PRINT_CASE_NAME(LoadLimitCase)

class LoadAtIterationLimit : public ::testing::TestWithParam<LoadLimitCase> {};

TEST_P(LoadAtIterationLimit, IsNoResult) {
  const OperSession base("ADVA\n0.2");
  const OperSession t(std::string("ADVA\n0.2\n") + GetParam().command +
                      "DISP\nADDC\n\nSAVE\nOPER\nADVA\n0.2");
  const int limit = t.find("Graded Mom. iteration limit exceeded");
  ASSERT_GT(limit, 0) << t.run.output();
  const int potLimit = t.find("Pot. iteration limit exceeded");
  ASSERT_GT(potLimit, limit);
  EXPECT_EQ(t.lines[static_cast<size_t>(potLimit) - 1], "");
  const bool fixedPitch = std::string(GetParam().command).find("\nP\n") != std::string::npos;
  EXPECT_EQ(t.lines[static_cast<size_t>(potLimit) + 1],
            fixedPitch ? "Advance ratio restored" : "Blade angles restored");
  EXPECT_EQ(t.occurrences("Blade angle changed"), 0);
  // Reports: the first ADVA, DISP under the banner, the last ADVA.
  EXPECT_EQ(t.count(kRule), 6);
  const int banner = t.find("                  ********** NOT CONVERGED **********");
  ASSERT_GT(banner, potLimit);
  EXPECT_LT(banner, t.find(kRule, 3));
  EXPECT_EQ(t.count("*** Converged operating solution does not exist ***"), 1);
  // The point as it was before the command.
  const RotorState &s = t.s();
  ASSERT_EQ(s.cases.caseCount, 1);
  EXPECT_EQ(s.cases.caseAdvRatio(1), base.s().op.advanceRatio);
  EXPECT_EQ(s.cases.caseTipAngle(1), base.s().geometry.bladeAngle(s.geometry.stationCount));
  for (int i = 1; i <= s.geometry.stationCount; ++i) {
    EXPECT_EQ(s.geometry.bladeAngle(i), base.s().geometry.bladeAngle(i)) << i;
    EXPECT_EQ(s.geometry.bladeAngleRef(i), base.s().geometry.bladeAngleRef(i)) << i;
  }
  EXPECT_TRUE(s.op.converged);
  EXPECT_NEAR(s.coef.thrustCoef, base.s().coef.thrustCoef, 1e-5f * std::fabs(base.s().coef.thrustCoef));
}

INSTANTIATE_TEST_SUITE_P(Loads, LoadAtIterationLimit,
                         ::testing::Values(LoadLimitCase{"ThrustFixedRpm", "THRU\n1000000\nR\n"},
                                           LoadLimitCase{"ThrustFixedPitch", "THRU\n-1000\nP\n"},
                                           LoadLimitCase{"TorqueFixedRpm", "TORQ\n-2000\nR\n"},
                                           LoadLimitCase{"TorqueFixedPitch", "TORQ\n3000\nP\n"},
                                           LoadLimitCase{"PowerFixedRpm", "POWE\n2000000\nR\n"},
                                           LoadLimitCase{"PowerFixedPitch", "POWE\n-20000\nP\n"}),
                         [](const auto &info) { return std::string(info.param.name); });

// With the Graded Momentum formulation alone, the example propeller runs out
// of iterations at advance ratio 0.5 (rpm 1061.03 at 50 m/s): ADVA, RPM and
// CASE of that point print the limit and no report.
struct AdvanceLimitCase {
  const char *name;
  const char *commands;
};
DRAVIK_PRINT_CASE_NAME(AdvanceLimitCase)

class AdvanceAtIterationLimit : public ::testing::TestWithParam<AdvanceLimitCase> {};

TEST_P(AdvanceAtIterationLimit, PrintsTheLimitAndNoReport) {
  const OperSession t(std::string("ADVA\n0.5\nADDC\nFORM\nADVA\n0.2\n") + GetParam().commands +
                      "DISP");
  // The first ADVA 0.5, with the Potential pass, converges after a Graded
  // Momentum pass that ran out of iterations: that point stands.
  ASSERT_GT(t.find(kRule, 1), t.find("Graded Mom. iteration limit exceeded"));
  const int limit = t.find("Graded Mom. iteration limit exceeded", 1);
  ASSERT_GT(limit, t.find(kRule, 3)) << t.run.output();
  // Nothing after the limit but DISP's report, under the banner.
  EXPECT_EQ(t.count(kRule), 6);
  EXPECT_GT(t.find(kRule, 4), limit);
  EXPECT_EQ(t.count("                  ********** NOT CONVERGED **********"), 1);
  EXPECT_FALSE(t.s().op.converged);
}

INSTANTIATE_TEST_SUITE_P(Commands, AdvanceAtIterationLimit,
                         ::testing::Values(AdvanceLimitCase{"Adva", "ADVA\n0.5\n"},
                                           AdvanceLimitCase{"Rpm", "RPM\n1061.03\n"},
                                           AdvanceLimitCase{"Case", "CASE\n1\n"}),
                         [](const auto &info) { return std::string(info.param.name); });

// ---- Commands before a rotor or a solution exists ----

class NoRotor : public ::testing::TestWithParam<const char *> {};

TEST_P(NoRotor, SaysSoAndReturnsToTheMenu) {
  OperSession t(std::string(GetParam()) + "\nTERS", false);
  EXPECT_EQ(t.count("Must define rotor geometry first"), 1);
  EXPECT_EQ(t.find(kRule), -1);  // no report
  EXPECT_FALSE(t.dir.exists("out.txt"));
  EXPECT_TRUE(t.ctx().session.terseOutput);  // the menu carried on with the next command
  EXPECT_EQ(t.s().cases.caseCount, 0);
  EXPECT_FALSE(t.ctx().plotSettings.plotOpen);
  EXPECT_TRUE(t.ended());
}

INSTANTIATE_TEST_SUITE_P(Commands, NoRotor,
                         ::testing::Values("ADVA", "RPM ", "THRU", "TORQ", "POWE", "DISP", "WRIT",
                                           "PLOT", "ADDC"));

// Fluid properties typed by hand that no operating point can be formed
// with are refused at their prompt and asked again; the next word is a
// command again and the solution stands.
struct FluidCase {
  const char *command;  // top-level command, its refused value and a good one
  const char *message;
};
[[maybe_unused]] inline void PrintTo(const FluidCase &c, std::ostream *os) { *os << c.command; }

class UnusableFluid : public ::testing::TestWithParam<FluidCase> {};

TEST_P(UnusableFluid, IsRefusedWhereItIsTyped) {
  OperSession t(std::string("ADVA\n0.2\n\n") + GetParam().command + "\nOPER\nADVA\n0.2\nTERS");
  EXPECT_EQ(t.count(GetParam().message), 1);
  EXPECT_EQ(t.occurrences("Free Tip Potential Formulation Solution:"), 2);
  EXPECT_TRUE(t.ctx().session.terseOutput);  // the next word was a command
  EXPECT_TRUE(t.ended());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UnusableFluid,
    ::testing::Values(FluidCase{"DENS\n0\n1.2", "Fluid density must be positive"},
                      FluidCase{"DENS\n-1.2\n1.2", "Fluid density must be positive"},
                      FluidCase{"VSOU\n0\n340", "Speed of sound must be positive"},
                      FluidCase{"VSOU\n-340\n340", "Speed of sound must be positive"},
                      FluidCase{"VISC\n0\n1.8e-5", "Fluid viscosity must be positive"}));

TEST(OperMenu, NoSolutionYetForDispWritAndTheDistributionPlot) {
  OperSession t("DISP\nWRIT\nPLOT\n2");
  EXPECT_EQ(t.count("No operating point calculated yet"), 3);
  EXPECT_EQ(t.find(kRule), -1);
  EXPECT_FALSE(t.dir.exists("out.txt"));
}

// ---- Display and report file ----

TEST(OperMenu, DispRepeatsTheLastReport) {
  OperSession t("ADVA\n0.2\nDISP");
  const int a = t.find("thrust(N)  :", 0);
  const int b = t.find("thrust(N)  :", 1);
  ASSERT_GT(b, a);
  for (int k = -3; k < 22; ++k)
    EXPECT_EQ(t.lines[static_cast<size_t>(a + k)], t.lines[static_cast<size_t>(b + k)]) << k;
}

TEST(OperMenu, WritWritesTheReportWithEveryStation) {
  OperSession t("ADVA\n0.2\nWRIT\nout.txt");
  EXPECT_TRUE(t.has("New disk file created."));
  ASSERT_TRUE(t.dir.exists("out.txt"));
  const auto file = splitLines(t.dir.readFile("out.txt"));
  ASSERT_GT(file.size(), 20u);
  EXPECT_EQ(file[0], "");
  EXPECT_EQ(file[1], " " + kRule);
  EXPECT_EQ(file.back(), " ");
  // Every console line of the summary appears in the file behind its blank.
  const int a = t.find("Free Tip Potential");
  for (int k = 0; k < 13; ++k) {
    const std::string &shown = t.lines[static_cast<size_t>(a + k)];
    EXPECT_EQ(file[2 + static_cast<size_t>(k)], shown.empty() ? shown : " " + shown);
  }
  // Thirty station rows in the file; on the console every third.
  int rows = 0;
  for (int i = 1; i <= 30; ++i) {
    char head[8];
    std::snprintf(head, sizeof head, " %2d 0.", i);
    for (const auto &l : file) rows += l.compare(0, 6, head) == 0;
  }
  EXPECT_EQ(rows, 30);
  EXPECT_EQ(t.find(" 2 0."), -1);
  EXPECT_GE(t.find(" 4 0."), 0);
}

TEST(OperMenu, WritSaysSoWhenTheFileCannotBeWritten) {
  OperSession t("ADVA\n0.2\nWRIT\n/dev/full");
  EXPECT_TRUE(t.has("Error writing file /dev/full"));
}

// ---- Case accumulator ----

TEST(OperMenu, AddcStoresTheOperatingPointAndCaseListShowsIt) {
  OperSession t("ADVA\n0.2\nADDC\nVELO\n40\nADVA\n0.15\nADDC\nCASE\n0");
  ASSERT_EQ(t.s().cases.caseCount, 2);
  const int n = t.s().geometry.stationCount;
  EXPECT_FLOAT_EQ(t.s().cases.caseAdvRatio(1), 0.2f);
  EXPECT_FLOAT_EQ(t.s().cases.caseSpeed(1), 50.0f);
  EXPECT_FLOAT_EQ(t.s().cases.caseAdvRatio(2), 0.15f);
  EXPECT_FLOAT_EQ(t.s().cases.caseSpeed(2), 40.0f);
  EXPECT_FLOAT_EQ(t.s().cases.caseTipAngle(2), t.s().geometry.bladeAngle(n));
  EXPECT_FLOAT_EQ(t.s().cases.caseAltitude(2), 0.0f);
  const int k = t.find("  n    V/wR     Btip      V       h ");
  ASSERT_GT(k, 0);
  EXPECT_EQ(t.lines[static_cast<size_t>(k) - 1], "");
  EXPECT_EQ(t.lines[static_cast<size_t>(k) + 1], " --   ------   -----   ------   ----");
  char row[64];
  std::snprintf(row, sizeof row, "%3d%9.4f%8.2f%9.2f%7.1f", 2, 0.15,
                t.s().geometry.bladeAngle(n) * 180.0 / kPi, 40.0, 0.0);
  EXPECT_EQ(t.lines[static_cast<size_t>(k) + 3], row);
}

TEST(OperMenu, AddcAsksForAnAltitudeWhenTheFluidWasSetByHand) {
  OperSession t("ADDC\n3", true, "DENS\n1.1\n");
  EXPECT_EQ(t.count("Enter altitude (km) for this case  r> "), 1);
  EXPECT_FLOAT_EQ(t.s().cases.caseAltitude(1), 3.0f);
  EXPECT_FLOAT_EQ(t.s().fluid.altitudeKm, 3.0f);  // kept as the current altitude too
  EXPECT_FLOAT_EQ(t.s().fluid.density, 1.1f);     // the fluid itself is not changed
}

TEST(OperMenu, AddcOnAFullListSaysSoAndKeepsTheList) {
  std::string cmds;
  for (int k = 0; k < 50; ++k) cmds += "ADDC\n";
  cmds += "VELO\n40\nADDC";
  OperSession t(cmds);
  EXPECT_EQ(t.s().cases.caseCount, 50);
  EXPECT_EQ(t.count("Case arrays too small.  Increase ICASX."), 1);
  EXPECT_FLOAT_EQ(t.s().cases.caseSpeed(50), 50.0f);
}

TEST(OperMenu, CaseWithNoCasesSaysSo) {
  OperSession t("ADVA\n0.2\nADDC\nCLRC\nCASE");
  EXPECT_EQ(t.s().cases.caseCount, 0);
  const int k = t.find("No cases saved");
  ASSERT_GT(k, 0);
  EXPECT_EQ(t.lines[static_cast<size_t>(k) - 1], "");
}

TEST(OperMenu, CaseNumberOutOfRangeListsAgain) {
  OperSession t("ADVA\n0.2\nADDC\nCASE\n7\n2\n0");
  EXPECT_EQ(t.count("Select case number (0 to cancel)  i> "), 3);
  EXPECT_EQ(t.count("  n    V/wR     Btip      V       h "), 3);
  EXPECT_EQ(t.occurrences("Free Tip Potential Formulation Solution:"), 1);  // cancelled
}

TEST(OperMenu, CaseRestoresFlightConditionFluidAndTipAngle) {
  OperSession before("ADVA\n0.2");
  OperSession t("ADVA\n0.2\nADDC\nANGL\n3\nADVA\n0.15\nVELO\n40\nCASE\n1", true, "ATMO\n2\n");
  const RotorState &a = before.s();
  const RotorState &b = t.s();
  const int n = b.geometry.stationCount;
  EXPECT_FLOAT_EQ(b.op.advanceRatio, 0.2f);
  EXPECT_FLOAT_EQ(b.op.flightSpeed, 50.0f);
  EXPECT_FLOAT_EQ(b.fluid.altitudeKm, 2.0f);
  EXPECT_FLOAT_EQ(b.fluid.density, 1.007f);  // standard atmosphere at 2 km
  EXPECT_FLOAT_EQ(b.fluid.speedOfSound, 332.0f);
  EXPECT_NEAR(b.geometry.bladeAngle(n), a.geometry.bladeAngle(n), 2e-6);
  EXPECT_NEAR(b.geometry.bladeAngle(1), a.geometry.bladeAngle(1), 2e-6);
  EXPECT_NEAR(b.geometry.bladeAngleRef(1), a.geometry.bladeAngleRef(1), 2e-6);
  EXPECT_TRUE(b.op.converged);
  EXPECT_EQ(t.occurrences("Free Tip Potential Formulation Solution:"), 3);
  EXPECT_DOUBLE_EQ(t.value("rho(kg/m3) :", 10, 2), 1.007);
}

// ---- Plot menu ----

TEST(OperMenu, PlotChoiceOutOfRangeIsAskedAgainAndZeroCancels) {
  OperSession t("SIZE\n5\nPLOT\n7\n-1\nabc\n0");
  EXPECT_EQ(t.count("select plot number  i> "), 4);
  EXPECT_TRUE(t.has(" 1   Geometry"));
  EXPECT_FALSE(t.ctx().plotSettings.plotOpen);
  EXPECT_FLOAT_EQ(t.ctx().plotSettings.plotSize, 5.0f);
}

TEST(OperMenu, FirstPlotSetsThePlotSizeLaterSizesStay) {
  OperSession t("SIZE\n5\nPLOT\n4\nSIZE\n3\nPLOT\n4");
  EXPECT_EQ(t.count("No slipstream profiles present"), 2);
  EXPECT_TRUE(t.ctx().plotSettings.plotOpen);
  EXPECT_FLOAT_EQ(t.ctx().plotSettings.plotSize, 3.0f);
  EXPECT_TRUE(t.has("Current plot size = 8.000000"));
}

TEST(OperMenu, PlotMenuText) {
  OperSession t("PLOT\n0");
  const int k = t.find(" 0   CANCEL");
  ASSERT_GT(k, 0);
  const std::vector<std::string> want = {"",
                                         " 0   CANCEL",
                                         " 1   Geometry",
                                         " 2   CL, Circulation, and Local Efficiency  vs  Radius",
                                         " 3   Thrust, Power, and Efficiency  vs  Advance Ratio",
                                         " 4   External slipstream velocity profiles",
                                         "",
                                         "select plot number  i> "};
  const std::vector<std::string> got(t.lines.begin() + k - 1, t.lines.begin() + k + 7);
  EXPECT_EQ(got, want);
}

TEST(OperMenu, DistributionPlotOfAllCasesReplaysThem) {
  OperSession t("ADVA\n0.2\nADDC\nADVA\n0.15\nADDC\nADVA\n0.25\nPLOT\n2\ny");
  EXPECT_EQ(t.count("Plot all accumulated cases ?y/n> "), 1);
  EXPECT_FLOAT_EQ(t.s().op.advanceRatio, 0.15f);  // left at the last case
}

TEST(OperMenu, DistributionPlotOfTheCurrentSolution) {
  OperSession t("ADVA\n0.2\nADDC\nPLOT\n2\nn");
  EXPECT_FLOAT_EQ(t.s().op.advanceRatio, 0.2f);
  EXPECT_NEAR(t.s().op.wakePitchFactor, t.s().coef.pitchSumNum / t.s().coef.pitchSumDen, 1e-6);
}

// ---- The example script ----

TEST(OperExample, SessionScriptRunsToTheEnd) {
  ScratchDir dir;
  ProgramRun run(exampleText("oper_session.txt"));
  const auto lines = splitLines(run.output());
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(lines.back(), "Stop - Program terminated.");
  int reports = 0;
  bool thrust = false, power = false;
  for (const auto &l : lines) {
    reports += l.rfind("Free Tip Potential Formulation Solution:", 0) == 0;
    thrust |= l.rfind("thrust(N)  :    800.00", 0) == 0;
    power |= l.find("power(W)  :  40000.00") != std::string::npos;
  }
  EXPECT_EQ(reports, 6);  // three ADVA, THRU, POWE, CASE
  EXPECT_TRUE(thrust);
  EXPECT_TRUE(power);
  ASSERT_TRUE(dir.exists("oper_report.txt"));
  const auto file = splitLines(dir.readFile("oper_report.txt"));
  EXPECT_EQ(file.size(), 15u + 30u + 3u);  // summary and heading, stations, closing
  // The file holds the recalled first case: advance ratio 0.16.
  bool adv = false;
  for (const auto &l : file) adv |= l.find("adv. ratio:    0.1600") != std::string::npos;
  EXPECT_TRUE(adv);
}

}  // namespace
}  // namespace dravik
