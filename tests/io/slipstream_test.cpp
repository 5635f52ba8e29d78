// Slipstream velocity profiles: VLOA reads a profile file into the external
// slipstream store, VSAV writes the slipstream the current rotor produces.
// Includes the two-rotor walk-through of the examples folder.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <filesystem>
#include <numbers>
#include <string>
#include <vector>

#include "io/io_support.h"
#include "io/restart.h"
#include "menus/files/save_load.h"
#include "model/oper/wake.h"
#include "support/rotor_fixture.h"

namespace dravik {
namespace {

using testing::bitsOf;
using testing::CommandSession;
using testing::exampleText;
using testing::lastReport;
using testing::ProgramRun;
using testing::ScratchDir;
using testing::splitLines;

// One profile point as read from a file line.
struct Point {
  float r, axial, tan;
};

std::vector<Point> readPoints(const std::string &text) {
  std::vector<Point> pts;
  for (const std::string &line : splitLines(text)) {
    Point p{};
    std::vector<std::string> tok;
    size_t k = 0;
    while (k < line.size()) {
      const size_t b = line.find_first_not_of(' ', k);
      if (b == std::string::npos) break;
      const size_t e = line.find(' ', b);
      tok.push_back(line.substr(b, e == std::string::npos ? std::string::npos : e - b));
      k = e == std::string::npos ? line.size() : e;
    }
    EXPECT_EQ(tok.size(), 3u) << line;
    if (tok.size() != 3) continue;
    EXPECT_TRUE(parseReal(tok[0], p.r) && parseReal(tok[1], p.axial) && parseReal(tok[2], p.tan))
        << line;
    pts.push_back(p);
  }
  return pts;
}

// A profile file of n points: radius 0.05 k m, axial 2 + 3 r, tangential 1 - r.
std::string linearProfile(int n) {
  std::string text;
  for (int k = 1; k <= n; ++k) {
    const float r = 0.05f * static_cast<float>(k);
    text += " " + exactRecord({r, 2.0f + 3.0f * r, 1.0f - r}) + "\n";
  }
  return text;
}

// Stores a profile of n points (every slot of the store filled) that a VLOA
// may overwrite.
void storeProfile(RotorState &s, int n) {
  s.external.slipProfileCount = n;
  for (int k = 1; k <= SLIPX; ++k) {
    s.external.slipRadius(k) = 0.3f * static_cast<float>(k);
    s.external.slipAxialVel(k) = 7.0f;
    s.external.slipTanVel(k) = -7.0f;
  }
}

// ---- VLOA ----

TEST(VelLoad, WeightsScaleTheProfileAndTheTableShowsIt) {
  CommandSession load("prof.dat\n1\n-1\n");
  load.dir.writeFile("prof.dat", " 0.1 2.5 0.75\n 0.2, 3.0, 0.5\n\n 0.4 2.0 0.25\n");
  VELLOAD(load.ctx());
  const RotorState &s = load.s;
  ASSERT_EQ(s.external.slipProfileCount, 3);
  EXPECT_EQ(s.external.slipRadius(2), 0.2f);
  EXPECT_EQ(s.external.slipAxialVel(2), 3.0f);
  EXPECT_EQ(s.external.slipTanVel(2), -0.5f);  // weight -1 reverses the swirl
  EXPECT_EQ(s.external.slipTanVel(3), -0.25f);
  const auto ls = load.lines();
  const std::vector<std::string> table = {
      "",
      "External slipstream velocity profiles:",
      "     r (m)     Vaxi (m/s)  Vrot (m/s)",
      "     0.10000     2.50000    -0.75000",
      "     0.20000     3.00000    -0.50000",
      "     0.40000     2.00000    -0.25000",
  };
  ASSERT_GE(ls.size(), table.size());
  EXPECT_EQ(std::vector<std::string>(ls.end() - static_cast<long>(table.size()), ls.end()), table);
  EXPECT_NE(load.h.output().find("Enter input filename  f> "), std::string::npos);
  EXPECT_NE(load.h.output().find("Enter axial velocity weight (0 ===> 1)  r> "), std::string::npos);
  EXPECT_NE(load.h.output().find("Enter tang. velocity weight (0 , +/-1)  r> "), std::string::npos);
}

TEST(VelLoad, FirstLoadWithoutWeightsGivesZeroVelocitiesAndLaterLoadsKeepTheLastWeights) {
  CommandSession load("prof.dat\n/\n/\nprof.dat\n0.5\n-1\nprof.dat\n/\n/\n");
  load.dir.writeFile("prof.dat", linearProfile(4));
  VELLOAD(load.ctx());
  for (int k = 1; k <= 4; ++k) {
    EXPECT_EQ(load.s.external.slipAxialVel(k), 0.0f);
    EXPECT_EQ(load.s.external.slipTanVel(k), 0.0f);
  }
  VELLOAD(load.ctx());
  VELLOAD(load.ctx());
  const float r = 0.05f * 3.0f;
  EXPECT_EQ(load.s.external.slipAxialVel(3), 0.5f * (2.0f + 3.0f * r));
  EXPECT_EQ(load.s.external.slipTanVel(3), -1.0f * (1.0f - r));
  EXPECT_EQ(load.ctx().kept.slipAxialWeight, 0.5f);
  EXPECT_EQ(load.ctx().kept.slipTanWeight, -1.0f);
}

TEST(VelLoad, SplineThroughAStraightLineIsThatLine) {
  CommandSession load("prof.dat\n1\n1\n");
  load.dir.writeFile("prof.dat", linearProfile(6));
  for (int k = 1; k <= SLIPX; ++k) load.s.external.slipAxialSlope(k) = load.s.external.slipTanSlope(k) = 99.0f;
  VELLOAD(load.ctx());
  RotorState &s = load.s;
  for (int k = 1; k <= 6; ++k) {
    EXPECT_NEAR(s.external.slipAxialSlope(k), 3.0f, 1e-4f) << k;
    EXPECT_NEAR(s.external.slipTanSlope(k), -1.0f, 1e-4f) << k;
  }
  // SLIPVEL between the points: the line, over the flight speed.
  s.geometry.tipRadius = 1.0f;
  s.op.flightSpeed = 10.0f;
  float ua = 0.0f, ut = 0.0f;
  SLIPVEL(s.external, s.geometry.tipRadius, s.op.flightSpeed, 0.1375f, ua, ut);
  EXPECT_NEAR(ua, (2.0f + 3.0f * 0.1375f) / 10.0f, 1e-6f);
  EXPECT_NEAR(ut, (1.0f - 0.1375f) / 10.0f, 1e-6f);
}

TEST(VelLoad, OnlyTheFirstFortyPointsOfALongFileAreRead) {
  CommandSession load("long.dat\n1\n1\n");
  load.dir.writeFile("long.dat", linearProfile(45));
  VELLOAD(load.ctx());
  ASSERT_EQ(load.s.external.slipProfileCount, 40);
  EXPECT_EQ(load.s.external.slipRadius(40), 0.05f * 40.0f);
  EXPECT_EQ(load.lines().back(), "     2.00000     8.00000    -1.00000");
}

struct OverwriteCase {
  int stored;
  bool notice;
};
[[maybe_unused]] inline void PrintTo(const OverwriteCase &c, std::ostream *os) {
  *os << "stored " << c.stored;
}

class VelLoadOverwrite : public ::testing::TestWithParam<OverwriteCase> {};

TEST_P(VelLoadOverwrite, NoticeOnlyWhenAProfileWasStored) {
  CommandSession load("prof.dat\n1\n1\n");
  load.dir.writeFile("prof.dat", linearProfile(3));
  storeProfile(load.s, GetParam().stored);
  VELLOAD(load.ctx());
  EXPECT_EQ(load.has("*** Current slipstream profiles overwritten"), GetParam().notice);
  EXPECT_EQ(load.s.external.slipProfileCount, 3);
}

INSTANTIATE_TEST_SUITE_P(Stored, VelLoadOverwrite,
                         ::testing::Values(OverwriteCase{0, false}, OverwriteCase{1, false},
                                           OverwriteCase{2, true}, OverwriteCase{40, true}));

struct BadProfileCase {
  const char *label;
  const char *text;  // nullptr: no file at all
  std::vector<std::string> messages;
};

void PrintTo(const BadProfileCase &c, std::ostream *os) { *os << c.label; }

class VelLoadRefused : public ::testing::TestWithParam<BadProfileCase> {};

TEST_P(VelLoadRefused, LeavesTheStoreUnchangedWithItsMessages) {
  const BadProfileCase &c = GetParam();
  CommandSession load("prof.dat\n1\n1\n");
  if (c.text != nullptr) load.dir.writeFile("prof.dat", c.text);
  storeProfile(load.s, 5);
  const RotorState before = load.s;
  VELLOAD(load.ctx());
  const auto ls = load.lines();
  // The weights are not asked for.
  EXPECT_EQ(load.h.output().find("weight"), std::string::npos);
  ASSERT_GE(ls.size(), c.messages.size());
  EXPECT_EQ(std::vector<std::string>(ls.end() - static_cast<long>(c.messages.size()), ls.end()),
            c.messages);
  EXPECT_EQ(load.s.external.slipProfileCount, 5);
  for (int k = 1; k <= SLIPX; ++k) {
    EXPECT_EQ(load.s.external.slipRadius(k), before.external.slipRadius(k));
    EXPECT_EQ(load.s.external.slipAxialVel(k), before.external.slipAxialVel(k));
    EXPECT_EQ(load.s.external.slipTanVel(k), before.external.slipTanVel(k));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Files, VelLoadRefused,
    ::testing::Values(
        BadProfileCase{"Missing", nullptr, {"File read error", "New wake velocities not read"}},
        BadProfileCase{"BadLine",
                       " 0.1 2.5 0.75\n 0.2 x.0 0.5\n 0.4 2.0 0.25\n",
                       {"File read error", "New wake velocities not read"}},
        BadProfileCase{"OnePoint", " 0.1 2.5 0.75\n", {"New wake velocities not read"}},
        BadProfileCase{"Empty", "", {"New wake velocities not read"}},
        BadProfileCase{
            "RadiiNotIncreasing",
            " 0.1 2.5 0.75\n 0.3 3.0 0.5\n 0.3 2.0 0.25\n",
            {"Profile radii must increase from line to line", "New wake velocities not read"}}),
    [](const auto &info) { return std::string(info.param.label); });

// The weights are fractions of the profile read: the axial one from 0 to 1,
// the tangential one from -1 to 1. Others (1e24, say, which drove the
// velocities far past any solution) are asked again, and the store takes
// the profile weighted by the weights finally accepted.
TEST(VelLoad, WeightsOutsideTheirRangesAreAskedAgain) {
  CommandSession load("prof.dat\n1e24\n-0.5\n0.5\n1.5\n-1e38\n-1\n");
  load.dir.writeFile("prof.dat", " 0.1 2.5 0.75\n 0.2 30.0 0.5\n 0.4 2.0 0.25\n");
  VELLOAD(load.ctx());
  EXPECT_EQ(load.count("Axial velocity weight must lie between 0 and 1"), 2) << load.h.output();
  EXPECT_EQ(load.count("Tangential velocity weight must lie between -1 and 1"), 2);
  ASSERT_EQ(load.s.external.slipProfileCount, 3);
  EXPECT_EQ(load.s.external.slipAxialVel(2), 15.0f);
  EXPECT_EQ(load.s.external.slipTanVel(2), -0.5f);
  EXPECT_EQ(load.ctx().kept.slipAxialWeight, 0.5f);
  EXPECT_EQ(load.ctx().kept.slipTanWeight, -1.0f);
}

TEST(VelLoad, BlankNameIsAskedForOnUnitNine) {
  CommandSession load("\nprof.dat\n1\n1\n");
  load.dir.writeFile("prof.dat", linearProfile(3));
  VELLOAD(load.ctx());
  EXPECT_NE(load.h.output().find("UNIT 9? "), std::string::npos);
  EXPECT_EQ(load.s.external.slipProfileCount, 3);
}

TEST(VelLoad, ClearedByVclrAtTheTopLevel) {
  ScratchDir dir;
  dir.writeFile("prof.dat", linearProfile(5));
  ProgramRun run("VLOA\nprof.dat\n1\n1\nVCLR\n");
  EXPECT_EQ(run.s().external.slipProfileCount, 0);
  EXPECT_EQ(run.output().find("command not recognized"), std::string::npos);
}

// ---- VSAV ----

// The test rotor with a plausible circulation, taken as its solution.
void solvedTestRotor(Context &ctx) {
  testing::loadTestRotor(ctx);
  testing::setTestCirculation(ctx);
  ctx.s.op.converged = true;
}

TEST(VelSave, WritesTheFullyDevelopedSlipstreamOfEachStation) {
  CommandSession save("out.dat\n");
  solvedTestRotor(save.ctx());
  const RotorState &s = save.s;
  VELSAVE(save.ctx());
  const auto pts = readPoints(save.dir.readFile("out.dat"));
  ASSERT_EQ(static_cast<int>(pts.size()), s.geometry.stationCount);
  const float v = s.op.flightSpeed;
  for (int i = 1; i <= s.geometry.stationCount; ++i) {
    const Point &p = pts[static_cast<size_t>(i - 1)];
    const float x = s.geometry.stationRadius(i);
    EXPECT_EQ(p.r, x * s.geometry.tipRadius) << i;
    // Far-wake swirl of the bound circulation (angular momentum, no tip
    // loss): B Gamma / (2 pi r) in dimensional terms.
    const double swirl = s.geometry.bladeCountReal * double(s.solution.gam(i)) * v / (2.0 * std::numbers::pi * x);
    // The written value is a difference of terms of size 2 V x / lambda:
    // allow a few single-precision roundings of those.
    const double noise = 4.0 * FLT_EPSILON * 2.0 * v * x / s.op.advanceRatio;
    EXPECT_NEAR(p.tan, swirl, 1e-6 * std::fabs(swirl) + noise) << i;
    // Half the written axial velocity is the disk's induced axial velocity,
    // which keeps the induced velocity normal to the resultant:
    // va (u + va) = vt (t - vt).
    const double va = p.axial / (2.0 * v);
    const double vt = p.tan / (2.0 * v);
    const double t = x / s.op.advanceRatio;
    EXPECT_NEAR(va * (1.0 + va), vt * (t - vt), 1e-5) << i;
    EXPECT_GT(p.axial, 0.0f) << i;  // a propeller accelerates the flow
  }
  EXPECT_EQ(save.h.output(), "Enter output filename  f> \n");
}

TEST(VelSave, LeavesTheImposedExternalSlipstreamOut) {
  CommandSession save("out.dat\n");
  solvedTestRotor(save.ctx());
  RotorState &s = save.s;
  // An upstream slipstream of 3 m/s axial and 1.5 m/s swirl over the blade.
  s.external.slipProfileCount = 3;
  const float r[3] = {0.0f, 0.5f, 1.0f};
  for (int k = 1; k <= 3; ++k) {
    s.external.slipRadius(k) = r[k - 1];
    s.external.slipAxialVel(k) = 3.0f;
    s.external.slipTanVel(k) = 1.5f;
    s.external.slipAxialSlope(k) = 0.0f;
    s.external.slipTanSlope(k) = 0.0f;
  }
  VELSAVE(save.ctx());
  const auto pts = readPoints(save.dir.readFile("out.dat"));
  ASSERT_EQ(static_cast<int>(pts.size()), s.geometry.stationCount);
  const float v = s.op.flightSpeed;
  const double ua = 3.0 / v, ut = 1.5 / v;
  for (int i = 1; i <= s.geometry.stationCount; ++i) {
    const Point &p = pts[static_cast<size_t>(i - 1)];
    const float x = s.geometry.stationRadius(i);
    const double swirl = s.geometry.bladeCountReal * double(s.solution.gam(i)) * v / (2.0 * std::numbers::pi * x);
    // The written value is a difference of terms of size 2 V x / lambda:
    // allow a few single-precision roundings of those.
    const double noise = 4.0 * FLT_EPSILON * 2.0 * v * x / s.op.advanceRatio;
    EXPECT_NEAR(p.tan, swirl, 1e-6 * std::fabs(swirl) + noise) << i;
    const double va = p.axial / (2.0 * v);
    const double vt = p.tan / (2.0 * v);
    const double t = x / s.op.advanceRatio;
    // The rotor's own induced velocity in the flow that includes the
    // external slipstream.
    EXPECT_NEAR(va * (1.0 + ua + va), vt * (t - ut - vt), 1e-5) << i;
  }
}

TEST(VelSave, FileReadsBackThroughVloaBitForBit) {
  CommandSession run("out.dat\nout.dat\n1\n1\n");
  solvedTestRotor(run.ctx());
  VELSAVE(run.ctx());
  const auto pts = readPoints(run.dir.readFile("out.dat"));
  run.s.external.slipProfileCount = 0;
  VELLOAD(run.ctx());
  ASSERT_EQ(run.s.external.slipProfileCount, run.s.geometry.stationCount);
  for (int k = 1; k <= run.s.external.slipProfileCount; ++k) {
    const Point &p = pts[static_cast<size_t>(k - 1)];
    EXPECT_EQ(bitsOf(run.s.external.slipRadius(k)), bitsOf(p.r));
    EXPECT_EQ(bitsOf(run.s.external.slipAxialVel(k)), bitsOf(p.axial));
    EXPECT_EQ(bitsOf(run.s.external.slipTanVel(k)), bitsOf(p.tan));
  }
}

struct NoSolutionCase {
  const char *label;
  float tipRadius;
  bool converged;
};
[[maybe_unused]] inline void PrintTo(const NoSolutionCase &c, std::ostream *os) { *os << c.label; }

class VelSaveRefused : public ::testing::TestWithParam<NoSolutionCase> {};

TEST_P(VelSaveRefused, WithoutOperatingPointAsksNothing) {
  CommandSession save("out.dat\n");
  solvedTestRotor(save.ctx());
  save.s.geometry.tipRadius = GetParam().tipRadius;
  save.s.op.converged = GetParam().converged;
  VELSAVE(save.ctx());
  EXPECT_EQ(save.h.output(), "Must define operating point first.\n");
  EXPECT_TRUE(std::filesystem::is_empty(save.dir.path()));
}

INSTANTIATE_TEST_SUITE_P(States, VelSaveRefused,
                         ::testing::Values(NoSolutionCase{"NoRotor", 0.0f, true},
                                           NoSolutionCase{"NotSolved", 0.8f, false}),
                         [](const auto &info) { return std::string(info.param.label); });

TEST(VelSave, FileThatCannotBeCreatedIsNamed) {
  CommandSession save("nodir/out.dat\n");
  solvedTestRotor(save.ctx());
  VELSAVE(save.ctx());
  EXPECT_TRUE(save.has("File  nodir/out.dat could not be created"));
  EXPECT_TRUE(save.has("Slipstream profiles not saved"));
}

TEST(VelSave, BlankNameIsAskedForOnUnitNine) {
  CommandSession save("\nout.dat\n");
  solvedTestRotor(save.ctx());
  VELSAVE(save.ctx());
  EXPECT_NE(save.h.output().find("UNIT 9? "), std::string::npos);
  EXPECT_TRUE(save.dir.exists("out.dat"));
}

// ---- The two-rotor walk-through of the examples folder ----

TEST(TwoRotorExample, RunsAsTypedAndPutsTheRearRotorInTheFrontSlipstream) {
  ScratchDir dir;
  ProgramRun run(exampleText("two_rotor.in"));
  ASSERT_EQ(run.status, 0);
  const std::string out = run.output();
  EXPECT_EQ(out.find("command not recognized"), std::string::npos);
  EXPECT_NE(out.find("Stop - Program terminated."), std::string::npos);

  // The front propeller's slipstream: one line per blade station.
  const auto front = readPoints(dir.readFile("front.slip"));
  ASSERT_EQ(front.size(), 30u);

  // The rear propeller turns the other way: axial weight 1, swirl weight -1.
  const RotorState &s = run.s();
  ASSERT_EQ(s.external.slipProfileCount, 30);
  for (int k = 1; k <= 30; ++k) {
    const Point &p = front[static_cast<size_t>(k - 1)];
    EXPECT_EQ(s.external.slipRadius(k), p.r);
    EXPECT_EQ(s.external.slipAxialVel(k), p.axial);
    EXPECT_EQ(s.external.slipTanVel(k), -p.tan);
  }
  EXPECT_NE(out.find("External slipstream velocity profiles:"), std::string::npos);

  // The rear propeller alone and in the slipstream give different reports;
  // the last one says the slipstream is there.
  const auto rear = lastReport(out);
  ASSERT_GE(rear.size(), 3u);
  EXPECT_EQ(rear[1], "Free Tip Potential Formulation Solution:  Rear propeller                  ");
  EXPECT_EQ(rear[2].rfind("(External slipstream present)", 0), 0u);
  EXPECT_NE(out.find("Rear propeller alone"), std::string::npos);
  EXPECT_TRUE(s.op.converged);

  // The rear propeller is saved with the slipstream it runs in.
  const auto saved = splitLines(dir.readFile("rear.rst"));
  EXPECT_EQ(saved.size(), 10u + 30u + 30u);
  EXPECT_NE(out.find("External slipstream included in save file"), std::string::npos);
}

}  // namespace
}  // namespace dravik
