// Whole-program sessions at the top level: banner, command list, the
// commands that act on the spot, and the end of a run.
#include "menus/toplevel.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/session.h"

namespace dravik {
namespace {

using testing::ProgramRun;
using testing::runProgram;
using testing::ScratchDir;

// The menu lines in printed order, each with two leading blanks; expectedStart and the "?" test
// compare them byte for byte, so any change of wording, spacing or order here must match the
// program exactly.
const char *const kCommandList[] = {
    "  QUIT  Exit program",
    "  AERO  Display or change airfoil characteristics",
    "  ATMO  Set fluid properties from standard atmosphere",
    "  VSOU  Set/change fluid speed of sound",
    "  DENS  Set/change fluid density",
    "  VISC  Set/change fluid viscosity",
    "  WAKR  Set/change far wake displacement body radius",
    "  NACE  Specify nacelle geometry file",
    "  DUCT  Duct/free-tip option toggle",
    "  VRAT  Change duct velocity ratio",
    "  ARBI  Input arbitrary rotor geometry",
    "  DESI  Design minimum loss rotor",
    "  OPER  Calculate off-design operating points",
    "  BEND  Calculate structural loads and deflections",
    "  INTE  Interpolate geometry to specified radii",
    "  SAVE  Write rotor to restart file",
    "  LOAD  Read rotor from restart file",
    "  VSAV  Save  slipstream velocity profiles",
    "  VLOA  Read  slipstream velocity profiles",
    "  VCLR  Clear slipstream velocity profiles",
    "  JMAP  Calculate operating map field",
    "  NOIS  Calculate and plot acoustic signature",
    "  RESE  Reset everything by re-reading default file",
    "  HARD  Hardcopy plot file enable/disable toggle",
};

// Builds the exact text a run prints before its first prompt in a scratch directory with no
// start-up file: the OPEN error and defaults notice, the banner, the command list and a closing
// blank line.
std::string expectedStart() {
  std::string s =
      "\nDRAVIK.DEF start-up file OPEN error\nHard-wired defaults used\n"
      "\n=========================\n   DRAVIK Version 6.4\n=========================\n\n";
  // Each entry ends with its own newline, and the return adds one more, so the list is followed by
  // an empty line.
  for (const char *line : kCommandList) s += std::string(line) + "\n";
  return s + "\n";
}

// What a run printed after the start-up notice, banner and command list.
std::string afterStart(const testing::SessionResult &r) {
  const std::string start = expectedStart();
  // EXPECT_EQ records a mismatch without stopping the test, so the caller still compares the rest
  // of the output.
  EXPECT_EQ(r.output.substr(0, start.size()), start);
  return r.output.substr(start.size());
}

TEST(TopLevel, BannerCommandListAndQuitByteForByte) {
  ScratchDir dir;
  const auto r = runProgram("QUIT\n");
  EXPECT_EQ(r.status, 0);
  // The whole output is compared, so QUIT must print only the stop message after the prompt.
  EXPECT_EQ(r.output, expectedStart() + " DRAVIK  c> \nStop - Program terminated.\n");
}

TEST(TopLevel, QuestionMarkRepeatsTheList) {
  ScratchDir dir;
  const auto r = runProgram("?\nQUIT\n");
  // find points at the first newline of the "\n\n" after the banner; +1 skips it, so the list
  // starts with an empty line and keeps its closing empty line, which is what "?" prints between
  // two prompts.
  const std::string list = expectedStart().substr(expectedStart().find("\n\n  QUIT") + 1);
  EXPECT_EQ(r.output, expectedStart() + " DRAVIK  c> \n" + list + " DRAVIK  c> \n" +
                          "Stop - Program terminated.\n");
}

TEST(TopLevel, UnrecognisedWordsAndEmptyAnswers) {
  ScratchDir dir;
  // Words are matched case-sensitively, so "aero" and "quit" are refused; an empty or all-blank
  // line only prompts again. A refused word is padded to four characters, so "XY" is shown as "XY
  // " plus the space before "command".
  const auto r = runProgram("aero\n\n    \nquit\nXY\nQUIT\n");
  EXPECT_EQ(afterStart(r),
            " DRAVIK  c> \naero command not recognized.  Type a \"?\" for list\n"
            " DRAVIK  c> \n DRAVIK  c> \n"
            " DRAVIK  c> \nquit command not recognized.  Type a \"?\" for list\n"
            " DRAVIK  c> \nXY   command not recognized.  Type a \"?\" for list\n"
            " DRAVIK  c> \nStop - Program terminated.\n");
}

TEST(TopLevel, WordsAreCutToFourCharacters) {
  ScratchDir dir;
  // Only the first four characters are compared, so "QUITTING" acts as QUIT.
  const auto r = runProgram("QUITTING\n");
  EXPECT_TRUE(r.has("Stop - Program terminated."));
}

TEST(TopLevel, AtmosphereReports) {
  ScratchDir dir;
  // Altitude 0 gives the sea-level values and 10.5 km the thinner air; each report follows an
  // empty line after the prompt.
  const auto r = runProgram("ATMO\n0\nATMO\n10.5\nQUIT\n");
  EXPECT_EQ(afterStart(r),
            " DRAVIK  c> \nflight altitude (km)  r> \n\n"
            "Speed of sound (m/s)  :   340.000\n"
            "Air density   (kg/m^3):   1.22600\n"
            "Air viscosity (kg/m-s): 0.1780E-04\n"
            " DRAVIK  c> \nflight altitude (km)  r> \n\n"
            "Speed of sound (m/s)  :   297.000\n"
            "Air density   (kg/m^3):   0.38850\n"
            "Air viscosity (kg/m-s): 0.1432E-04\n"
            " DRAVIK  c> \nStop - Program terminated.\n");
}

TEST(TopLevel, DuctVratAndHardMessages) {
  ScratchDir dir;
  // VRAT is refused while the duct is off; DUCT turns it on and asks for the ratio, VRAT then asks
  // again, a second DUCT goes back to free tip without a prompt, and HARD toggles on then off.
  const auto r = runProgram("VRAT\nDUCT\n0.9\nVRAT\n0.8\nDUCT\nHARD\nHARD\nQUIT\n");
  EXPECT_EQ(afterStart(r),
            " DRAVIK  c> \n*** Select duct option first\n"
            " DRAVIK  c> \nDuct option selected\nEnter Vdisk/Vslipstream  r> \n"
            " DRAVIK  c> \nEnter Vdisk/Vslipstream  r> \n"
            " DRAVIK  c> \nFree-tip option selected\n"
            " DRAVIK  c> \nHardcopy output enabled\n"
            " DRAVIK  c> \nHardcopy output disabled\n"
            " DRAVIK  c> \nStop - Program terminated.\n");
}

TEST(TopLevel, FluidCommandsMarkHandSetProperties) {
  ScratchDir dir;
  // No QUIT is given; the session ends at end of input. Exact float comparisons hold because each
  // typed value parses to the same float as the literal.
  ProgramRun run("VSOU\n1480\nDENS\n998\nVISC\n0.001\n");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.s().fluid.speedOfSound, 1480.0f);
  EXPECT_EQ(run.s().fluid.density, 998.0f);
  EXPECT_EQ(run.s().fluid.viscosity, 0.001f);
  EXPECT_FALSE(run.s().fluid.altitudeKnown);
  // ATMO after a hand-set density sets the altitude and marks it known again, replacing the
  // density with the atmosphere's 1.007.
  ProgramRun back("DENS\n998\nATMO\n2\n");
  EXPECT_EQ(back.s().fluid.altitudeKm, 2.0f);
  EXPECT_TRUE(back.s().fluid.altitudeKnown);
  EXPECT_EQ(back.s().fluid.density, 1.007f);
}

TEST(TopLevel, DuctTwiceRestoresFreeTip) {
  ScratchDir dir;
  ProgramRun run("DUCT\n0.7\nDUCT\n");
  // The second DUCT also puts the velocity ratio back to 1, not only the flag.
  EXPECT_FALSE(run.s().op.ductOn);
  EXPECT_EQ(run.s().op.ductVelRatio, 1.0f);
  ProgramRun once("DUCT\n0.7\n");
  EXPECT_TRUE(once.s().op.ductOn);
  EXPECT_EQ(once.s().op.ductVelRatio, 0.7f);
}

TEST(TopLevel, DuctRatioMustBePositive) {
  ScratchDir dir;
  // Zero and a negative value are each refused with a message and a new prompt, so only a strictly
  // positive ratio is taken.
  ProgramRun run("DUCT\n0\n-1\n0.8\n");
  EXPECT_EQ(run.s().op.ductVelRatio, 0.8f);
  EXPECT_NE(run.output().find("Enter Vdisk/Vslipstream  r> \nVdisk/Vslipstream must be positive\n"
                              "Enter Vdisk/Vslipstream  r> \nVdisk/Vslipstream must be positive\n"
                              "Enter Vdisk/Vslipstream  r> \n"),
            std::string::npos);
}

TEST(TopLevel, WakeBodyRadiusMustNotBeNegative) {
  ScratchDir dir;
  const std::string rotor = testing::exampleText("propeller.arbi");
  ProgramRun run(rotor + "WAKR\n-0.2\n-1e-30\n0.18\n");
  // Typed 0.18 m is stored as 0.2, consistent with a ratio to the 0.9 m tip radius that the
  // example rotor has in the RESE test.
  EXPECT_FLOAT_EQ(run.s().external.wakeBodyRadius, 0.2f);
  // The far wake was recomputed: its first tube starts at the body.
  EXPECT_NEAR(run.s().solution.wakeRadius(1) - run.s().solution.wakeWidth(1) / 2.0f, 0.2f, 1e-6);
  const std::string ask = "far wake displacement body radius (m)  r> \n";
  const std::string no = "Displacement body radius must not be negative\n";
  // Two refusals, each followed by the prompt again, then the top-level prompt with no message
  // once 0.18 is taken.
  EXPECT_NE(run.output().find(ask + no + ask + no + ask + " DRAVIK"), std::string::npos);
  // A slash reuses the last radius taken, not a refused one.
  ProgramRun again(rotor + "WAKR\n0.18\nWAKR\n-1\n/\n");
  // The slash repeats 0.18 m, giving 0.2 again, since the refused -1 was never kept.
  EXPECT_FLOAT_EQ(again.s().external.wakeBodyRadius, 0.2f);
}

TEST(TopLevel, ReseOnAnotherStationCountKeepsTheWholeBlade) {
  // A rotor saved on 40 stations, loaded, then reset to the built-in 30:
  // chords and blade angles are carried over to the 30-station grid, so the
  // operating point is that of the same propeller entered on 30 stations.
  ScratchDir dir;
  const std::string rotor = testing::exampleText("propeller.arbi");
  std::string def40 = testing::exampleText("dravik.def");
  // The first line beginning with "30 " is taken as the station count; replace overwrites just its
  // two digits with 40.
  const size_t k = def40.find("\n30 ");
  ASSERT_NE(k, std::string::npos);
  def40.replace(k + 1, 2, "40");
  dir.writeFile("dravik.def", def40);
  ProgramRun make(rotor + "OPER\nADVA\n0.16\n\nSAVE\np40.rst\n");
  ASSERT_EQ(make.s().geometry.stationCount, 40);
  // Without the file, later runs fall back to the built-in 30-station defaults that both ref and
  // run rely on.
  std::filesystem::remove(dir.path() / "dravik.def");

  ProgramRun ref(rotor + "OPER\nADVA\n0.16\n");
  // LOAD brings in the 40-station rotor; RESE re-reads the defaults, now the built-in ones, and
  // regrids to 30 while keeping the loaded 0.9 m tip radius.
  ProgramRun run("LOAD\np40.rst\nRESE\nOPER\nADVA\n0.16\n");
  ASSERT_EQ(run.s().geometry.stationCount, 30);
  ASSERT_EQ(run.s().geometry.tipRadius, 0.9f);
  for (int i = 1; i <= 30; ++i) {
    // The radii must match exactly since both grids come from the same 30-station layout; chord
    // and angle only within 2e-4, as they are interpolated from 40 stations.
    EXPECT_EQ(run.s().geometry.stationRadius(i), ref.s().geometry.stationRadius(i)) << i;
    EXPECT_NEAR(run.s().geometry.chord(i), ref.s().geometry.chord(i), 2e-4) << i;
    EXPECT_NEAR(run.s().geometry.bladeAngle(i), ref.s().geometry.bladeAngle(i), 2e-4) << i;
  }
  // Thrust and power coefficients must agree within 0.1 percent of the reference.
  EXPECT_NEAR(run.s().coef.thrustCoef, ref.s().coef.thrustCoef, 1e-3 * ref.s().coef.thrustCoef);
  EXPECT_NEAR(run.s().coef.powerCoef, ref.s().coef.powerCoef, 1e-3 * ref.s().coef.powerCoef);
}

TEST(TopLevel, WakeRadiusNeedsARotor) {
  ScratchDir dir;
  ProgramRun run("WAKR\n0.3\n");
  // No prompt is shown: 0.3 is then an unrecognised command word.
  EXPECT_NE(run.h.output().find("Must define rotor geometry first\n DRAVIK  c> \n"
                                "0.3  command not recognized."),
            std::string::npos);
}

TEST(TopLevel, EndOfInputEndsCleanly) {
  ScratchDir dir;
  const auto r = runProgram("ATMO\n");
  EXPECT_EQ(r.status, 0);
  // The 26 characters are exactly the altitude prompt and its newline: the run stops there with
  // status 0 and never prints the stop message.
  EXPECT_EQ(r.output.substr(r.output.size() - 26), "flight altitude (km)  r> \n");
  EXPECT_FALSE(r.contains("Stop - Program terminated."));
}

TEST(TopLevel, LoopEndsAfter12345Words) {
  ScratchDir dir;
  std::string input;
  // Empty lines count as words, so the top-level loop stops after these 12345 and never reads
  // ATMO, still with status 0 and no stop message.
  for (int k = 0; k < 12345; ++k) input += "\n";
  input += "ATMO\n";
  const auto r = runProgram(input);
  EXPECT_EQ(r.status, 0);
  EXPECT_FALSE(r.contains("flight altitude"));
  EXPECT_FALSE(r.contains("Stop - Program terminated."));
}

TEST(TopLevel, ResetKeepsTheFluidFromTheStartUpFile) {
  ScratchDir dir;
  // RESE discards the hand-set density and restores the start-up (here built-in) value 1.226 at
  // altitude 0.
  ProgramRun run("DENS\n2.0\nRESE\n");
  EXPECT_EQ(run.s().fluid.density, 1.226f);
  EXPECT_EQ(run.s().fluid.altitudeKm, 0.0f);
}

}  // namespace
}  // namespace dravik
