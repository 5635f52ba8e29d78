// The AERO menu in whole-program sessions: display, help, parameter entry,
// reflection for windmills, the file copy of the display and the plot.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "menus/toplevel.h"
#include "support/session.h"

namespace dravik {
namespace {

using testing::ProgramRun;
using testing::runProgram;
using testing::ScratchDir;
using testing::SessionResult;
using testing::splitLines;

// The 72-character rule of equals signs that frames the display above and below.
const std::string kFrame(72, '=');

// The eleven lines of the display (as shown on the console) for the given
// value fields.
std::vector<std::string> display(const std::string &alpha0, const std::string &cdMin,
                                 const std::string &slope, const std::string &clAtCdMin,
                                 const std::string &clMax, const std::string &curv,
                                 const std::string &clMin, const std::string &reRef,
                                 const std::string &cm, const std::string &reExp) {
  // Blank, frame, blank, five rows of two parameters each, blank, frame, blank. The fields are
  // passed in already padded to their console widths, so a change in the program's number
  // formatting shows up as a mismatch here.
  return {"",
          kFrame,
          "",
          "Zero-lift alpha (deg):" + alpha0 + "        Minimum Cd           :" + cdMin,
          "d(Cl)/d(alpha)       :" + slope + "        Cl at minimum Cd     :" + clAtCdMin,
          "Maximum Cl           :" + clMax + "         d(Cd)/d(Cl**2)       :" + curv,
          "Minimum Cl           :" + clMin + "         Reference Re number  :" + reRef,
          "Cm                   :" + cm + "        Re scaling exponent  :" + reExp,
          "",
          kFrame,
          ""};
}

// The values the program starts with; the same numbers appear as floats in
// SlashesKeepCurrentValues.
const std::vector<std::string> kStartDisplay =
    display("   0.00", " 0.0130", "  6.280", " 0.500", "  1.50", " 0.0040", " -0.50", "  200000.",
            " -0.100", "-0.4000");
// After REFL, Cl at minimum Cd and Cm change sign and the lift limits swap with their signs
// flipped: Cl max 1.5 and Cl min -0.5 become 0.5 and -1.5. Zero-lift alpha stays 0 and the drag
// fields are unchanged.
const std::vector<std::string> kReflectedDisplay =
    display("   0.00", " 0.0130", "  6.280", "-0.500", "  0.50", " 0.0040", " -1.50", "  200000.",
            "  0.100", "-0.4000");

// Number of places where `block` occurs as consecutive lines of `lines`.
int countBlock(const std::vector<std::string> &lines, const std::vector<std::string> &block) {
  // Each start position i is tried while the block still fits; writing i + block.size() <=
  // lines.size() keeps the unsigned arithmetic from wrapping, so a block longer than the output
  // gives 0. Overlapping matches are each counted.
  int n = 0;
  for (size_t i = 0; i + block.size() <= lines.size(); ++i) {
    bool all = true;
    for (size_t j = 0; j < block.size() && all; ++j) all = lines[i + j] == block[j];
    if (all) ++n;
  }
  return n;
}

int countLine(const std::vector<std::string> &lines, const std::string &line) {
  int n = 0;
  // Adds the bool of each exact comparison, so only whole-line matches count.
  for (const auto &l : lines) n += l == line;
  return n;
}

// Each run replaces program, so state(), context() and plotCalls() always refer to the most recent
// run and may only be called after one. dir is declared before program, so program is destroyed
// first.
class AeroMenu : public ::testing::Test {
 protected:
  // Whole program on `input`; the context stays available for the state.
  SessionResult run(const std::string &input, bool recordPlot = false) {
    program = std::make_unique<ProgramRun>(input, recordPlot);
    return program->result();
  }
  const RotorState &state() const { return program->s(); }
  const Context &context() const { return program->ctx(); }
  const std::vector<std::string> &plotCalls() const { return program->h.ctx->plot.calls; }
  ScratchDir dir;
  std::unique_ptr<ProgramRun> program;
};

TEST_F(AeroMenu, EntryShowsDisplayAtOnce) {
  const SessionResult r = run("AERO\n");
  const auto lines = r.lines();
  // find gives the line index of the first top-level prompt; the display must follow on the very
  // next line and be followed by the AERO prompt.
  const int prompt = r.find(" DRAVIK  c> ");
  ASSERT_GE(prompt, 0);
  // Guards the indexing below against output that ends too early.
  ASSERT_GE(lines.size(), prompt + 1 + kStartDisplay.size());
  for (size_t j = 0; j < kStartDisplay.size(); ++j)
    EXPECT_EQ(lines[prompt + 1 + j], kStartDisplay[j]) << "display line " << j;
  EXPECT_EQ(lines[prompt + 1 + kStartDisplay.size()], ".AERO  c> ");
}

TEST_F(AeroMenu, DispRepeatsDisplay) {
  const SessionResult r = run("AERO\nDISP\n\nQUIT\n");
  // One display on entry and one for DISP; the empty line returns to the top level so that QUIT
  // can end the program.
  EXPECT_EQ(countBlock(r.lines(), kStartDisplay), 2);
}

TEST_F(AeroMenu, QuestionMarkListsCommands) {
  const SessionResult r = run("AERO\n?\n\nQUIT\n");
  const std::vector<std::string> help = {"",
                                         "  <cr>  Return to TOP LEVEL",
                                         "  DISP  Display airfoil characteristics",
                                         "  WRIT  Write airfoil characteristics to disk file",
                                         "  LIFT  Input or change lift curve characteristics",
                                         "  DRAG  Input or change drag curve characteristics",
                                         "  REFL  Reflect CL and CD curves (for windmill)",
                                         "  PLOT  Plot airfoil characteristics",
                                         "",
                                         ".AERO  c> "};
  // The help block is matched together with the AERO prompt that follows it, so its placement is
  // checked as well.
  EXPECT_EQ(countBlock(r.lines(), help), 1);
}

TEST_F(AeroMenu, UnknownWordIsReportedAndMenuContinues) {
  const SessionResult r = run("AERO\nxyz\ndisp\nDISPLAY\n\nQUIT\n");
  const auto lines = r.lines();
  // An unrecognized word is padded to four characters before the message, hence two spaces after
  // xyz and one after disp.
  EXPECT_EQ(countLine(lines, "xyz  command not recognized.  Type a \"?\" for list"), 1);
  // Words are compared case-sensitively.
  EXPECT_EQ(countLine(lines, "disp command not recognized.  Type a \"?\" for list"), 1);
  // Only the first four characters count.
  EXPECT_EQ(countBlock(lines, kStartDisplay), 2);
  EXPECT_TRUE(r.has("Stop - Program terminated."));
}

TEST_F(AeroMenu, EmptyWordReturnsWithoutMessage) {
  const SessionResult r = run("AERO\n\nQUIT\n");
  const auto lines = r.lines();
  const int aero = r.find(".AERO  c> ");
  ASSERT_GE(aero, 0);
  // An empty word goes straight back to the top-level prompt, and QUIT there gives exit status 0.
  EXPECT_EQ(lines[aero + 1], " DRAVIK  c> ");
  EXPECT_FALSE(r.contains("command not recognized"));
  EXPECT_EQ(r.status, 0);
}

TEST_F(AeroMenu, ReflectTwiceRestores) {
  // A single REFL shows the reflected display once and leaves the analysis marked as not
  // converged.
  const SessionResult r = run("AERO\nREFL\n");
  EXPECT_EQ(countBlock(r.lines(), kReflectedDisplay), 1);
  EXPECT_EQ(state().section.clMax, 0.5f);
  EXPECT_EQ(state().section.clMin, -1.5f);
  EXPECT_EQ(state().section.clAtCdMin, -0.5f);
  EXPECT_EQ(state().section.cmConst, 0.1f);
  EXPECT_TRUE(state().section.aeroReflected);
  EXPECT_FALSE(state().op.converged);
  // Stall angles follow the reflected lift range.
  EXPECT_NEAR(state().section.alphaClMaxHi, 0.5f / 6.28f + 0.1f / 6.28f, 1e-6f);
  EXPECT_NEAR(state().section.alphaClMinLo, -1.5f / 6.28f - 0.1f / 6.28f, 1e-6f);
  // Every station's Cm follows the reflected constant.
  for (int i = 1; i <= state().geometry.stationCount; ++i) EXPECT_EQ(state().section.sectionCm(i), 0.1f);

  // A fresh program: the second REFL restores the start values, so the start display appears on
  // entry and again after it.
  const SessionResult r2 = run("AERO\nREFL\nREFL\n");
  const auto lines = r2.lines();
  EXPECT_EQ(countBlock(lines, kReflectedDisplay), 1);
  EXPECT_EQ(countBlock(lines, kStartDisplay), 2);  // on entry and after the second REFL
  EXPECT_EQ(state().section.clMax, 1.5f);
  EXPECT_EQ(state().section.clMin, -0.5f);
  EXPECT_EQ(state().section.clAtCdMin, 0.5f);
  EXPECT_EQ(state().section.cmConst, -0.1f);
  EXPECT_FALSE(state().section.aeroReflected);
  // 1.6 / 6.28 = 0.25478, the upper stall angle for the start values.
  EXPECT_NEAR(state().section.alphaClMaxHi, 0.25478f, 1e-5f);
  for (int i = 1; i <= state().geometry.stationCount; ++i) EXPECT_EQ(state().section.sectionCm(i), -0.1f);
}

TEST_F(AeroMenu, ReflectMirrorsZeroLiftAngle) {
  run("AERO\nLIFT\n-2\n/\n/\n/\n/\nREFL\n");
  // Typed as -2 degrees, reflection gives +2 degrees, which is held in radians.
  EXPECT_NEAR(state().section.alphaZeroLift, 2.0f * kPi / 180.0f, 1e-7f);
}

TEST_F(AeroMenu, LiftPromptsInOrderAndSetsCurve) {
  // The five LIFT answers are, in order, zero-lift angle in degrees, slope, Cl max, Cl min and Cm;
  // DISP then shows them.
  const SessionResult r = run("AERO\nLIFT\n2\n6.0\n1.2\n-0.4\n-0.05\nDISP\n");
  const auto lines = r.lines();
  const int first = r.find("Zero-lift alpha (deg)    r> ");
  ASSERT_GE(first, 0);
  EXPECT_EQ(lines[first + 1], "d(Cl)/d(alpha)  (/rad)   r> ");
  EXPECT_EQ(lines[first + 2], "Maximum Cl               r> ");
  EXPECT_EQ(lines[first + 3], "Minimum Cl               r> ");
  EXPECT_EQ(lines[first + 4], "Cm                       r> ");
  EXPECT_EQ(lines[first + 5], ".AERO  c> ");
  EXPECT_EQ(countBlock(lines, display("   2.00", " 0.0130", "  6.000", " 0.500", "  1.20",
                                      " 0.0040", " -0.40", "  200000.", " -0.050", "-0.4000")),
            1);
  const RotorState &s = state();
  // 2 degrees is 0.0349066 rad, while the typed degree value is kept separately in
  // kept.zeroLiftDeg.
  EXPECT_NEAR(s.section.alphaZeroLift, 0.0349066f, 1e-7f);
  EXPECT_EQ(s.section.liftSlope, 6.0f);
  EXPECT_FALSE(s.op.converged);
  EXPECT_EQ(program->h.ctx->kept.zeroLiftDeg, 2.0f);
  // Stall angles refreshed from the new parameters.
  EXPECT_NEAR(s.section.alphaStallWidth, 0.2f / 6.0f, 1e-7f);
  EXPECT_NEAR(s.section.alphaClMaxHi, 1.2f / 6.0f + 0.0349066f + 0.1f / 6.0f, 1e-6f);
  EXPECT_NEAR(s.section.alphaClMinLo, -0.4f / 6.0f + 0.0349066f - 0.1f / 6.0f, 1e-6f);
  ASSERT_GT(s.geometry.stationCount, 0);
  for (int i = 1; i <= s.geometry.stationCount; ++i) EXPECT_EQ(s.section.sectionCm(i), -0.05f);
}

TEST_F(AeroMenu, LettersAtPromptAskAgainSilently) {
  // abc and x are rejected with no message, and the prompt is simply asked again; the slash after
  // x keeps the slope at 6.28.
  const SessionResult r = run("AERO\nLIFT\nabc\n1.5\nx\n/\n/\n/\n/\n");
  EXPECT_EQ(countLine(r.lines(), "Zero-lift alpha (deg)    r> "), 2);
  EXPECT_EQ(countLine(r.lines(), "d(Cl)/d(alpha)  (/rad)   r> "), 2);
  EXPECT_FALSE(r.contains("not recognized"));
  EXPECT_NEAR(state().section.alphaZeroLift, 1.5f * kPi / 180.0f, 1e-7f);
  EXPECT_EQ(state().section.liftSlope, 6.28f);
}

TEST_F(AeroMenu, SlashesKeepCurrentValues) {
  // Five slashes for LIFT and five for DRAG leave all ten parameters at their start values.
  run("AERO\nLIFT\n/\n/\n/\n/\n/\nDRAG\n/\n/\n/\n/\n/\n");
  const RotorState &s = state();
  EXPECT_EQ(s.section.alphaZeroLift, 0.0f);
  EXPECT_EQ(s.section.liftSlope, 6.28f);
  EXPECT_EQ(s.section.clMax, 1.5f);
  EXPECT_EQ(s.section.clMin, -0.5f);
  EXPECT_EQ(s.section.cmConst, -0.1f);
  EXPECT_EQ(s.section.cdMin, 0.013f);
  EXPECT_EQ(s.section.clAtCdMin, 0.5f);
  EXPECT_EQ(s.section.dCdDCl2, 0.004f);
  EXPECT_EQ(s.section.reynoldsRef, 200000.0f);
  EXPECT_EQ(s.section.reynoldsExp, -0.4f);
}

TEST_F(AeroMenu, LiftSlopeMustBePositive) {
  // A zero slope would divide the stall angles by zero; a negative one would
  // turn the stall band inside out.
  const SessionResult r = run("AERO\nLIFT\n/\n0\n-6\n5\n/\n/\n/\n");
  EXPECT_EQ(countLine(r.lines(), "d(Cl)/d(alpha) must be positive"), 2);
  EXPECT_EQ(countLine(r.lines(), "d(Cl)/d(alpha)  (/rad)   r> "), 3);
  const RotorState &s = state();
  EXPECT_EQ(s.section.liftSlope, 5.0f);
  EXPECT_NEAR(s.section.alphaStallWidth, 0.2f / 5.0f, 1e-7f);
  EXPECT_LT(s.section.alphaClMinLo, s.section.alphaClMaxHi);
}

TEST_F(AeroMenu, ReferenceReynoldsNumberMustBePositive) {
  // The three slashes keep the first three DRAG values; 0 and -1e5 are refused, and the final
  // slashes answer the Re prompt and the exponent.
  const SessionResult r = run("AERO\nDRAG\n/\n/\n/\n0\n-1e5\n/\n/\n");
  EXPECT_EQ(countLine(r.lines(), "Reference Re number must be positive"), 2);
  EXPECT_EQ(countLine(r.lines(), "Reference Re number      r> "), 3);
  // The slash after the refusals keeps the value held before DRAG.
  EXPECT_EQ(state().section.reynoldsRef, 200000.0f);
}

TEST_F(AeroMenu, SlashAfterReflectRestoresLastTypedZeroLiftAngle) {
  // The slash keeps the last typed degree value, not the reflected angle.
  run("AERO\nLIFT\n3\n/\n/\n/\n/\nREFL\nLIFT\n/\n/\n/\n/\n/\n");
  EXPECT_NEAR(state().section.alphaZeroLift, 3.0f * kPi / 180.0f, 1e-7f);
  EXPECT_EQ(state().section.clMax, 0.5f);  // the rest stays reflected
  EXPECT_TRUE(state().section.aeroReflected);

  // With nothing typed before, the kept value is 0.
  run("AERO\nLIFT\n/\n/\n/\n/\n/\n");
  EXPECT_EQ(state().section.alphaZeroLift, 0.0f);
}

TEST_F(AeroMenu, DragPromptsInOrderAndSetsPolar) {
  // The DRAG answers are, in order, minimum Cd, Cl at minimum Cd, curvature, reference Re and Re
  // exponent.
  const SessionResult r = run("AERO\nDRAG\n0.01\n0.4\n0.006\n500000\n-0.5\n");
  const auto lines = r.lines();
  const int first = r.find("Minimum Cd               r> ");
  ASSERT_GE(first, 0);
  EXPECT_EQ(lines[first + 1], "Cl at minimum Cd         r> ");
  EXPECT_EQ(lines[first + 2], "d(Cd)/d(Cl**2)           r> ");
  EXPECT_EQ(lines[first + 3], "Reference Re number      r> ");
  EXPECT_EQ(lines[first + 4], "Re scaling exponent      r> ");
  const RotorState &s = state();
  EXPECT_EQ(s.section.cdMin, 0.01f);
  EXPECT_EQ(s.section.clAtCdMin, 0.4f);
  EXPECT_EQ(s.section.dCdDCl2, 0.006f);
  EXPECT_EQ(s.section.reynoldsRef, 500000.0f);
  EXPECT_EQ(s.section.reynoldsExp, -0.5f);
  EXPECT_FALSE(s.op.converged);
  // The same value as the start state, so DRAG does not recompute the stall angles from anything
  // it changed.
  EXPECT_NEAR(s.section.alphaClMaxHi, 0.25478f, 1e-5f);  // lift side untouched
}

TEST_F(AeroMenu, WritCopiesDisplayToFile) {
  const SessionResult r = run("AERO\nREFL\nWRIT\npolar.txt\n\nQUIT\n");
  EXPECT_TRUE(r.has("Enter disk output filename  f> "));
  EXPECT_TRUE(r.has("New disk file created."));
  ASSERT_TRUE(dir.exists("polar.txt"));
  // The file keeps the leading blank of every record.
  std::vector<std::string> expected;
  // Each non-empty display line gains one leading space in the file, while blank lines stay empty.
  for (const auto &l : kReflectedDisplay) expected.push_back(l.empty() ? l : " " + l);
  EXPECT_EQ(splitLines(dir.readFile("polar.txt")), expected);
}

TEST_F(AeroMenu, ReturnsAfterWordLimit) {
  // The entry display takes the first of the 12345 passes; 12344 words
  // later the menu returns, so QUIT reaches the top level.
  std::string input = "AERO\n";
  for (int k = 0; k < 12344; ++k) input += "XXXX\n";
  input += "QUIT\n";
  const SessionResult r = run(input);
  const auto lines = r.lines();
  // Every one of the 12344 words gets its own message, and QUIT is never treated as an AERO word.
  EXPECT_EQ(countLine(lines, "XXXX command not recognized.  Type a \"?\" for list"), 12344);
  EXPECT_FALSE(r.contains("QUIT command not recognized"));
  EXPECT_EQ(lines.back(), "Stop - Program terminated.");
}

TEST_F(AeroMenu, PlotThenQuitClosesPlotting) {
  // The second argument turns on the recording of plot calls; 0 answers the Mach number prompt.
  const SessionResult r = run("AERO\nPLOT\n0\n\nQUIT\n", true);
  EXPECT_EQ(r.status, 0);
  const auto &calls = plotCalls();
  ASSERT_FALSE(calls.empty());
  EXPECT_EQ(calls.front(), "PLBEGIN 0 -999 6");
  // The closing move is the last call and occurs exactly once, while plotOpen is still set in the
  // context after QUIT.
  EXPECT_EQ(calls.back(), "PLMOVE 0 0 999");
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "PLMOVE 0 0 999"), 1);
  EXPECT_TRUE(context().plotSettings.plotOpen);
  EXPECT_TRUE(r.contains("Enter Mach number  r> "));
}

TEST_F(AeroMenu, QuitWithoutPlotMakesNoPlotCall) {
  // Without PLOT no plot call is recorded and plotting is never opened.
  EXPECT_EQ(run("AERO\nDISP\n\nQUIT\n", true).status, 0);
  EXPECT_TRUE(plotCalls().empty());
  EXPECT_FALSE(context().plotSettings.plotOpen);
}

TEST_F(AeroMenu, HardcopyChangesOnlyPageBeginFlag) {
  // HARD at the top level, then two plots: the begin call then carries 0 where the earlier test
  // sees -999.
  run("HARD\nAERO\nPLOT\n0\nPLOT\n0\n\n", true);
  const auto &calls = plotCalls();
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "PLBEGIN 0 0 6"), 2);
  // Both pages are otherwise the same.
  const auto second = std::find(calls.begin() + 1, calls.end(), "PLBEGIN 0 0 6");
  ASSERT_NE(second, calls.end());
  // Compares the first page, up to the second begin call, with everything after it; this overload
  // also needs both ranges to be the same length, so the two pages must match call for call.
  EXPECT_TRUE(std::equal(calls.begin(), second, second, calls.end()));
}

}  // namespace
}  // namespace dravik
