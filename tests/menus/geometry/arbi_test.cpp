// Rotor input (ARBI), interpolation table (INTE), grid parameter inversion
// (TINVRT) and nacelle velocities (NACE), each driven on a scripted console.
#include "menus/geometry/arbi.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "menus/toplevel.h"
#include "model/geometry/stations.h"
#include "support/case_names.h"
#include "support/session.h"

namespace dravik {
namespace {

using testing::Harness;
using testing::kPi;
using testing::ScratchDir;
using testing::splitLines;

// Spacing parameter of radius x on a grid with hub ratio h and tip 1:
// e(t)^2 = h^2 + (1 - h^2) sin^2 t, solved in closed form.
double tOfRadius(double x, double h) { return std::asin(std::sqrt((x * x - h * h) / (1 - h * h))); }

// A program context in a scratch directory, set to its start-up state, with
// `script` as the console input of the command that follows.
using ArbiSession = testing::CommandSession;

// ARBI answers for a rotor: blades, speed, tip, hub, then the table rows.
std::string arbiScript(const std::vector<std::string> &rows,
                       const std::string &head = "2\n40\n1.0\n0.1\n",
                       const std::string &tail = "n\n") {
  std::string s = head + std::to_string(rows.size()) + "\n";
  for (const auto &r : rows) s += r + "\n";
  return s + tail;
}

// ---- TINVRT ----

class GridInverse : public ::testing::TestWithParam<float> {};

// For each hub ratio h, walks radii upward in steps of 0.037 and checks TINVRT against the closed
// form of tOfRadius within 2e-5, with the tip ratio fixed at 1 so that formula applies.
TEST_P(GridInverse, RecoversTheParameterOfEveryRadius) {
  Harness h;
  // The hub ratio comes from the parameter, so the same check runs for every ratio instantiated
  // below.
  h.ctx->s.geometry.hubRadiusRatio = GetParam();
  h.ctx->s.geometry.tipRadiusRatio = 1.0f;
  // Starting 0.01 above the hub keeps the first radius off the hub, where TINVRT is checked
  // separately with a looser bound; for h = 0 this visits 0.01, 0.047, …, 0.972, which is 27
  // radii.
  for (float x = GetParam() + 0.01f; x < 1.0f; x += 0.037f)
    EXPECT_NEAR(TINVRT(h.ctx->s.geometry, x, h.ctx->sink), tOfRadius(x, GetParam()), 2e-5) << x;
  // The sink must stay empty: no radius strictly between hub and tip may print a warning.
  EXPECT_EQ(h.output(), "");
}

// Checks both ends of the grid: the tip must give exactly a quarter turn, and the hub a small
// non-negative parameter, with no warning at either end.
TEST_P(GridInverse, TipGivesQuarterTurnAndHubGivesNearZeroWithoutWarning) {
  Harness h;
  h.ctx->s.geometry.hubRadiusRatio = GetParam();
  h.ctx->s.geometry.tipRadiusRatio = 1.0f;
  // At x = 1 the closed form gives asin(1) = pi/2, written as 2·atan(1) in single precision so the
  // float comparison matches.
  EXPECT_FLOAT_EQ(TINVRT(h.ctx->s.geometry, 1.0f, h.ctx->sink), 2.0f * std::atan(1.0f));
  // The exact parameter at the hub is 0; the iteration is allowed to stop up to 4e-3 above it, but
  // never below zero.
  const float t0 = TINVRT(h.ctx->s.geometry, GetParam(), h.ctx->sink);
  EXPECT_GE(t0, 0.0f);
  EXPECT_LT(t0, 4e-3f);
  EXPECT_EQ(h.output(), "");
}

// h = 0 is included, where the relation reduces to sin t = x.
INSTANTIATE_TEST_SUITE_P(HubRatios, GridInverse, ::testing::Values(0.0f, 0.1f, 0.2f, 0.45f));

// After SETGRID, each station's own parameter must come back from TINVRT when it is given the
// radius that parameter maps to.
TEST(GridInverse, StationParameterMapsBackFromItsEdgeRadius) {
  Harness h;
  RotorState &s = h.ctx->s;
  s.geometry.stationCount = 30;
  s.geometry.wakeStationCount = 45;
  s.geometry.hubRadiusRatio = 0.15f;
  s.geometry.tipRadiusRatio = 1.0f;
  s.geometry.outerRadiusRatio = 3.0f;
  // The grid must be built before stationAngle means anything; ASSERT ends the test if SETGRID
  // refuses these counts or ratios.
  ASSERT_EQ(SETGRID(s.geometry, h.ctx->sink), GridStatus::Ok);
  // Only stations 2 to 30 of the 30 set up are checked.
  for (int i = 2; i <= 30; ++i) {
    const float t = s.geometry.stationAngle(i);
    // 0.0225 is 0.15², so e² = sin²t + h²cos²t, which equals h² + (1 − h²)sin²t with h = 0.15.
    const float e = std::sqrt(std::sin(t) * std::sin(t) + 0.0225f * std::cos(t) * std::cos(t));
    EXPECT_NEAR(TINVRT(h.ctx->s.geometry, e, h.ctx->sink), t, 2e-5f) << i;
  }
}

// ---- ARBI: the rotor it creates ----

TEST(Arbi, ConstantChordAndAngleReachEveryStation) {
  // The head answers 3 blades, 55 m/s, a tip of 1.5 m and a hub of 0.3 m, so the hub ratio is
  // 0.3/1.5 = 0.2, matching the first typed r/R.
  ArbiSession w(arbiScript({"0.2 0.1 20", "0.6 0.1 20", "1.0 0.1 20"}, "3\n55\n1.5\n0.3\n"));
  // Converged is set, and nacelle velocities are made non-zero, so the test can see ARBI clear
  // both.
  w.s.op.converged = true;
  for (int i = 1; i <= 30; ++i) w.s.external.nacelleAxialVel(i) = 0.3f;
  ARBI(w.ctx());
  const RotorState &s = w.s;
  // ARBI fills both the integer blade count and its real copy.
  EXPECT_EQ(s.geometry.bladeCount, 3);
  EXPECT_EQ(s.geometry.bladeCountReal, 3.0f);
  EXPECT_EQ(s.op.flightSpeed, 55.0f);
  EXPECT_EQ(s.geometry.tipRadius, 1.5f);
  EXPECT_FLOAT_EQ(s.geometry.hubRadiusRatio, 0.2f);
  // The far wake body radius starts at the new hub ratio.
  EXPECT_FLOAT_EQ(s.external.wakeBodyRadius, 0.2f);
  // The hub is kept in metres, as it was typed: 0.3, not the ratio 0.2.
  EXPECT_EQ(w.ctx().kept.arbiHubRadius, 0.3f);
  EXPECT_FALSE(s.op.converged);
  // A table with constant chord and angle must give the same values at all 30 stations, with the
  // angle stored in radians, the reference angle equal to it, and every nacelle velocity back at
  // zero.
  for (int i = 1; i <= 30; ++i) {
    EXPECT_NEAR(s.geometry.chord(i), 0.1f, 1e-6f) << i;
    EXPECT_NEAR(s.geometry.bladeAngle(i), 20.0f * dravik::kPi / 180.0f, 1e-6f) << i;
    EXPECT_EQ(s.geometry.bladeAngleRef(i), s.geometry.bladeAngle(i));
    EXPECT_EQ(s.external.nacelleAxialVel(i), 0.0f);
  }
  // The grid belongs to the new hub.
  EXPECT_FLOAT_EQ(s.geometry.stationRadius(1) - 0.5f * s.geometry.stationWidth(1), 0.2f);
  // The closing message is printed only once the table is accepted.
  EXPECT_TRUE(w.has("New rotor geometry created."));
}

TEST(Arbi, DistributionLinearInTheGridParameterIsResampledExactly) {
  // chord/R = 0.2 - 0.1 t and angle = 60 deg - 30 deg * t at the typed radii:
  // a natural spline reproduces straight lines, so each station gets the
  // same line at its own parameter. (The first radius stays off the hub,
  // where the parameter is found only to the iteration's tolerance.)
  const double h = 0.1;
  // Each typed row holds chord and angle taken from the straight lines at that radius's exact
  // parameter, computed by the closed form.
  std::vector<std::string> rows;
  for (double x : {0.12, 0.3, 0.55, 0.8, 0.93, 1.0}) {
    const double t = tOfRadius(x, h);
    char buf[96];
    // Seven decimals keep rounding of the typed values well inside the 2e-6 chord tolerance.
    std::snprintf(buf, sizeof buf, "%.7f %.7f %.7f", x, 0.2 - 0.1 * t, 60.0 - 30.0 * t);
    rows.push_back(buf);
  }
  // The default head gives a tip of 1.0 and a hub of 0.1, so the grid's hub ratio equals the h
  // used to make the rows.
  ArbiSession w(arbiScript(rows));
  ARBI(w.ctx());
  for (int i = 1; i <= 30; ++i) {
    // stationAngle(i) is the grid parameter of station i, so the expected line is evaluated at the
    // station's own t.
    const double t = w.s.geometry.stationAngle(i);
    EXPECT_NEAR(w.s.geometry.chord(i), 0.2 - 0.1 * t, 2e-6) << i;
    EXPECT_NEAR(w.s.geometry.bladeAngle(i), (60.0 - 30.0 * t) * kPi / 180.0, 1e-5) << i;
  }
}

// The starting advance ratio is the radius of station 16 times tan(angle − zero-lift angle); the
// wake's advance ratio is that times the duct velocity ratio.
TEST(Arbi, StartingAdvanceRatioFollowsTheMidBladeAngle) {
  ArbiSession w(arbiScript({"0.1 0.1 30", "0.5 0.1 30", "1.0 0.1 30"}));
  // With a zero-lift angle of −0.05 rad, subtracting it adds 0.05 to the 30° blade angle, as in
  // `a` below.
  w.s.section.alphaZeroLift = -0.05f;
  w.s.op.ductVelRatio = 0.8f;
  ARBI(w.ctx());
  const float a = 30.0f * dravik::kPi / 180.0f + 0.05f;
  EXPECT_NEAR(w.s.op.advanceRatio, w.s.geometry.stationRadius(16) * std::tan(a), 2e-6f);
  // With a duct velocity ratio of 0.8, the wake advance ratio is exactly 0.8 times the disk's.
  EXPECT_FLOAT_EQ(w.s.op.wakeAdvanceRatio, w.s.op.advanceRatio * 0.8f);
}

// A blade angle of −10° makes the tangent-based start fall below the floor, so the result must be
// exactly 0.1.
TEST(Arbi, StartingAdvanceRatioNeverBelowOneTenth) {
  ArbiSession w(arbiScript({"0.1 0.1 -10", "0.5 0.1 -10", "1.0 0.1 -10"}));
  ARBI(w.ctx());
  EXPECT_EQ(w.s.op.advanceRatio, 0.1f);
}

// Every output line is compared exactly, so any change to a prompt's spacing, the blank lines or
// the number of station prompts (three here, one per row) breaks it.
TEST(Arbi, ShowsPromptsTableHeadingAndStationPrompts) {
  ArbiSession w(arbiScript({"0.1 0.1 20", "0.5 0.1 20", "1.0 0.1 20"}));
  ARBI(w.ctx());
  const auto ls = w.lines();
  const std::vector<std::string> expected = {"number of blades     i> ",
                                             "flight speed (m/s)   r> ",
                                             "tip radius (m)       r> ",
                                             "hub radius (m)       r> ",
                                             "number of radial stations  i> ",
                                             "",
                                             "For each station input:   r/R   chord/R   angle(deg)",
                                             "station  1   > ",
                                             "station  2   > ",
                                             "station  3   > ",
                                             "Any corrections?y/n> ",
                                             "",
                                             "New rotor geometry created.",
                                             ""};
  EXPECT_EQ(ls, expected);
}

// ---- ARBI: bad input ----

struct BadArbi {
  // Used as the test-name suffix by the lambda in the instantiation.
  const char *name;
  // The whole console input: the bad answer, then valid answers so ARBI can still finish a rotor.
  std::string script;
  const char *message;   // line that must appear ("" for none)
  const char *repeated;  // prompt line that must appear twice
};
DRAVIK_PRINT_CASE_NAME(BadArbi)

class ArbiBadInput : public ::testing::TestWithParam<BadArbi> {};

// Each case types one bad answer, then good ones; the refusal message must appear once, the
// refused prompt twice (the bad try and the retry), and the rotor must come from the accepted
// table.
TEST_P(ArbiBadInput, IsRefusedAndAskedAgain) {
  const BadArbi &c = GetParam();
  ArbiSession w(c.script);
  ARBI(w.ctx());
  // Cases with an empty message (letters, hub at tip, zero tip) are refused silently, so only the
  // repeated prompt is checked.
  if (*c.message) {
    EXPECT_EQ(w.count(c.message), 1) << w.h.output();
  }
  EXPECT_EQ(w.count(c.repeated), 2) << w.h.output();
  // The rotor is the one finally accepted: constant chord 0.1.
  EXPECT_NEAR(w.s.geometry.chord(10), 0.1f, 1e-6f);
  EXPECT_TRUE(w.has("New rotor geometry created."));
}

// Each script holds one bad answer and its retry: 0, −3, INT_MAX or 101 blades, then 2; 2 or 41
// stations, then 3; 0.05 below the hub ratio 0.1, or 1.01 beyond the tip; a repeated 0.5; "abc" as
// a row; a hub equal to the tip; and a zero tip. The last two re-ask both radii, and the value
// 0.1000000 in the radii message is the hub ratio.
INSTANTIATE_TEST_SUITE_P(
    Cases, ArbiBadInput,
    ::testing::Values(
        BadArbi{"NoBlades", "0\n2\n40\n1\n0.1\n3\n0.1 .1 20\n0.5 .1 20\n1 .1 20\nn\n",
                "Number of blades must be at least 1", "number of blades     i> "},
        BadArbi{"NegativeBlades", "-3\n2\n40\n1\n0.1\n3\n0.1 .1 20\n0.5 .1 20\n1 .1 20\nn\n",
                "Number of blades must be at least 1", "number of blades     i> "},
        BadArbi{"HugeBladeCount",
                "2147483647\n2\n40\n1\n0.1\n3\n0.1 .1 20\n0.5 .1 20\n1 .1 20\nn\n",
                "Number of blades must not exceed 100", "number of blades     i> "},
        BadArbi{"HundredAndOneBlades", "101\n2\n40\n1\n0.1\n3\n0.1 .1 20\n0.5 .1 20\n1 .1 20\nn\n",
                "Number of blades must not exceed 100", "number of blades     i> "},
        BadArbi{"TwoStations", "2\n40\n1\n0.1\n2\n3\n0.1 .1 20\n0.5 .1 20\n1 .1 20\nn\n",
                "number of stations must be .GE. 3", "number of radial stations  i> "},
        BadArbi{"TooManyStations", "2\n40\n1\n0.1\n41\n3\n0.1 .1 20\n0.5 .1 20\n1 .1 20\nn\n",
                "number of stations must be .LE. 40", "number of radial stations  i> "},
        BadArbi{"BelowHub", "2\n40\n1\n0.1\n3\n0.05 .1 20\n0.1 .1 20\n0.5 .1 20\n1 .1 20\nn\n",
                "Radii must be between  0.1000000  and  1.0", "station  1   > "},
        BadArbi{"BeyondTip", "2\n40\n1\n0.1\n3\n0.1 .1 20\n0.5 .1 20\n1.01 .1 20\n1 .1 20\nn\n",
                "Radii must be between  0.1000000  and  1.0", "station  3   > "},
        BadArbi{"NotIncreasing", "2\n40\n1\n0.1\n3\n0.1 .1 20\n0.5 .1 20\n0.5 .1 20\n1 .1 20\nn\n",
                "Radii must monotonically increase", "station  3   > "},
        BadArbi{"Letters", "2\n40\n1\n0.1\n3\n0.1 .1 20\nabc\n0.5 .1 20\n1 .1 20\nn\n", "",
                "station  2   > "},
        BadArbi{"HubAtTip", "2\n40\n1\n1\n1\n0.1\n3\n0.1 .1 20\n0.5 .1 20\n1 .1 20\nn\n", "",
                "hub radius (m)       r> "},
        BadArbi{"ZeroTip", "2\n40\n0\n0\n1\n0.1\n3\n0.1 .1 20\n0.5 .1 20\n1 .1 20\nn\n", "",
                "tip radius (m)       r> "}),
    [](const auto &info) { return std::string(info.param.name); });

// A tip radius whose cube leaves single precision is named and both radii
// are asked again.
TEST(Arbi, TipRadiusOutOfRangeIsNamedAndAskedAgain) {
  // A tip of 3.4e38 m and a hub of 0.1 are refused, then a tip of 1 and a hub of 0.1 are accepted;
  // the cube of 3.4e38 is beyond the largest float.
  ArbiSession w("2\n40\n3.4e38\n0.1\n1\n0.1\n3\n0.1 .1 20\n0.5 .1 20\n1 .1 20\nn\n");
  ARBI(w.ctx());
  EXPECT_EQ(w.count("Tip radius out of range"), 1) << w.h.output();
  // The tip prompt appears twice: once for the refused value and once for the retry.
  EXPECT_EQ(w.count("tip radius (m)       r> "), 2);
  EXPECT_EQ(w.s.geometry.tipRadius, 1.0f);
  EXPECT_TRUE(w.has("New rotor geometry created."));
}

// Rows whose finite values carry the splines, or the chord in metres, past
// single precision at the blade stations are sent back for correction; the
// rotor is made from the corrected table, with no value that is not finite.
TEST(Arbi, ExtremeChordIsSentBackForCorrection) {
  // Chord/R 3e38 at station 1 passes the row checks, and "n" declines corrections, yet the range
  // check at the blade stations still opens the correction loop: station 1 is retyped as 0.1 .1
  // 20, then 0 ends.
  ArbiSession w("2\n40\n1\n0.1\n3\n0.1 3e38 20\n0.5 .1 20\n1 .1 20\nn\n1\n0.1 .1 20\n0\n");
  ARBI(w.ctx());
  EXPECT_EQ(w.count("Chord or blade angle out of range at the blade stations: correct the table"),
            1)
      << w.h.output();
  // There are two station-number prompts: the one answered 1 and the one answered 0.
  EXPECT_EQ(w.count("station number (0=quit)?  i> "), 2);
  EXPECT_TRUE(w.has("New rotor geometry created."));
  // The loop runs up to the rotor's own station count rather than a fixed 30.
  for (int i = 1; i <= w.s.geometry.stationCount; ++i) {
    EXPECT_NEAR(w.s.geometry.chord(i), 0.1f, 1e-6f) << i;
    EXPECT_NEAR(w.s.geometry.bladeAngle(i), 20.0f * 3.14159265f / 180.0f, 1e-6f) << i;
  }
}

TEST(Arbi, HubAtTipAsksBothAgainWithoutMessage) {
  ArbiSession w("2\n40\n1\n1\n1\n0.1\n3\n0.1 .1 20\n0.5 .1 20\n1 .1 20\nn\n");
  ARBI(w.ctx());
  const auto ls = w.lines();
  EXPECT_EQ(ls[4], "tip radius (m)       r> ");
  EXPECT_EQ(ls[5], "hub radius (m)       r> ");
  EXPECT_EQ(ls[6], "number of radial stations  i> ");
  // The accepted retry is a tip of 1 and a hub of 0.1, giving a ratio of 0.1.
  EXPECT_FLOAT_EQ(w.s.geometry.hubRadiusRatio, 0.1f);
}

// Radii exactly at the hub ratio and at 1 are accepted on the first try, so each station prompt
// appears once.
TEST(Arbi, RadiiAtHubAndTipAreAccepted) {
  ArbiSession w(arbiScript({"0.1 0.1 20", "0.5 0.1 20", "1.0 0.1 20"}));
  ARBI(w.ctx());
  EXPECT_EQ(w.count("station  1   > "), 1);
  EXPECT_EQ(w.count("station  3   > "), 1);
  EXPECT_TRUE(w.has("New rotor geometry created."));
  // No output line may name TINVRT, so inverting the end radii prints nothing.
  EXPECT_EQ(w.h.output().find("TINVRT"), std::string::npos);
}

// ---- ARBI: corrections ----

TEST(Arbi, CorrectionReplacesOneRow) {
  // Station 2 first typed with chord 0.3, then corrected to 0.1; station
  // number 7 (beyond the table) is asked again; 0 ends.
  ArbiSession w(arbiScript({"0.1 0.1 20", "0.5 0.3 20", "1.0 0.1 20"}, "2\n40\n1.0\n0.1\n",
                           "y\n7\n2\n0.5 0.1 20\n0\n"));
  ARBI(w.ctx());
  // The station number is asked three times: answered 7 (refused), 2, and finally 0.
  EXPECT_EQ(w.count("station number (0=quit)?  i> "), 3);
  // Every station has chord 0.1, so the first 0.3 at station 2 was fully replaced.
  for (int i = 1; i <= 30; ++i) EXPECT_NEAR(w.s.geometry.chord(i), 0.1f, 1e-6f) << i;
}

// Retyping station 2 as 0.8 passes station 3's 0.7 and is refused once; 0.6, between 0.1 and 0.7,
// is then accepted; 0 ends.
TEST(Arbi, CorrectionMustKeepRadiiIncreasingOnBothSides) {
  ArbiSession w(arbiScript({"0.1 0.1 20", "0.5 0.1 20", "0.7 0.1 20", "1.0 0.1 20"},
                           "2\n40\n1.0\n0.1\n", "y\n2\n0.8 0.1 20\n0.6 0.1 20\n0\n"));
  ARBI(w.ctx());
  EXPECT_EQ(w.count("Radii must monotonically increase"), 1);
  EXPECT_TRUE(w.has("New rotor geometry created."));
  for (int i = 1; i <= 30; ++i) EXPECT_NEAR(w.s.geometry.chord(i), 0.1f, 1e-6f) << i;
}

// Input runs out after station 1 of 3; ARBI must leave by throwing ProgramStop with status 0, and
// returning normally fails the test.
TEST(Arbi, EndOfInputInTheTableEndsTheProgramCleanly) {
  ArbiSession w("2\n40\n1\n0.1\n3\n0.1 .1 20\n");
  try {
    ARBI(w.ctx());
    ADD_FAILURE() << "no stop";
  } catch (const ProgramStop &stop) {
    EXPECT_EQ(stop.status, 0);
  }
}

// ---- INTE ----

// A rotor of 2 blades, tip 2 m, hub ratio 0.1, whose chord and angle are
// straight lines in the grid parameter, followed by `inte` answers.
ArbiSession *linearRotor(const std::string &inte) {
  // The rows follow chord/R = 0.15 − 0.05t and angle = 50° − 25°t at the exact parameters for h =
  // 0.1, so INTE's columns can be checked against straight lines.
  std::string rows;
  for (double x : {0.12, 0.4, 0.7, 1.0}) {
    const double t = tOfRadius(x, 0.1);
    char buf[96];
    std::snprintf(buf, sizeof buf, "%.7f %.7f %.7f\n", x, 0.15 - 0.05 * t, 50.0 - 25.0 * t);
    rows += buf;
  }
  // Tip 2.0 m and hub 0.2 m give h = 0.1; four rows and "n" complete ARBI, and `inte` is left in
  // the same input for the next command. The caller owns the returned session.
  auto *w = new ArbiSession("2\n40\n2.0\n0.2\n4\n" + rows + "n\n" + inte);
  ARBI(w->ctx());
  // Output is cleared, so only what the next command prints is seen.
  w->h.out.str("");
  return w;
}

TEST(Inte, TableHoldsTheGeometryAtTypedRadii) {
  // Radii 0.25, 0.5, 0.75 and 1; then 0 ends the list and "n" declines the file.
  std::unique_ptr<ArbiSession> w(linearRotor("0.25\n0.5\n0.75\n1\n0\nn\n"));
  INTE(w->ctx());
  const auto ls = w->lines();
  // The heading must appear exactly once.
  ASSERT_EQ(w->count("  r/R  radius   chord  beta0   Moutplane  Minplane  T/blade wt"), 1);
  std::vector<std::vector<float>> rows;
  for (const auto &l : ls) {
    float v[7];
    if (std::sscanf(l.c_str(), "%f %f %f %f %f %f %f", &v[0], &v[1], &v[2], &v[3], &v[4], &v[5],
                    &v[6]) == 7)
      rows.push_back(std::vector<float>(v, v + 7));
  }
  // The heading and units lines do not scan as seven numbers, so only the four data rows are
  // collected.
  ASSERT_EQ(rows.size(), 4u);
  const double xs[4] = {0.25, 0.5, 0.75, 1.0};
  for (size_t k = 0; k < 4; ++k) {
    const double t = tOfRadius(xs[k], 0.1);
    EXPECT_NEAR(rows[k][0], xs[k], 5e-4);
    // The radius column is r/R times the 2 m tip.
    EXPECT_NEAR(rows[k][1], xs[k] * 2.0, 5e-4);
    // The chord is printed in metres: chord/R from the line, times 2.
    EXPECT_NEAR(rows[k][2], (0.15 - 0.05 * t) * 2.0, 6e-5);
    EXPECT_NEAR(rows[k][3], 50.0 - 25.0 * t, 6e-3);
    // For a rotor fresh from ARBI, the last three columns read zero.
    for (int j = 4; j < 7; ++j) EXPECT_EQ(rows[k][static_cast<size_t>(j)], 0.0f);
  }
}

TEST(Inte, ZeroFirstPrintsTheEmptyFrame) {
  // 0 at the first prompt ends the list and "n" declines the file; the table is still printed,
  // with no rows between its two rules.
  std::unique_ptr<ArbiSession> w(linearRotor("0\nn\n"));
  INTE(w->ctx());
  // Both rules are 57 '=' characters.
  const std::string rule(57, '=');
  const std::vector<std::string> expected = {
      "Enter radius (r/R) for each station (enter 0 to terminate)...",
      "...station  1 :  ",
      "Save to disk file ?y/n> ",
      "",
      rule,
      "  r/R  radius   chord  beta0   Moutplane  Minplane  T/blade wt",
      "         (m)     (m)   (deg)     (N-m)      (N-m)",
      "",
      rule};
  EXPECT_EQ(w->lines(), expected);
}

TEST(Inte, RefusesRadiiOutOfRangeOrOrder) {
  // 0.05 is below the hub (station 1 asked again), 0.5 is accepted, then 0.4 (out of order), 1.2
  // (beyond the tip) and "xyz" are each refused before 0.6 is accepted; 0 ends at station 3. That
  // gives two range messages and four prompts for station 2.
  std::unique_ptr<ArbiSession> w(linearRotor("0.05\n0.5\n0.4\n1.2\nxyz\n0.6\n0\nn\n"));
  INTE(w->ctx());
  EXPECT_EQ(w->count("Radii must be between  0.1000000  and 1.000000"), 2);
  EXPECT_EQ(w->count("Radii must monotonically increase"), 1);
  EXPECT_EQ(w->count("...station  1 :  "), 2);
  EXPECT_EQ(w->count("...station  2 :  "), 4);
  EXPECT_EQ(w->count("...station  3 :  "), 1);
}

TEST(Inte, StopsAskingAfterFortyRadii) {
  std::string answers;
  // The answers are 0.1225, 0.145, …, 1.0 (0.1 + 0.0225·40), so all forty are valid and
  // increasing.
  for (int k = 1; k <= 40; ++k) answers += std::to_string(0.1 + 0.0225 * k) + "\n";
  // No 0 follows the forty radii, so "n" can only be consumed by the save prompt once INTE stops
  // asking by itself.
  std::unique_ptr<ArbiSession> w(linearRotor(answers + "n\n"));
  INTE(w->ctx());
  EXPECT_EQ(w->count("...station 40 :  "), 1);
  EXPECT_EQ(w->count("...station 41 :  "), 0);
  EXPECT_TRUE(w->has("Save to disk file ?y/n> "));
}

TEST(Inte, WritesTheSameTableToAFile) {
  // One row at 0.5, then 0, then "y" and the file name geom.txt.
  std::unique_ptr<ArbiSession> w(linearRotor("0.5\n0\ny\ngeom.txt\n"));
  INTE(w->ctx());
  EXPECT_TRUE(w->has("New disk file created."));
  const auto file = splitLines(w->dir.readFile("geom.txt"));
  const std::string rule(57, '=');
  // Seven lines: a blank line, a rule, the heading, the units, the single row, a blank line and a
  // closing rule.
  ASSERT_EQ(file.size(), 7u);
  EXPECT_EQ(file[0], "");
  EXPECT_EQ(file[1], " " + rule);
  EXPECT_EQ(file[2], "   r/R  radius   chord  beta0   Moutplane  Minplane  T/blade wt");
  // The row in the file is the console row with its carriage-control blank.
  const auto ls = w->lines();
  const auto it = std::find_if(ls.begin(), ls.end(),
                               [](const std::string &l) { return l.rfind(" 0.500", 0) == 0; });
  ASSERT_NE(it, ls.end());
  EXPECT_EQ(file[4], " " + *it);
  EXPECT_EQ(file[6], " " + rule);
}

TEST(Inte, SaysSoWhenTheFileCannotBeWritten) {
  // Writes to /dev/full fail, so saving there must report an error; the test is skipped where that
  // device does not exist.
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full here";
  std::unique_ptr<ArbiSession> w(linearRotor("0.5\n0\ny\n/dev/full\n"));
  INTE(w->ctx());
  EXPECT_TRUE(w->has("Error writing file /dev/full"));
}

TEST(Inte, ChangesNothingInTheRotor) {
  std::unique_ptr<ArbiSession> w(linearRotor("0.3\n0.9\n0\nn\n"));
  // Copies of the station arrays and the advance ratio are taken before INTE, so any change INTE
  // makes to the rotor shows as a mismatch.
  const StationArray chord = w->s.geometry.chord, angle = w->s.geometry.bladeAngle, ref = w->s.geometry.bladeAngleRef;
  const float adv = w->s.op.advanceRatio;
  INTE(w->ctx());
  // Compares every entry from 1 to IX, not only the 30 stations in use.
  for (int i = 1; i <= IX; ++i) {
    EXPECT_EQ(w->s.geometry.chord(i), chord(i));
    EXPECT_EQ(w->s.geometry.bladeAngle(i), angle(i));
    EXPECT_EQ(w->s.geometry.bladeAngleRef(i), ref(i));
  }
  EXPECT_EQ(w->s.op.advanceRatio, adv);
}

TEST(Inte, WithoutRotorAsksNothing) {
  // No ARBI has run, so INTE prints only the refusal and never reads the "0.5".
  ArbiSession w("0.5\n");
  INTE(w.ctx());
  EXPECT_EQ(w.lines(), std::vector<std::string>{"Must define rotor geometry first"});
}

// ---- NACE ----

// A defined rotor (tip 2 m, hub ratio 0.1, 30 stations) ready for NACE.
struct NacelleRun : ArbiSession {
  // The console input is just the file name NACE will be asked for; body.dat is always written, so
  // typing another name (missing.dat) gives an open failure.
  explicit NacelleRun(const std::string &file, const std::string &text) : ArbiSession(file + "\n") {
    dir.writeFile("body.dat", text);
    // A 2 m tip with hub ratio 0.1, and a wake body radius equal to that ratio, is the state the
    // bad-file cases expect NACE to keep.
    s.geometry.tipRadius = 2.0f;
    s.geometry.hubRadiusRatio = 0.1f;
    s.external.wakeBodyRadius = 0.1f;
    EXPECT_EQ(SETGRID(s.geometry, ctx().sink), GridStatus::Ok);
    // A far wake is built before NACE, so tests can tell whether NACE rebuilt it or left it as is.
    FARWAKE(s.geometry, s.op, s.external, s.solution, ctx().work);
    // Non-zero velocities and a converged flag make both zeroing and keeping visible.
    for (int i = 1; i <= 30; ++i) s.external.nacelleAxialVel(i) = 0.25f;
    s.op.converged = true;
  }
};

// Axial velocity of point sources dA at mid-interval positions, in double.
double sourceVelocity(const std::vector<std::pair<double, double>> &body, double xDisk, double r) {
  // Sums point sources at the middle of each interval between consecutive body pairs; for n pairs
  // there are n − 1 sources, and none for fewer than two pairs.
  double sum = 0.0;
  for (size_t k = 0; k + 1 < body.size(); ++k) {
    // Areas are divided by R² = 4 and positions by R = 2, which fits only the 2 m tip of
    // NacelleRun. For (0.2, 0) to (0.5, 0.05): dA = 0.0125, and xm = 0.35 / 2 = 0.175.
    const double dA = (body[k + 1].second - body[k].second) / 4.0;
    const double xm = ((body[k + 1].first + body[k].first) / 2.0 - xDisk) / 2.0;
    sum += dA * xm / std::pow(r * r + xm * xm, 1.5);
  }
  // u = −Σ dA·xm / (r² + xm²)^1.5 / (4π).
  return -sum / (4.0 * kPi);
}

// The first line gives the disk position 0.0 and reference area 0.15 m²; the area grows behind the
// disk, so each station's velocity is negative and must match sourceVelocity.
TEST(Nacelle, BodyGrowingBehindTheDiskSlowsTheFlow) {
  const std::vector<std::pair<double, double>> body = {
      {0.2, 0.0}, {0.5, 0.05}, {0.9, 0.12}, {1.4, 0.15}, {2.0, 0.15}};
  std::string text = "0.0 0.15\n";
  for (auto [x, a] : body) text += std::to_string(x) + " " + std::to_string(a) + "\n";
  NacelleRun w("body.dat", text);
  NACE(w.ctx());
  for (int i = 1; i <= 30; ++i) {
    EXPECT_LT(w.s.external.nacelleAxialVel(i), 0.0f) << i;
    const double ref = sourceVelocity(body, 0.0, w.s.geometry.stationRadius(i));
    EXPECT_NEAR(w.s.external.nacelleAxialVel(i), ref, 1e-5 + 1e-4 * std::fabs(ref)) << i;
  }
  // 0.15 m² over R² = 4 gives 0.0375, and sqrt(0.0375/π) ≈ 0.109, the radius the table test
  // expects to see printed.
  EXPECT_NEAR(w.s.external.wakeBodyRadius, std::sqrt(0.15 / 4.0 / kPi), 1e-6);
  EXPECT_FALSE(w.s.op.converged);
  // The far wake was rebuilt around the new body and velocities.
  float inner = w.s.external.wakeBodyRadius;
  // Each wake annulus keeps the disk's flow: outer² − inner² = 2rΔr(1 + u), starting from the body
  // radius.
  for (int i = 1; i <= 30; ++i) {
    const float outer = w.s.solution.wakeRadius(i) + 0.5f * w.s.solution.wakeWidth(i);
    EXPECT_NEAR(outer * outer - inner * inner,
                2.0f * w.s.geometry.stationRadius(i) * w.s.geometry.stationWidth(i) * (1.0f + w.s.external.nacelleAxialVel(i)),
                3e-6f);
    inner = outer;
  }
}

TEST(Nacelle, SameBodyAheadOfTheDiskSpeedsTheFlowUp) {
  // With the disk at x = 3.0, every interval's middle lies at negative xm, so each term changes
  // sign and every velocity becomes positive.
  NacelleRun w("body.dat", "3.0 0.15\n0.2 0\n0.5 0.05\n0.9 0.12\n1.4 0.15\n2.0 0.15\n");
  NACE(w.ctx());
  for (int i = 1; i <= 30; ++i) EXPECT_GT(w.s.external.nacelleAxialVel(i), 0.0f) << i;
}

TEST(Nacelle, ConstantAreaAndZeroReferenceGiveNoDisturbance) {
  // The reference area is 0 and the body area is constant, so every dA is 0; velocities and the
  // body radius come out exactly zero.
  NacelleRun w("body.dat", "0 0\n-1 0.2\n0 0.2\n1 0.2\n");
  NACE(w.ctx());
  for (int i = 1; i <= 30; ++i) EXPECT_EQ(w.s.external.nacelleAxialVel(i), 0.0f) << i;
  EXPECT_EQ(w.s.external.wakeBodyRadius, 0.0f);
}

TEST(Nacelle, TableListsEveryThirdStation) {
  NacelleRun w("body.dat", "0.0 0.15\n0.2 0\n0.5 0.05\n0.9 0.12\n1.4 0.15\n");
  NACE(w.ctx());
  const auto ls = w.lines();
  // The table rows follow this heading.
  auto at = std::find(ls.begin(), ls.end(), "  i      u/U        r/R");
  ASSERT_NE(at, ls.end());
  EXPECT_TRUE(w.has("Far wake displacement body radius r/R:     0.109"));
  EXPECT_TRUE(w.has("Radial distribution of disturbance velocity:"));
  int k = 0;
  // Every table row is 24 characters wide (3 + 11 + 10), so the loop stops at the first line that
  // is not a row.
  for (auto it = at + 1; it != ls.end() && it->size() == 24; ++it, ++k) {
    const int i = 1 + 3 * k;
    char buf[32];
    std::snprintf(buf, sizeof buf, "%3d%11.5f%10.3f", i,
                  static_cast<double>(w.s.external.nacelleAxialVel(i)),
                  static_cast<double>(w.s.geometry.stationRadius(i)));
    // The expected row is the formatted values with their first character forced to a blank.
    EXPECT_EQ(*it, " " + std::string(buf).substr(1));
    EXPECT_EQ(std::stoi(it->substr(0, 4)), i);
  }
  // Every third station from 1 gives 1, 4, …, 28: ten rows.
  EXPECT_EQ(k, 10);  // stations 1, 4, ..., 28
}

TEST(Nacelle, OnlyTheFirstFiftyPairsCount) {
  std::string head = "0 0.1\n";
  for (int k = 0; k < 50; ++k)
    head += std::to_string(-1.0 + 0.04 * k) + " " + std::to_string(0.002 * k) + "\n";
  std::string tail;
  // Ten more pairs with area 50 would change every velocity if read, so exact equality shows they
  // are ignored.
  for (int k = 0; k < 10; ++k) tail += std::to_string(1.0 + 0.1 * k) + " 50\n";
  NacelleRun fifty("body.dat", head);
  NACE(fifty.ctx());
  NacelleRun sixty("body.dat", head + tail);
  NACE(sixty.ctx());
  for (int i = 1; i <= 30; ++i) EXPECT_EQ(sixty.s.external.nacelleAxialVel(i), fifty.s.external.nacelleAxialVel(i));
}

struct BadFile {
  const char *name;
  const char *text;  // nullptr: no file of that name
  // A line that must appear in the output.
  const char *message;
};
DRAVIK_PRINT_CASE_NAME(BadFile)

class NacelleBadFile : public ::testing::TestWithParam<BadFile> {};

// On a bad file, NACE prints its message, sets every velocity to zero and clears converged, but
// leaves the body radius and the far wake as they were.
TEST_P(NacelleBadFile, ZeroesTheVelocitiesAndKeepsTheBody) {
  const BadFile &c = GetParam();
  // With no text, the name typed is missing.dat, while body.dat is still written empty.
  NacelleRun w(c.text ? "body.dat" : "missing.dat", c.text ? c.text : "");
  // The far wake's tip radius before NACE, so the test can show it was not rebuilt.
  const float tipWake = w.s.solution.wakeTipRadius;
  NACE(w.ctx());
  EXPECT_TRUE(w.has(c.message)) << w.h.output();
  EXPECT_TRUE(w.has("Nacelle perturbation velocities set to zero"));
  for (int i = 1; i <= 30; ++i) EXPECT_EQ(w.s.external.nacelleAxialVel(i), 0.0f);
  EXPECT_FLOAT_EQ(w.s.external.wakeBodyRadius, 0.1f);
  EXPECT_EQ(w.s.solution.wakeTipRadius, tipWake);  // far wake not rebuilt
  EXPECT_FALSE(w.s.op.converged);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NacelleBadFile,
    ::testing::Values(BadFile{"Missing", nullptr, "Nacelle data file OPEN error"},
                      BadFile{"Letters", "0 0.1\n0.1 abc\n", "Nacelle data file READ error"},
                      BadFile{"LettersFirstLine", "disk area\n", "Nacelle data file READ error"},
                      BadFile{"Empty", "", "Nacelle data file READ error"},
                      BadFile{"FirstLineIncomplete", "0.3\n", "Nacelle data file READ error"},
                      // A last pair without its area is a cut record, not the end.
                      BadFile{"LastPairCutShort", "0 0.1\n0.5 0.1\n0.7",
                              "Nacelle data file READ error"},
                      BadFile{"NegativeArea", "0 -0.1\n0 0\n1 0.1\n",
                              "Nacelle reference area must not be negative"},
                      BadFile{"ReversedFlow", "0 0.1\n0.1 0\n0.3 400\n",
                              "Nacelle velocities reverse the flow at station 1"}),
    [](const auto &info) { return std::string(info.param.name); });

// A body whose derived values pass single precision is refused whole: the
// rotor keeps the nacelle velocities, body radius and far wake it had.
struct OverflowingBody {
  const char *name;
  // Set after construction, so the grid and far wake were built with the 2 m tip and only the
  // scale of the areas changes.
  float tipRadius;  // m
  const char *text;
  const char *message;
};

class NacelleOverflow : public ::testing::TestWithParam<OverflowingBody> {};

// Unlike a bad file, a refused body leaves everything as it was: velocities stay at 0.25, wake
// radii and body radius are unchanged, and converged stays true.
TEST_P(NacelleOverflow, IsRefusedAndThePreviousNacelleStays) {
  const OverflowingBody &c = GetParam();
  NacelleRun w("body.dat", c.text);
  w.s.geometry.tipRadius = c.tipRadius;
  // A full copy of the state, taken after the tip is changed, for comparing the wake afterwards.
  const RotorState before = w.s;
  NACE(w.ctx());
  EXPECT_TRUE(w.has(c.message)) << w.h.output();
  EXPECT_TRUE(w.has("Nacelle data not used: previous values kept"));
  EXPECT_FALSE(w.has("Nacelle perturbation velocities set to zero"));
  for (int i = 1; i <= 30; ++i) {
    EXPECT_EQ(w.s.external.nacelleAxialVel(i), 0.25f);
    EXPECT_EQ(w.s.solution.wakeRadius(i), before.solution.wakeRadius(i));
  }
  EXPECT_EQ(w.s.external.wakeBodyRadius, 0.1f);
  EXPECT_EQ(w.s.solution.wakeTipRadius, before.solution.wakeTipRadius);
  EXPECT_TRUE(w.s.op.converged);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NacelleOverflow,
    ::testing::Values(OverflowingBody{"SourcesOverflowingSinglePrecision", 2.0f,
                                      "0 0.1\n0 0\n1e19 1e30\n",
                                      "Nacelle velocity not finite at station 1"},
                      // 3e38 m^2 over R^2 = 0.81 m^2 is past single precision.
                      OverflowingBody{"ReferenceAreaOverflowingTheBodyRadius", 0.9f,
                                      "0 3e38\n0 0\n1 0.01\n",
                                      "Nacelle reference area out of range: far wake not finite"}),
    [](const auto &info) { return std::string(info.param.name); });

class NacelleFewPairs : public ::testing::TestWithParam<const char *> {};

// With one pair or none there is no interval, so there are no sources and velocities are zero; the
// reference area of 0.2 m² still sets the body to sqrt(0.2/4/π) ≈ 0.126 and rebuilds the far wake,
// without any zeroing message.
TEST_P(NacelleFewPairs, GiveZeroVelocitiesButSetTheBody) {
  NacelleRun w("body.dat", GetParam());
  NACE(w.ctx());
  for (int i = 1; i <= 30; ++i) EXPECT_EQ(w.s.external.nacelleAxialVel(i), 0.0f);
  EXPECT_NEAR(w.s.external.wakeBodyRadius, std::sqrt(0.2 / 4.0 / kPi), 1e-6);
  EXPECT_GT(w.s.solution.wakeTipRadius, 1.0f);  // far wake rebuilt around the wider body
  EXPECT_FALSE(w.has("Nacelle perturbation velocities set to zero"));
}

INSTANTIATE_TEST_SUITE_P(Cases, NacelleFewPairs, ::testing::Values("0 0.2\n", "0 0.2\n0.5 0.1\n"));

TEST(Nacelle, WithoutRotorAsksNothingAndChangesNothing) {
  // No rotor exists, so NACE prints only the refusal, reads no file name and leaves the preset
  // velocity of 0.5 at station 3 alone.
  ArbiSession w("body.dat\n");
  w.s.external.nacelleAxialVel(3) = 0.5f;
  NACE(w.ctx());
  EXPECT_EQ(w.lines(), std::vector<std::string>{"Must define rotor geometry first"});
  EXPECT_EQ(w.s.external.nacelleAxialVel(3), 0.5f);
}

}  // namespace
}  // namespace dravik
