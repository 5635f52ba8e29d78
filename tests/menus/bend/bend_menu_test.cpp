// The BEND menu in whole-program sessions with the example propeller:
// property files good and bad, EVAL and WRIT reports, the blade-angle
// commands, the plot selection and the command words.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "menus/bend/bend.h"
#include "support/case_names.h"
#include "support/session.h"

namespace dravik {
namespace {

using testing::exampleText;
using testing::ProgramRun;
using testing::ScratchDir;
using testing::splitLines;

// The example propeller solved at an advance ratio of 0.2, then BEND.
std::string solvedPropeller() { return exampleText("propeller.arbi") + "OPER\nADVA\n0.2\n\n"; }

// Station lines of a properties file, one per radius (m), with the given
// mass per length, outer-fibre distance and EA; the other values are those
// of a small solid aluminium blade.
std::string stationLines(const std::vector<float> &radii, float mass = 2.0f, float fibre = 0.008f,
                         float ea = 8.0e7f) {
  std::ostringstream o;
  for (float r : radii)
    o << r << " 4.0e4 2.0e3 " << ea << " 3.0e3 0 " << mass << " 1.5e-3 0.42 0.40 " << fibre << "\n";
  return o.str();
}

const std::string kHeader = "test blade\nuniform solid section\ncolumns\n";

// A whole properties file: three header lines and the stations.
std::string propsFile(const std::vector<float> &radii, float mass = 2.0f, float fibre = 0.008f,
                      float ea = 8.0e7f) {
  return kHeader + stationLines(radii, mass, fibre, ea);
}

// A file name as the messages show it: padded to 32 characters.
std::string shown(const std::string &name) { return name + std::string(32 - name.size(), ' '); }

std::vector<float> evenRadii(int count, float from, float to) {
  std::vector<float> r;
  for (int k = 0; k < count; ++k)
    r.push_back(from + (to - from) * static_cast<float>(k) / static_cast<float>(count - 1));
  return r;
}

// The number lines of a report table: rows that start with a station number.
std::vector<std::vector<double>> tableRows(const std::vector<std::string> &lines, size_t from,
                                           int columns) {
  std::vector<std::vector<double>> rows;
  for (size_t k = from; k < lines.size(); ++k) {
    std::istringstream in(lines[k]);
    std::vector<double> v;
    double x;
    while (in >> x) v.push_back(x);
    if (static_cast<int>(v.size()) == columns && in.eof())
      rows.push_back(v);
    else if (!rows.empty())
      break;
  }
  return rows;
}

size_t findLine(const std::vector<std::string> &lines, const std::string &line, size_t from = 0) {
  for (size_t k = from; k < lines.size(); ++k)
    if (lines[k] == line) return k;
  return lines.size();
}

// Table titles as a file holds them; the console hides the leading blank.
const std::string kTable1Title =
    " i    r/R    u/R    w/R     t      Mz       Mx        T        P   ";
const std::string kTable2Title = " i    r/R     Ex      Ez      Ey     Emax     g   ";
const std::string kConsole1 = kTable1Title.substr(1);
const std::string kConsole2 = kTable2Title.substr(1);

TEST(BendMenu, ShowsAvailabilityAndTheCommandList) {
  ScratchDir dir;
  ProgramRun run("BEND\n?\n\nQUIT\n");
  const auto ls = splitLines(run.output());
  const size_t at = findLine(ls, "Structural properties not available");
  ASSERT_LT(at, ls.size());
  EXPECT_EQ(ls[at - 1], "");
  const std::vector<std::string> list = {
      "",
      "  <cr>  Return to TOP LEVEL",
      "  READ  Read in blade structural properties",
      "  CLR   Clear structural deflections",
      "  EVAL  Eva*ate structural loads and deflections",
      "  DEFL  Set new twist  =  static + structural twist",
      "  REST  Restore blade angles to static geometry",
      "  PLOT  Plot various structural parameters",
      "  WRIT  Write structural so*tion to disk file",
      "  SETS  Set static twist = current - structural twist",
      "",
  };
  const size_t first = findLine(ls, list[1]);
  ASSERT_LT(first, ls.size());
  for (size_t k = 0; k < list.size(); ++k) EXPECT_EQ(ls[first - 1 + k], list[k]) << k;
}

TEST(BendMenu, WordsAreCaseSensitiveAndAnEmptyWordReturnsQuietly) {
  ScratchDir dir;
  ProgramRun run("BEND\neval\n\nQUIT\n");
  const std::string out = run.output();
  EXPECT_NE(out.find("eval command not recognized.  Type a \"?\" for list"), std::string::npos);
  EXPECT_EQ(out.find("command not recognized", out.find("eval command") + 10), std::string::npos);
  EXPECT_EQ(run.status, 0);
}

TEST(BendMenu, EvalWithoutPropertiesSaysSo) {
  ScratchDir dir;
  ProgramRun run(solvedPropeller() + "BEND\nEVAL\n\nQUIT\n");
  const auto ls = splitLines(run.output());
  const size_t entry = findLine(ls, "Structural properties not available");
  EXPECT_LT(findLine(ls, "Structural properties not available", entry + 1), ls.size());
  EXPECT_EQ(findLine(ls, kConsole1), ls.size());
}

// READ, EVAL, WRIT with the example blade: the console shows every third
// station, the file every station with the same numbers.
TEST(BendMenu, EvalAndWritReportTheExampleBlade) {
  ScratchDir dir;
  dir.writeFile("propeller.str", exampleText("propeller.str"));
  ProgramRun run(solvedPropeller() + "BEND\nREAD\npropeller.str\nEVAL\nWRIT\nbend.out\n\nQUIT\n");
  ASSERT_EQ(run.status, 0);
  const auto ls = splitLines(run.output());
  // Mass and inertia of the example blade: about 1.8 kg and 0.36 kg m^2.
  float mass = 0.0f, inertia = 0.0f;
  for (const auto &l : ls)
    if (std::sscanf(l.c_str(), " Blade mass = %f rotational inertia = %f", &mass, &inertia) == 2)
      break;
  EXPECT_NEAR(mass, 1.81f, 0.01f);
  EXPECT_NEAR(inertia, 0.355f, 0.005f);
  EXPECT_EQ(run.output().find("Convergence failed"), std::string::npos);
  EXPECT_NE(run.output().find("   RLX = 1.0000"), std::string::npos);

  const size_t t1 = findLine(ls, kConsole1);
  ASSERT_LT(t1, ls.size());
  EXPECT_EQ(ls[t1 - 1], "");
  EXPECT_EQ(ls[t1 + 1], "                         (deg)   (N-m)    (N-m)    (N-m)     (N)  ");
  const auto console1 = tableRows(ls, t1 + 2, 9);
  ASSERT_EQ(console1.size(), 10u);
  for (size_t k = 0; k < console1.size(); ++k) EXPECT_EQ(console1[k][0], 1.0 + 3.0 * k);
  const size_t t2 = findLine(ls, kConsole2, t1);
  ASSERT_LT(t2, ls.size());
  EXPECT_EQ(ls[t2 + 1], "            /1e3    /1e3    /1e3    /1e3    /1e3 ");
  EXPECT_EQ(ls[t2 + 2], "");
  EXPECT_EQ(tableRows(ls, t2 + 3, 7).size(), 10u);

  const auto fl = splitLines(dir.readFile("bend.out"));
  const size_t f1 = findLine(fl, kTable1Title);
  ASSERT_LT(f1, fl.size());
  const auto file1 = tableRows(fl, f1 + 2, 9);
  ASSERT_EQ(file1.size(), 30u);
  for (size_t k = 0; k < console1.size(); ++k) EXPECT_EQ(file1[3 * k], console1[k]);
  const size_t f2 = findLine(fl, kTable2Title, f1);
  ASSERT_LT(f2, fl.size());
  EXPECT_EQ(fl[f2 + 2], " ");
  const auto file2 = tableRows(fl, f2 + 3, 7);
  ASSERT_EQ(file2.size(), 30u);

  // The root carries the centrifugal tension of the whole blade, roughly
  // m Omega^2 r at its centre of mass: 1.8 kg at 2653 rpm, about 55 kN.
  EXPECT_NEAR(file1[0][8], 5.5e4, 3e3);
  // Strains are small and the tension strain falls towards the tip.
  for (const auto &row : file2) EXPECT_LT(std::fabs(row[5]), 5.0);
  EXPECT_GT(file2.front()[4], file2.back()[4]);
}

// At 15 m/s and the rpm of advance ratio 0.2 at 50 m/s, the first EVAL of
// the example blade runs out of Newton steps: its report, on the console
// and in a file, is headed by the NOT CONVERGED banner. EVAL again goes on
// from that deflection; the third converges and its report has no banner,
// nor has a file written after CLR.
TEST(BendMenu, AnUnconvergedDeflectionIsReportedUnderTheBanner) {
  ScratchDir dir;
  dir.writeFile("propeller.str", exampleText("propeller.str"));
  ProgramRun run(exampleText("propeller.arbi") +
                 "OPER\nVELO\n15\nRPM\n2652.58\n\nBEND\nREAD\npropeller.str\nEVAL\nWRIT\n"
                 "first.out\nEVAL\nEVAL\nWRIT\nthird.out\nCLR\nWRIT\ncleared.out\n\nQUIT\n");
  ASSERT_EQ(run.status, 0);
  const auto ls = splitLines(run.output());
  const std::string banner = "                  ********** NOT CONVERGED **********";
  std::vector<size_t> failed, tables;
  for (size_t k = 0; k < ls.size(); ++k) {
    if (ls[k] == "STCALC: Convergence failed.  Continuing ...") failed.push_back(k);
    if (ls[k] == kConsole1) tables.push_back(k);
  }
  ASSERT_EQ(failed.size(), 2u) << run.output();
  ASSERT_EQ(tables.size(), 3u);
  for (size_t e = 0; e < 2; ++e) {
    EXPECT_EQ(ls[failed[e] + 1], "");
    EXPECT_EQ(ls[failed[e] + 2], banner);
    EXPECT_EQ(ls[failed[e] + 3], "");
    EXPECT_EQ(tables[e], failed[e] + 4);
  }
  EXPECT_EQ(ls[tables[2] - 1], "");
  EXPECT_NE(ls[tables[2] - 2], banner);
  // The third EVAL starts near the answer: it converges well inside the
  // limit of 10 Newton steps.
  int steps = 0;
  for (size_t k = tables[1]; k < tables[2]; ++k)
    steps += ls[k].find("   max:") != std::string::npos;
  EXPECT_GT(steps, 0);
  EXPECT_LT(steps, 9);
  // The converged root tension is far above that of the first EVAL's
  // last iterate.
  const double first = tableRows(ls, tables[0] + 2, 9).at(0)[8];
  const double converged = tableRows(ls, tables[2] + 2, 9).at(0)[8];
  EXPECT_GT(converged, 1.4 * first);
  const auto head = [&](const char *file) { return splitLines(dir.readFile(file)).at(1); };
  EXPECT_EQ(head("first.out"), " " + banner);
  EXPECT_EQ(head("third.out"), kTable1Title);
  EXPECT_EQ(head("cleared.out"), kTable1Title);
}

// DEFL and SETS do not put the elastic twist of an EVAL that did not
// converge on the blade; after the EVAL that converges they do.
TEST(BendMenu, AnUnconvergedDeflectionIsNotAppliedToTheBlade) {
  ScratchDir dir;
  dir.writeFile("propeller.str", exampleText("propeller.str"));
  const std::string start = exampleText("propeller.arbi") +
                            "OPER\nVELO\n15\nRPM\n2652.58\n\nBEND\nREAD\npropeller.str\nEVAL\n";
  ProgramRun base(start + "\nQUIT\n");
  ProgramRun refused(start + "DEFL\nSETS\n\nQUIT\n");
  const auto ls = splitLines(refused.output());
  int said = 0;
  for (const auto &l : ls) said += l == "Deflection not converged: blade angles not changed";
  EXPECT_EQ(said, 2);
  EXPECT_EQ(findLine(ls, " New working blade angles set."), ls.size());
  EXPECT_TRUE(refused.s().op.converged);
  for (int i = 1; i <= refused.s().geometry.stationCount; ++i) {
    EXPECT_EQ(refused.s().geometry.bladeAngle(i), base.s().geometry.bladeAngle(i)) << i;
    EXPECT_EQ(refused.s().geometry.bladeAngleRef(i), base.s().geometry.bladeAngleRef(i)) << i;
  }
  ProgramRun applied(start + "EVAL\nEVAL\nDEFL\n\nQUIT\n");
  EXPECT_EQ(applied.output().find("Deflection not converged"), std::string::npos);
  EXPECT_NE(applied.s().geometry.bladeAngle(30), base.s().geometry.bladeAngle(30));
}

// EVAL loads the blade with the operating point: with none converged (the
// rotor never solved, or its flight speed changed since) it says so and
// computes nothing.
class BendEvalWithoutOperatingPoint : public ::testing::TestWithParam<const char *> {};

TEST_P(BendEvalWithoutOperatingPoint, SaysSoAndComputesNothing) {
  ScratchDir dir;
  dir.writeFile("propeller.str", exampleText("propeller.str"));
  ProgramRun run(exampleText("propeller.arbi") + GetParam() +
                 "BEND\nREAD\npropeller.str\nEVAL\n\nQUIT\n");
  const auto ls = splitLines(run.output());
  const size_t at = findLine(ls, "No operating point calculated yet");
  ASSERT_LT(at, ls.size()) << run.output();
  EXPECT_EQ(ls[at - 1], ".BEND  c> ");
  EXPECT_EQ(findLine(ls, kConsole1), ls.size());
  EXPECT_EQ(run.output().find("RLX ="), std::string::npos);
  for (int k = 1; k <= run.s().geometry.stationCount + 1; ++k) {
    EXPECT_EQ(run.s().structure.rotY(k), 0.0f) << k;
    EXPECT_EQ(run.s().structure.forceY(k), 0.0f) << k;
  }
}

INSTANTIATE_TEST_SUITE_P(States, BendEvalWithoutOperatingPoint,
                         ::testing::Values("", "OPER\nADVA\n0.2\nVELO\n40\n\n"));

TEST(BendMenu, ClearedStateReportsZerosAndZeroFibreGivesOnlyExtension) {
  ScratchDir dir;
  dir.writeFile("nofibre.str", propsFile(evenRadii(8, 0.11f, 0.9f), 2.0f, 0.0f));
  ProgramRun run(solvedPropeller() +
                 "BEND\nREAD\nnofibre.str\nWRIT\nzero.out\nEVAL\nWRIT\nloaded.out\n\nQUIT\n");
  ASSERT_EQ(run.status, 0);
  {
    const auto fl = splitLines(dir.readFile("zero.out"));
    const auto t1 = tableRows(fl, findLine(fl, kTable1Title) + 2, 9);
    const auto t2 = tableRows(fl, findLine(fl, kTable2Title) + 3, 7);
    ASSERT_EQ(t1.size(), 30u);
    ASSERT_EQ(t2.size(), 30u);
    for (size_t k = 0; k < t1.size(); ++k) {
      for (size_t c = 2; c < 9; ++c) EXPECT_EQ(t1[k][c], 0.0);
      for (size_t c = 2; c < 7; ++c) EXPECT_EQ(t2[k][c], 0.0);
    }
  }
  const auto fl = splitLines(dir.readFile("loaded.out"));
  const auto t2 = tableRows(fl, findLine(fl, kTable2Title) + 3, 7);
  ASSERT_EQ(t2.size(), 30u);
  for (const auto &row : t2) {
    EXPECT_EQ(row[2], 0.0);
    EXPECT_EQ(row[3], 0.0);
    EXPECT_EQ(row[6], 0.0);
    EXPECT_EQ(row[5], row[4]);
  }
  EXPECT_GT(t2.front()[4], 0.0);
}

TEST(BendMenu, MissingFileIsReportedAndEarlierPropertiesStay) {
  ScratchDir dir;
  dir.writeFile("good.str", propsFile(evenRadii(8, 0.11f, 0.9f)));
  ProgramRun first(solvedPropeller() + "BEND\nREAD\nnothere.str\n\nQUIT\n");
  auto ls = splitLines(first.output());
  const size_t at = findLine(ls, "File  " + shown("nothere.str") + " not found");
  ASSERT_LT(at, ls.size());
  EXPECT_EQ(ls[at + 1], "");
  EXPECT_FALSE(first.s().structure.structLoaded);

  ProgramRun second(solvedPropeller() + "BEND\nREAD\ngood.str\nREAD\nnothere.str\nEVAL\n\nQUIT\n");
  EXPECT_TRUE(second.s().structure.structLoaded);
  EXPECT_FLOAT_EQ(second.s().structure.massPerLength(5), 2.0f);
  EXPECT_LT(findLine(splitLines(second.output()), kConsole1), splitLines(second.output()).size());
}

// Files that cannot be used: the reason where there is one, the two-line
// incompatible-format message, and the properties of the earlier READ kept.
struct BadFileCase {
  const char *name;
  std::string text;
  const char *reason;  // line before the format message, or empty
};
DRAVIK_PRINT_CASE_NAME(BadFileCase)

class BendBadFile : public ::testing::TestWithParam<BadFileCase> {};

TEST_P(BendBadFile, IsRefusedAndTheEarlierPropertiesStay) {
  ScratchDir dir;
  dir.writeFile("good.str", propsFile(evenRadii(8, 0.11f, 0.9f), 2.0f));
  dir.writeFile("bad.str", GetParam().text);
  // A refused file marks the operating point for recomputing; solved again,
  // EVAL works with the properties of the earlier READ.
  ProgramRun run(
      solvedPropeller() +
      "BEND\nREAD\ngood.str\nREAD\nbad.str\nEVAL\n\nOPER\nADVA\n0.2\n\nBEND\nEVAL\n\nQUIT\n");
  ASSERT_EQ(run.status, 0);
  const auto ls = splitLines(run.output());
  const size_t at = findLine(ls, "File  " + shown("bad.str") + " has incompatible format");
  ASSERT_LT(at, ls.size());
  EXPECT_EQ(ls[at + 1], "Loading not completed");
  EXPECT_EQ(ls[at + 2], "");
  if (*GetParam().reason) {
    EXPECT_EQ(ls[at - 1], GetParam().reason);
  }
  EXPECT_TRUE(run.s().structure.structLoaded);
  for (int i = 1; i <= run.s().geometry.stationCount; ++i) EXPECT_FLOAT_EQ(run.s().structure.massPerLength(i), 2.0f);
  EXPECT_EQ(ls[at + 4], "No operating point calculated yet");
  EXPECT_LT(findLine(ls, kConsole1, at), ls.size());
}

const BadFileCase kBadFiles[] = {
    {"LetterAmongNumbers",
     propsFile({0.11f, 0.5f}, 7.0f) + "0.9 4.0e4 2.0e3 8.0e7 3.0e3 0 two 1e-3 .42 .4 .008\n", ""},
    {"OneStation", propsFile({0.5f}, 7.0f), "At least two complete stations are needed."},
    {"EndsInHeader", "title\nsources\n", "The file ends inside its three header lines."},
    {"FirstRadiusRepeated", propsFile({0.11f, 0.11f, 0.9f}, 7.0f),
     "Radii must increase; a repeated radius may only separate two segments."},
    // The tip mass 0.23Q39 (0.23E39) is still a single-precision number,
    // but the spline towards it overflows.
    {"TipMassNearTheSinglePrecisionLimit",
     propsFile({0.11f, 0.5f}, 7.0f) + "0.9 4.0e4 2.0e3 8.0e7 3.0e3 0 0.23Q39 1e-3 .42 .4 .008\n",
     "The properties overflow at the blade stations."},
    // Finite masses whose spline slopes overflow between the stations.
    {"PropertiesOverflowInTheFit",
     kHeader + stationLines({0.11f}, 3.0e38f) + stationLines({0.5f}, 1.0f) +
         stationLines({0.9f}, 3.0e38f),
     "The properties overflow at the blade stations."},
    // Values no blade section can have, at one station of the file.
    {"NegativeMassAtOneStation",
     kHeader + stationLines({0.11f, 0.3f}) + stationLines({0.5f}, -9.31e28f) +
         stationLines({0.7f, 0.9f}),
     "Mass per length not physical at file station 3"},
    {"ZeroAxialStiffness", propsFile(evenRadii(5, 0.11f, 0.9f), 2.0f, 0.008f, 0.0f),
     "EA not physical at file station 1"},
    {"NegativeFibreDistance", propsFile(evenRadii(5, 0.11f, 0.9f), 2.0f, -0.008f),
     "Fibre distance not physical at file station 1"},
    {"NegativeStiffness",
     kHeader + "0.11 4.0e4 -2.0e3 8.0e7 3.0e3 0 2 1.5e-3 0.42 0.40 0.008\n" +
         stationLines({0.5f, 0.9f}),
     "EI flapwise not physical at file station 1"},
    // A spline through positive masses that dips below zero between the
    // file's stations.
    {"SplineOvershootsBelowZero",
     kHeader + stationLines({0.11f}, 0.001f) + stationLines({0.2f}, 0.001f) +
         stationLines({0.3f}, 40.0f) + stationLines({0.4f}, 0.001f) +
         stationLines({0.5f, 0.6f, 0.9f}, 0.001f),
     "Interpolated properties not physical at blade station 1"},
    // The radii must reach from the first blade station to the last: no
    // property is extrapolated.
    {"RadiiShortOfTheTip", propsFile(evenRadii(8, 0.11f, 0.80f), 2.0f),
     "File radii must cover the blade stations, r/R from 0.1489 to 0.9993"},
    {"RadiiStartOutsideTheHub", propsFile(evenRadii(8, 0.2f, 0.9f), 2.0f),
     "File radii must cover the blade stations, r/R from 0.1489 to 0.9993"},
};

INSTANTIATE_TEST_SUITE_P(Cases, BendBadFile, ::testing::ValuesIn(kBadFiles),
                         [](const ::testing::TestParamInfo<BadFileCase> &info) {
                           return std::string(info.param.name);
                         });

// Forty stations fill the table: the overflow line is printed and all forty
// are used; a forty-first is not read at all.
TEST(BendMenu, FortyStationsFillTheTableAndAFortyFirstIsIgnored) {
  ScratchDir dir;
  const std::vector<float> radii = evenRadii(40, 0.11f, 0.90f);
  dir.writeFile("forty.str", propsFile(radii, 2.0f));
  dir.writeFile("fortyone.str", propsFile(radii, 2.0f) + stationLines({0.95f}, 900.0f));
  ProgramRun forty(solvedPropeller() + "BEND\nREAD\nforty.str\n\nQUIT\n");
  ProgramRun more(solvedPropeller() + "BEND\nREAD\nfortyone.str\n\nQUIT\n");
  for (const ProgramRun *run : {&forty, &more}) {
    const auto ls = splitLines(run->output());
    const size_t at = findLine(ls, "EILOAD: Array overflow.  Too many radial stations.");
    ASSERT_LT(at, ls.size());
    EXPECT_EQ(ls[at + 1].substr(0, 12), "Blade mass =");
    EXPECT_TRUE(run->s().structure.structLoaded);
    // Constant data in every column: every station gets the constant.
    for (int i = 1; i <= run->s().geometry.stationCount; ++i)
      EXPECT_FLOAT_EQ(run->s().structure.massPerLength(i), 2.0f);
  }
}

TEST(BendMenu, IncompleteLastStationIsDropped) {
  ScratchDir dir;
  // Without the incomplete fourth station, the mass is constant.
  dir.writeFile("short.str",
                propsFile({0.11f, 0.4f, 0.9f}, 2.0f) + "0.95 4.0e4 2.0e3 8.0e7 3.0e3 0 50\n");
  ProgramRun run(solvedPropeller() + "BEND\nREAD\nshort.str\n\nQUIT\n");
  EXPECT_TRUE(run.s().structure.structLoaded);
  EXPECT_EQ(run.output().find("Array overflow"), std::string::npos);
  for (int i = 1; i <= run.s().geometry.stationCount; ++i) EXPECT_FLOAT_EQ(run.s().structure.massPerLength(i), 2.0f);
}

// A repeated radius splits the columns into two spline segments: the mass
// jumps there instead of being smoothed across.
TEST(BendMenu, RepeatedRadiusLetsAPropertyJump) {
  ScratchDir dir;
  dir.writeFile("step.str",
                propsFile({0.10f, 0.30f, 0.45f}, 1.0f) + stationLines({0.45f, 0.70f, 0.90f}, 3.0f));
  ProgramRun run(solvedPropeller() + "BEND\nREAD\nstep.str\n\nQUIT\n");
  const RotorState &s = run.s();
  ASSERT_TRUE(s.structure.structLoaded);
  for (int i = 1; i <= s.geometry.stationCount; ++i) {
    const float expected = s.geometry.stationRadius(i) * s.geometry.tipRadius < 0.45f ? 1.0f : 3.0f;
    EXPECT_FLOAT_EQ(s.structure.massPerLength(i), expected) << "station " << i;
  }
}

float tipDeflection(const std::string &line);

// WRIT without a blade has nothing to write: it says so, asks for no file
// name and creates no file; the next word goes to the menu.
TEST(BendMenu, WriteWithoutARotorSaysThereIsNothingToWrite) {
  ScratchDir dir;
  ProgramRun run("BEND\nWRIT\nPLOT\n0\n\nQUIT\n");
  EXPECT_EQ(run.status, 0);
  const auto ls = splitLines(run.output());
  const size_t at = findLine(ls, "No structural solution to write");
  ASSERT_LT(at, ls.size()) << run.output();
  EXPECT_EQ(ls[at + 1], ".BEND  c> ");
  EXPECT_EQ(run.output().find("Enter disk output filename"), std::string::npos);
  EXPECT_EQ(run.output().find("command not recognized"), std::string::npos);
  EXPECT_FALSE(dir.exists("PLOT"));
  EXPECT_LT(findLine(ls, " 0   CANCEL"), ls.size());
}

// A density that makes the Newton system singular (rho V^2 R^4 leaves
// single precision) is a failed EVAL with a message, not a program stop;
// the deflections stay as they were (zero), and DEFL adds no twist.
TEST(BendMenu, SingularBlockIsAFailedEvalAndTheDeflectionsStay) {
  ScratchDir dir;
  dir.writeFile("propeller.str", exampleText("propeller.str"));
  ProgramRun run(solvedPropeller() +
                 "DENS\n3.4e38\nBEND\nREAD\npropeller.str\nEVAL\nDEFL\n\nATMO\n0\nQUIT\n");
  EXPECT_EQ(run.status, 0);
  const auto ls = splitLines(run.output());
  const size_t at = findLine(ls, "Singular A block, i =  2");
  ASSERT_LT(at, ls.size()) << run.output();
  EXPECT_EQ(ls[at + 1], "Structural solution failed: previous deflections kept");
  EXPECT_EQ(ls[at + 2], ".BEND  c> ");
  EXPECT_LT(findLine(ls, "Tip angle deflection =   0.000  deg."), ls.size());
  EXPECT_NE(run.output().find("flight altitude (km)"), std::string::npos);
  EXPECT_EQ(ls.back(), "Stop - Program terminated.");
  for (int k = 1; k <= run.s().geometry.stationCount + 1; ++k) {
    EXPECT_EQ(run.s().structure.rotY(k), 0.0f) << k;
    EXPECT_EQ(run.s().structure.forceY(k), 0.0f) << k;
  }
}

// From a solved deflection state the same density gives steps that are not
// finite: again a failed EVAL, and the deflections of the EVAL before stay
// for DEFL to apply.
TEST(BendMenu, NonFiniteEvalKeepsTheEarlierDeflections) {
  ScratchDir dir;
  dir.writeFile("propeller.str", exampleText("propeller.str"));
  const std::string start = solvedPropeller() + "BEND\nREAD\npropeller.str\nEVAL\n";
  ProgramRun before(start + "DEFL\n\nQUIT\n");
  ProgramRun run(start + "\nDENS\n3.4e38\nBEND\nEVAL\nDEFL\n\nQUIT\n");
  EXPECT_EQ(run.status, 0);
  const auto ls = splitLines(run.output());
  EXPECT_EQ(
      std::count(ls.begin(), ls.end(), "Structural solution not finite: previous deflections kept"),
      1)
      << run.output();
  EXPECT_EQ(run.output().find("NaN"), std::string::npos);
  const int n = run.s().geometry.stationCount;
  for (int k = 1; k <= n + 1; ++k) {
    EXPECT_EQ(run.s().structure.rotY(k), before.s().structure.rotY(k)) << k;
    EXPECT_EQ(run.s().structure.momentX(k), before.s().structure.momentX(k)) << k;
    EXPECT_EQ(run.s().structure.deflX(k), before.s().structure.deflX(k)) << k;
  }
  for (int i = 1; i <= n; ++i) EXPECT_EQ(run.s().geometry.bladeAngle(i), before.s().geometry.bladeAngle(i)) << i;
}

// BEND READ of a file with a mass of -9.31e28 at one station is refused,
// so no blade mass of asterisks and no NaN report follow.
TEST(BendMenu, AbsurdPropertiesGiveNoAsterisksAndNoNaN) {
  ScratchDir dir;
  dir.writeFile("good.str", propsFile(evenRadii(8, 0.11f, 0.9f), 2.0f));
  dir.writeFile("absurd.str", kHeader + stationLines({0.11f, 0.3f}) +
                                  stationLines({0.5f}, -9.31e28f) + stationLines({0.7f, 0.9f}));
  ProgramRun run(solvedPropeller() + "BEND\nREAD\nabsurd.str\nEVAL\nDEFL\n\nQUIT\n");
  EXPECT_EQ(run.output().find("*****"), std::string::npos);
  EXPECT_EQ(run.output().find("NaN"), std::string::npos);
  EXPECT_FALSE(run.s().structure.structLoaded);
  EXPECT_TRUE(splitLines(run.output()).size() > 0);
  for (int i = 1; i <= run.s().geometry.stationCount; ++i)
    EXPECT_EQ(run.s().geometry.bladeAngle(i), run.s().geometry.bladeAngleRef(i)) << i;
}

float tipDeflection(const std::string &line) {
  float v = 0.0f;
  EXPECT_EQ(std::sscanf(line.c_str(), "Tip angle deflection = %f  deg.", &v), 1) << line;
  return v;
}

// DEFL puts the elastic twist on the static angles, SETS takes it off the
// working angles into the static ones, REST restores the static angles, and
// after CLR there is no twist to add.
TEST(BendMenu, BladeAngleCommandsMoveTheTwistBetweenWorkingAndStaticAngles) {
  ScratchDir dir;
  dir.writeFile("propeller.str", exampleText("propeller.str"));
  const std::string start = solvedPropeller() + "BEND\nREAD\npropeller.str\nEVAL\n";
  ProgramRun before(start + "\nQUIT\n");
  ProgramRun run(start + "DEFL\nSETS\n\nQUIT\n");
  const auto ls = splitLines(run.output());
  const size_t d = findLine(ls, "New working blade angles set.");
  const size_t s = findLine(ls, "New static blade angles set.");
  ASSERT_LT(d, ls.size());
  ASSERT_LT(s, ls.size());
  EXPECT_EQ(ls[d - 1], "");
  const float tip = tipDeflection(ls[d + 1]);
  EXPECT_NE(tip, 0.0f);
  EXPECT_EQ(ls[s + 1], ls[d + 1]);
  const int n = run.s().geometry.stationCount;
  for (int i = 1; i <= n; ++i) {
    EXPECT_NEAR(run.s().geometry.bladeAngleRef(i), before.s().geometry.bladeAngleRef(i), 1e-6f) << i;
    EXPECT_NEAR(run.s().geometry.bladeAngle(i) - run.s().geometry.bladeAngleRef(i),
                (before.s().structure.rotY(i) + before.s().structure.rotY(i + 1)) / 2.0f, 1e-6f);
  }
  EXPECT_NEAR(tip, (before.s().structure.rotY(n) + before.s().structure.rotY(n + 1)) / 2.0f * 180.0f / 3.14159265f,
              1e-3f);
  EXPECT_FALSE(run.s().op.converged);

  ProgramRun rest(start + "DEFL\nREST\n\nQUIT\n");
  for (int i = 1; i <= n; ++i) EXPECT_EQ(rest.s().geometry.bladeAngle(i), rest.s().geometry.bladeAngleRef(i));
  ProgramRun cleared(start + "CLR\nDEFL\n\nQUIT\n");
  const auto cl = splitLines(cleared.output());
  EXPECT_EQ(cl[findLine(cl, "New working blade angles set.") + 1],
            "Tip angle deflection =   0.000  deg.");
  for (int i = 1; i <= n; ++i) EXPECT_EQ(cleared.s().geometry.bladeAngle(i), cleared.s().geometry.bladeAngleRef(i));
}

TEST(BendMenu, PlotSelectionAsksUntilAListedNumberAndDrawsNothing) {
  ScratchDir dir;
  ProgramRun run("BEND\nPLOT\n7\n-1\n0\n\nQUIT\n", true);
  const auto ls = splitLines(run.output());
  const size_t at = findLine(ls, " 0   CANCEL");
  ASSERT_LT(at, ls.size());
  EXPECT_EQ(ls[at - 1], "");
  EXPECT_EQ(ls[at + 1], " 1   Structural properties");
  EXPECT_EQ(ls[at + 2], " 2   Deflections");
  EXPECT_EQ(ls[at + 3], " 3   Material stresses");
  EXPECT_EQ(ls[at + 4], "");
  int asked = 0;
  for (const auto &l : ls)
    if (l.rfind("select plot number", 0) == 0) ++asked;
  EXPECT_EQ(asked, 3);
  EXPECT_TRUE(run.h.ctx->plot.calls.empty());
  EXPECT_EQ(run.status, 0);
}

// The README walk-through: the example script runs to its end and shows the
// figures the README quotes.
TEST(BendMenu, ExampleSessionRunsAsDocumented) {
  ScratchDir dir;
  dir.writeFile("propeller.str", exampleText("propeller.str"));
  ProgramRun run(exampleText("bend_session.txt"));
  EXPECT_EQ(run.status, 0);
  const auto ls = splitLines(run.output());
  const size_t defl = findLine(ls, "New working blade angles set.");
  ASSERT_LT(defl, ls.size());
  EXPECT_EQ(ls[defl + 1], "Tip angle deflection =  -0.829  deg.");
  EXPECT_LT(findLine(ls, "Blade mass =    1.810    rotational inertia =    0.355"), ls.size());
  EXPECT_NE(run.output().find("thrust(N)  :    517.93"), std::string::npos);
  EXPECT_NE(run.output().find("thrust(N)  :    439.54"), std::string::npos);
  EXPECT_LT(findLine(ls, "New static blade angles set."), ls.size());
  EXPECT_TRUE(dir.exists("bend_report.txt"));
}

}  // namespace
}  // namespace dravik
