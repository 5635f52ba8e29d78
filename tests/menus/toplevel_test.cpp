// Start-up defaults and the start-up file.
#include "menus/toplevel.h"

#include <gtest/gtest.h>

#include <cmath>

#include "support/session.h"

namespace dravik {
namespace {

using testing::Harness;
using testing::ScratchDir;

// With no start-up file in the scratch directory, SETDEFS prints the open error, starting with a
// blank line, and keeps the built-in values; 30 stations give 45 wake stations.
TEST(StartUp, BuiltInValuesWithoutFile) {
  ScratchDir dir;
  Harness h;
  SETDEFS(*h.ctx);
  const RotorState &s = h.ctx->s;
  EXPECT_EQ(h.output(), "\nDRAVIK.DEF start-up file OPEN error\nHard-wired defaults used\n");
  EXPECT_EQ(s.fluid.density, 1.226f);
  EXPECT_EQ(s.fluid.speedOfSound, 340.0f);
  EXPECT_EQ(s.geometry.stationCount, 30);
  EXPECT_EQ(s.geometry.wakeStationCount, 45);
  EXPECT_EQ(s.report.consoleStationStride, 3);
  EXPECT_FALSE(s.op.gradedMomentum);
  EXPECT_TRUE(s.op.freeWake);
  EXPECT_FALSE(h.ctx->plotSettings.hardcopyState);
  EXPECT_EQ(s.op.ductVelRatio, 1.0f);
  // Stall angles derived from the section values: CLmax 1.5, slope 6.28, band 0.1.
  EXPECT_FLOAT_EQ(s.section.alphaClMaxLo, 1.5f / 6.28f - 0.1f / 6.28f);
  // The constant pitching moment of -0.1 reaches the last of the 30 stations, not just the first.
  EXPECT_EQ(s.section.sectionCm(30), -0.1f);
}

// Builds a 19-value start-up file, one value per line, in the order the reader expects. The first
// value carries trailing text, and a blank line follows the viscosity; neither may shift the
// count, so the speed of sound is still value 3. The logical values use both the T and .FALSE.
// spellings.
std::string defFile(const std::string &stations, const std::string &stride,
                    const std::string &duct = "F") {
  return "1.0   density with a comment\n1.5E-05 viscosity\n\n330. sound\n6.0\n-0.05\n0.01\n0.4\n"
         "0.005\n300000\n-0.5\n1.4\n-0.6\n-0.08\n0.25\n" +
         stations + "\n" + stride + "\nT\n.FALSE.\n" + duct + "\n";
}

// A readable file prints nothing. Its values replace the fluid, section and option settings, while
// the rotor geometry set beforehand survives. The altitude reads as 0, and the duct velocity ratio
// stays 1 even with the duct switched on.
TEST(StartUp, FileOverridesValues) {
  ScratchDir dir;
  dir.writeFile("dravik.def", defFile("40", "2", "T"));
  Harness h;
  h.ctx->s.geometry.tipRadius = 0.8f;  // geometry is left alone
  SETDEFS(*h.ctx);
  const RotorState &s = h.ctx->s;
  EXPECT_EQ(h.output(), "");
  EXPECT_EQ(s.fluid.density, 1.0f);
  EXPECT_EQ(s.fluid.viscosity, 1.5e-5f);
  EXPECT_EQ(s.fluid.speedOfSound, 330.0f);
  EXPECT_EQ(s.fluid.altitudeKm, 0.0f);
  EXPECT_EQ(s.section.alphaZeroLift, -0.05f);
  EXPECT_EQ(s.section.clMin, -0.6f);
  EXPECT_EQ(s.geometry.stationCount, 40);
  EXPECT_EQ(s.geometry.wakeStationCount, 60);
  EXPECT_EQ(s.report.consoleStationStride, 2);
  EXPECT_TRUE(s.op.gradedMomentum);
  EXPECT_FALSE(s.op.freeWake);
  EXPECT_TRUE(s.op.ductOn);
  EXPECT_EQ(s.op.ductVelRatio, 1.0f);
  EXPECT_EQ(s.geometry.tipRadius, 0.8f);
}

// 31 stations give 46 wake stations, one and a half times rounded down, as 30 give 45 and 40 give
// 60.
TEST(StartUp, OddStationCount) {
  ScratchDir dir;
  dir.writeFile("dravik.def", defFile("31", "1"));
  Harness h;
  SETDEFS(*h.ctx);
  EXPECT_EQ(h.ctx->s.geometry.wakeStationCount, 46);
}

// A count of 3 is below the minimum of 4, so it is refused with a message and 30 used. A stride of
// 0 becomes 1 without any message, as the output holds only the station line.
TEST(StartUp, TooFewStationsRefusedAndStrideMendedToOne) {
  ScratchDir dir;
  dir.writeFile("dravik.def", defFile("3", "0"));
  Harness h;
  SETDEFS(*h.ctx);
  EXPECT_EQ(h.ctx->s.geometry.stationCount, 30);
  EXPECT_EQ(h.ctx->s.report.consoleStationStride, 1);
  EXPECT_EQ(h.output(), "dravik.def: number of stations 3 below 4 refused, 30 used\n");
}

// A zero lift slope and a negative reference Reynolds number each get one message and a fallback.
// The stall angles are then formed with the fallback slope 6.28, so the stall width stays finite
// rather than dividing by zero.
TEST(StartUp, LiftSlopeAndReferenceReynoldsNumberMustBePositive) {
  ScratchDir dir;
  std::string text = defFile("30", "3");
  text.replace(text.find("6.0\n"), 3, "0.0");
  text.replace(text.find("300000"), 6, "-1.E5");
  dir.writeFile("dravik.def", text);
  Harness h;
  SETDEFS(*h.ctx);
  const RotorState &s = h.ctx->s;
  EXPECT_EQ(s.section.liftSlope, 6.28f);
  EXPECT_EQ(s.section.reynoldsRef, 200000.0f);
  EXPECT_TRUE(std::isfinite(s.section.alphaStallWidth));
  EXPECT_FLOAT_EQ(s.section.alphaClMaxHi, 1.4f / 6.28f - 0.05f + 0.1f / 6.28f);
  EXPECT_EQ(h.output(),
            "dravik.def: lift-curve slope 0.000000 not positive, 6.28 used\n"
            "dravik.def: reference Reynolds number -100000.0 not positive, 200000 used\n");
}

class StartUpTooManyStations : public ::testing::TestWithParam<const char *> {};

// More than 40 stations ends the whole program with a nonzero status. The test therefore runs a
// separate program rather than a Harness.
TEST_P(StartUpTooManyStations, Stops) {
  ScratchDir dir;
  dir.writeFile("dravik.def", defFile(GetParam(), "3"));
  const auto r = testing::runProgram("QUIT\n");
  EXPECT_NE(r.status, 0);
  EXPECT_EQ(r.lines().back(), "Array overflow.  IX too small");
}

// The largest count also checks that the wake station count is not formed
// from it (the sum would overflow).
INSTANTIATE_TEST_SUITE_P(Counts, StartUpTooManyStations, ::testing::Values("41", "2147483647"));

// With the largest int as stride, only station 1 is printed before the closing rule. Stepping past
// the last station must stop the loop rather than wrap around.
TEST(StartUp, HugeStrideShowsTheFirstStationOnly) {
  ScratchDir dir;
  dir.writeFile("dravik.def", defFile("30", "2147483647"));
  dir.writeFile("rotor.rst", testing::exampleText("propeller.rst"));
  const auto r = testing::runProgram("LOAD\nrotor.rst\nQUIT\n");
  EXPECT_EQ(r.status, 0);
  const auto ls = r.lines();
  const int head =
      r.find(" i  r/R   c/R  beta(deg)  CL      Cd      Re    Mach  effi  effp  na.u/U");
  ASSERT_GE(head, 0) << r.output;
  // The station rows follow the heading up to the closing rule.
  ASSERT_LT(static_cast<size_t>(head) + 2, ls.size());
  EXPECT_EQ(ls[static_cast<size_t>(head) + 1].substr(0, 3), " 1 ");
  EXPECT_EQ(ls[static_cast<size_t>(head) + 2], std::string(72, '='));
}

// The replaced text sits on the fourth line of the file, but the message counts it as value 3 of
// 19, because the blank line is not a value.
TEST(StartUp, UnreadableValueStopsNamingFileAndPosition) {
  ScratchDir dir;
  std::string text = defFile("30", "3");
  text.replace(text.find("330."), 4, "fast");
  dir.writeFile("dravik.def", text);
  const auto r = testing::runProgram("QUIT\n");
  EXPECT_NE(r.status, 0);
  EXPECT_EQ(r.lines().back(),
            "Start-up file dravik.def has an unreadable value 3 of 19 (speed of sound)");
}

// A file with only two values stops at the first missing one, naming its position and meaning.
TEST(StartUp, ShortFileStops) {
  ScratchDir dir;
  dir.writeFile("dravik.def", "1.2\n1.7e-5\n");
  const auto r = testing::runProgram("QUIT\n");
  EXPECT_NE(r.status, 0);
  EXPECT_EQ(r.lines().back(),
            "Start-up file dravik.def ends before value 3 of 19 (speed of sound)");
}

// builtIn runs SETDEFS before the example file is copied in, so it takes the built-in path.
// fromFile then reads the copy, and every file-settable field must match.
TEST(StartUp, ExampleFileHoldsTheBuiltInValues) {
  ScratchDir dir;
  Harness builtIn;
  SETDEFS(*builtIn.ctx);
  std::filesystem::copy_file(testing::examplePath("dravik.def"), dir.path() / "dravik.def");
  Harness fromFile;
  SETDEFS(*fromFile.ctx);
  EXPECT_EQ(fromFile.output(), "");
  const RotorState &a = builtIn.ctx->s;
  const RotorState &b = fromFile.ctx->s;
  EXPECT_EQ(a.fluid.density, b.fluid.density);
  EXPECT_EQ(a.fluid.viscosity, b.fluid.viscosity);
  EXPECT_EQ(a.fluid.speedOfSound, b.fluid.speedOfSound);
  EXPECT_EQ(a.section.liftSlope, b.section.liftSlope);
  EXPECT_EQ(a.section.alphaZeroLift, b.section.alphaZeroLift);
  EXPECT_EQ(a.section.cdMin, b.section.cdMin);
  EXPECT_EQ(a.section.clAtCdMin, b.section.clAtCdMin);
  EXPECT_EQ(a.section.dCdDCl2, b.section.dCdDCl2);
  EXPECT_EQ(a.section.reynoldsRef, b.section.reynoldsRef);
  EXPECT_EQ(a.section.reynoldsExp, b.section.reynoldsExp);
  EXPECT_EQ(a.section.clMax, b.section.clMax);
  EXPECT_EQ(a.section.clMin, b.section.clMin);
  EXPECT_EQ(a.section.cmConst, b.section.cmConst);
  EXPECT_EQ(a.geometry.pitchAxis, b.geometry.pitchAxis);
  EXPECT_EQ(a.geometry.stationCount, b.geometry.stationCount);
  EXPECT_EQ(a.report.consoleStationStride, b.report.consoleStationStride);
  EXPECT_EQ(a.op.gradedMomentum, b.op.gradedMomentum);
  EXPECT_EQ(a.op.freeWake, b.op.freeWake);
  EXPECT_EQ(a.op.ductOn, b.op.ductOn);
}

// Running SETDEFS again clears the cases, the slipstream profiles, the converged flag and the
// nacelle velocities, but leaves the chord distribution as it was.
TEST(StartUp, ResetEmptiesCasesAndExternalFlow) {
  ScratchDir dir;
  Harness h;
  SETDEFS(*h.ctx);
  RotorState &s = h.ctx->s;
  s.cases.caseCount = 3;
  s.external.slipProfileCount = 5;
  s.op.converged = true;
  s.external.nacelleAxialVel(4) = 0.1f;
  s.geometry.chord(4) = 0.1f;
  SETDEFS(*h.ctx);
  EXPECT_EQ(s.cases.caseCount, 0);
  EXPECT_EQ(s.external.slipProfileCount, 0);
  EXPECT_FALSE(s.op.converged);
  EXPECT_EQ(s.external.nacelleAxialVel(4), 0.0f);
  EXPECT_EQ(s.geometry.chord(4), 0.1f);
}

}  // namespace
}  // namespace dravik
