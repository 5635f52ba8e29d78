// Whole-program sessions on the edges: solves that fail, output files that
// cannot be created, fluid values and geometry no rotor can have, and SAVE
// refusing what LOAD would refuse.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>

#include "io/restart.h"
#include "menus/files/save_load.h"
#include "model/oper/driver.h"
#include "support/case_names.h"
#include "support/rotor_fixture.h"
#include "support/session.h"

namespace dravik {
namespace {

using testing::CommandSession;
using testing::ProgramRun;
using testing::ScratchDir;

// True when a printed word is a NaN or an infinity.
bool showsNonFinite(const std::string &out) {
  for (const char *w : {"NaN", "nan", "Inf", "inf"})
    if (out.find(w) != std::string::npos) return true;
  return false;
}

// The example propeller, loaded and solved, then `commands` in OPER.
std::string inOper(const std::string &commands) {
  return "LOAD\nprop.rst\nOPER\n" + commands + "\nQUIT\n";
}

struct FailedSolve {
  const char *name;
  const char *commands;
  const char *said;  // a line the failure path prints
};
DRAVIK_PRINT_CASE_NAME(FailedSolve)

class FailedSolves : public ::testing::TestWithParam<FailedSolve> {};

TEST_P(FailedSolves, AreNeverShownStoredOrSaved) {
  ScratchDir dir;
  dir.writeFile("prop.rst", testing::exampleText("propeller.rst"));
  const ProgramRun base(inOper(""));
  ASSERT_TRUE(base.s().op.converged);
  const ProgramRun run(
      inOper(std::string(GetParam().commands) + "DISP\nADDC\n0\n\nSAVE\nfail.rst\n"));
  const std::string out = run.output().substr(base.output().size() - 40);
  EXPECT_TRUE(run.result().has(GetParam().said)) << out;
  EXPECT_FALSE(showsNonFinite(out)) << out;
  const RotorState &s = run.s();
  // No solution stands, and what the command changed is back.
  EXPECT_FALSE(s.op.converged);
  EXPECT_EQ(s.op.advanceRatio, base.s().op.advanceRatio);
  for (int i = 1; i <= s.geometry.stationCount; ++i) EXPECT_EQ(s.geometry.bladeAngle(i), base.s().geometry.bladeAngle(i));
  EXPECT_FALSE(dir.exists("fail.rst"));
  // The case list holds the restored point, never the failed iterate.
  ASSERT_EQ(s.cases.caseCount, 1);
  EXPECT_EQ(s.cases.caseAdvRatio(1), base.s().op.advanceRatio);
}

INSTANTIATE_TEST_SUITE_P(
    Examples, FailedSolves,
    ::testing::Values(
        // Runs to the iteration limit with the advance ratio diverging.
        FailedSolve{"TorqueOutOfReachAtFixedPitch", "TORQ\n5000\nP\n", "Advance ratio restored"},
        // The flight speed stays, the solve of it fails: infinite thrust.
        FailedSolve{"FlightSpeedOverflowsTheThrust", "VELO\n3e38\nADVA\n0.2\n",
                    "Iterate not finite or not physical: no solution"},
        // A viscosity so small that every section's Reynolds
        // number (rho W c / mu) overflows: no drag to speak of.
        FailedSolve{"ViscosityOverflowsTheReynoldsNumber", "\nVISC\n1e-38\nOPER\nADVA\n0.2\n",
                    "Iterate not finite or not physical: no solution"}),
    [](const auto &info) { return std::string(info.param.name); });

// An advance-ratio sweep at a flight speed so high that the power of the
// low advance ratios overflows: those points fail, the others solve.
TEST(FailedSolves, SweepStoresAndDrawsOnlyTheSolvedPoints) {
  ScratchDir dir;
  dir.writeFile("prop.rst", testing::exampleText("propeller.rst"));
  const ProgramRun run(
      "LOAD\nprop.rst\nVSOU\n1e15\nOPER\nVELO\n5e12\nPLOT\n3\n10\n0.02\n0.4\n0\n\nQUIT\n", true);
  const auto r = run.result();
  int failed = 0;
  for (const auto &l : r.lines()) failed += l == "Iterate not finite or not physical: no solution";
  ASSERT_GT(failed, 0) << r.output;
  ASSERT_LT(failed, 10) << r.output;
  const RotorState &s = run.s();
  EXPECT_EQ(s.cases.caseCount, 10 - failed);
  for (int k = 1; k <= s.cases.caseCount; ++k) {
    EXPECT_TRUE(std::isfinite(s.cases.caseAdvRatio(k)) && s.cases.caseAdvRatio(k) > 0.0f) << k;
    // The failing points are the lowest advance ratios: the stored ones
    // are the highest.
    EXPECT_NEAR(s.cases.caseAdvRatio(k), 0.02f + 0.38f / 9.0f * static_cast<float>(failed + k - 1), 1e-6f)
        << k;
  }
  EXPECT_FALSE(showsNonFinite(r.output)) << r.output;
  // The page's curves hold the solved points only, all finite.
  for (const auto &call : run.h.ctx->plot.calls) EXPECT_EQ(call.find("nan"), std::string::npos);
}

// With the Graded Momentum formulation alone the example propeller runs out
// of iterations at advance ratio 0.5: in a sweep over 0.3 to 0.7 that point
// is neither drawn nor stored as a case.
TEST(FailedSolves, SweepSkipsAPointAtItsIterationLimit) {
  ScratchDir dir;
  const ProgramRun run(testing::exampleText("propeller.arbi") +
                       "OPER\nFORM\nADVA\n0.2\nPLOT\n3\n9\n0.3\n0.7\n\nQUIT\n");
  const auto r = run.result();
  int limits = 0;
  for (const auto &l : r.lines()) limits += l == "Graded Mom. iteration limit exceeded";
  ASSERT_EQ(limits, 1) << r.output;
  const RotorState &s = run.s();
  ASSERT_EQ(s.cases.caseCount, 8);
  for (int k = 1; k <= s.cases.caseCount; ++k) EXPECT_NE(s.cases.caseAdvRatio(k), 0.5f) << k;
  EXPECT_FLOAT_EQ(s.cases.caseAdvRatio(4), 0.45f);
  EXPECT_FLOAT_EQ(s.cases.caseAdvRatio(5), 0.55f);
}

// A restart file whose operating point runs out of iterations with the
// formulation in force is still loaded; LOAD says its point has no solution
// and shows no report, and DISP shows the last iterate under the banner.
TEST(FailedSolves, LoadOfAPointAtItsIterationLimitLoadsTheRotor) {
  ScratchDir dir;
  const ProgramRun run(
      testing::exampleText("propeller.arbi") +
      "OPER\nADVA\n0.5\n\nSAVE\np.rst\nOPER\nFORM\n\nLOAD\np.rst\nOPER\nDISP\n\nQUIT\n");
  const auto r = run.result();
  const auto ls = r.lines();
  const auto at = std::find(ls.begin(), ls.end(),
                            "Rotor loaded, but no solution found for its operating point");
  ASSERT_NE(at, ls.end()) << r.output;
  EXPECT_EQ(*(at - 1), "Graded Mom. iteration limit exceeded");
  EXPECT_EQ(std::count(at, ls.end(), std::string(72, '=')), 2);  // DISP's report only
  EXPECT_NE(std::find(at, ls.end(), "                  ********** NOT CONVERGED **********"),
            ls.end());
  const RotorState &s = run.s();
  EXPECT_FALSE(s.op.converged);
  EXPECT_EQ(s.geometry.stationCount, 30);
  EXPECT_FLOAT_EQ(s.op.advanceRatio, 0.5f);
}

TEST(FailedSolves, TinyRpmIsRefusedAndTheSolutionStays) {
  ScratchDir dir;
  dir.writeFile("prop.rst", testing::exampleText("propeller.rst"));
  const ProgramRun base(inOper(""));
  const ProgramRun run(inOper("RPM\n1e-43\n"));
  EXPECT_TRUE(run.result().has("rpm too small: advance ratio out of range"));
  EXPECT_TRUE(run.s().op.converged);
  EXPECT_EQ(run.s().op.advanceRatio, base.s().op.advanceRatio);
  EXPECT_FALSE(showsNonFinite(run.output()));
}

// Output files that cannot be created: the command says so and returns to
// its menu; the next script line is a command again, never a file name.
struct OutputCase {
  const char *name;
  const char *file;
};
DRAVIK_PRINT_CASE_NAME(OutputCase)
struct OutputCommand {
  const char *name;
  const char *before;  // up to the file-name prompt
  const char *after;   // back to the top level
};
DRAVIK_PRINT_CASE_NAME(OutputCommand)

class UncreatableOutput : public ::testing::TestWithParam<std::tuple<OutputCase, OutputCommand>> {};

TEST_P(UncreatableOutput, SaysSoAndTakesNoLaterLineAsAName) {
  const auto &[where, cmd] = GetParam();
  ScratchDir dir;
  dir.writeFile("prop.rst", testing::exampleText("propeller.rst"));
  std::filesystem::create_directory(dir.path() / "folder");
  const auto r = testing::runProgram(std::string("LOAD\nprop.rst\n") + cmd.before + where.file +
                                     "\nSAVE\n" + cmd.after + "QUIT\n");
  EXPECT_TRUE(r.has(std::string("File  ") + where.file + " could not be created")) << r.output;
  EXPECT_FALSE(dir.exists("SAVE"));
  EXPECT_FALSE(r.contains("New disk file created."));
  EXPECT_EQ(r.status, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Places, UncreatableOutput,
    ::testing::Combine(::testing::Values(OutputCase{"Folder", "folder"},
                                         OutputCase{"ReadOnlyPlace", "/proc/dravik-report.txt"},
                                         OutputCase{"BadPath", "no/such/folder/report.txt"}),
                       ::testing::Values(OutputCommand{"OperWrit", "OPER\nWRIT\n", "\n"},
                                         OutputCommand{"AeroWrit", "AERO\nWRIT\n", "\n"},
                                         OutputCommand{"Inte", "INTE\n0.5\n0\ny\n", ""})),
    [](const auto &info) {
      return std::string(std::get<0>(info.param).name) + std::get<1>(info.param).name;
    });

// Fluid properties are refused where they are typed when not positive.
struct FluidPrompt {
  const char *word;
  const char *refusal;
  float Fluid::*field;
};
[[maybe_unused]] inline void PrintTo(const FluidPrompt &c, std::ostream *os) { *os << c.word; }

class FluidValues : public ::testing::TestWithParam<FluidPrompt> {};

TEST_P(FluidValues, NonPositiveIsRefusedAndAskedAgain) {
  ScratchDir dir;
  const FluidPrompt &p = GetParam();
  // The refused answers are followed by a good one; then HARD must still be
  // read as a command, not eaten as an answer.
  const ProgramRun run(std::string(p.word) + "\n0\n-1\n2.5\nHARD\nQUIT\n");
  EXPECT_EQ(run.s().fluid.*p.field, 2.5f);
  EXPECT_FALSE(run.s().fluid.altitudeKnown);
  EXPECT_EQ(run.result().output.find(p.refusal) != std::string::npos, true);
  int refusals = 0;
  for (const auto &l : run.result().lines()) refusals += l == p.refusal;
  EXPECT_EQ(refusals, 2);
  EXPECT_TRUE(run.result().has("Hardcopy output enabled"));
}

INSTANTIATE_TEST_SUITE_P(Commands, FluidValues,
                         ::testing::Values(FluidPrompt{"VSOU", "Speed of sound must be positive",
                                                       &Fluid::speedOfSound},
                                           FluidPrompt{"DENS", "Fluid density must be positive",
                                                       &Fluid::density},
                                           FluidPrompt{"VISC", "Fluid viscosity must be positive",
                                                       &Fluid::viscosity}),
                         [](const auto &info) { return std::string(info.param.word); });

TEST(ArbiInput, NegativeChordAndOverflowingAngleAreAskedAgain) {
  ScratchDir dir;
  const ProgramRun run(
      "ARBI\n2\n30\n0.8\n0.1\n3\n0.2 -0.1 40\n0.2 0.1 3e38\n0.2 0.1 40\n0.6 0.1 25\n"
      "1.0 0.06 15\nn\nQUIT\n");
  EXPECT_TRUE(run.result().has("Chord must not be negative"));
  EXPECT_TRUE(run.result().has("Blade angle out of range"));
  EXPECT_TRUE(run.result().has("New rotor geometry created."));
  for (int i = 1; i <= run.s().geometry.stationCount; ++i) {
    EXPECT_GT(run.s().geometry.chord(i), 0.0f);
    EXPECT_TRUE(std::isfinite(run.s().geometry.bladeAngle(i)));
  }
}

// ---- Numbers no rotor can have, typed at every number prompt ----

// The first field of the rotor's definition that is not a finite number
// (or a chord that is negative), or empty.
std::string nonFiniteField(const RotorState &s) {
  const std::string why = restartRefusal(s);
  if (why.find("finite") != std::string::npos || why.find("Chord") != std::string::npos) return why;
  const struct {
    const char *name;
    float v;
  } more[] = {{"wake body radius", s.external.wakeBodyRadius}, {"altitude", s.fluid.altitudeKm},
              {"pitching moment", s.section.cmConst},         {"pitch axis", s.geometry.pitchAxis},
              {"stall angle", s.section.alphaClMaxLo},        {"stall angle", s.section.alphaClMinHi},
              {"stall width", s.section.alphaStallWidth}};
  for (const auto &m : more)
    if (!std::isfinite(m.v)) return m.name;
  for (int i = 1; i <= s.geometry.stationCount; ++i)
    if (!std::isfinite(s.geometry.bladeAngle(i))) return "blade angle";
  return "";
}

struct NumberPrompt {
  const char *name;
  const char *script;  // "%s" is the number typed; ends at the top level
};

void PrintTo(const NumberPrompt &c, std::ostream *os) { *os << c.name; }

class ExtremeNumbers : public ::testing::TestWithParam<NumberPrompt> {};

TEST_P(ExtremeNumbers, LeaveNoNonFiniteValueAndPrintNone) {
  ScratchDir dir;
  dir.writeFile("prop.rst", testing::exampleText("propeller.rst"));
  for (const char *v : {"3e38", "-3e38", "1e30", "-1e30", "1e-38", "1e-45"}) {
    SCOPED_TRACE(v);
    std::string typed = GetParam().script;
    typed.replace(typed.find("%s"), 2, v);
    std::filesystem::remove(dir.path() / "out.rst");
    // The number, then a solve of the rotor it leaves and a SAVE of it.
    const ProgramRun run("LOAD\nprop.rst\n" + typed + "OPER\nADVA\n0.2\n\nSAVE\nout.rst\nQUIT\n");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(nonFiniteField(run.s()), "");
    EXPECT_FALSE(showsNonFinite(run.output())) << run.output();
    if (!dir.exists("out.rst")) continue;
    // Every file SAVE writes loads and re-solves.
    const ProgramRun load("LOAD\nout.rst\nQUIT\n");
    EXPECT_FALSE(load.result().contains("incompatible format")) << dir.readFile("out.rst");
    EXPECT_TRUE(load.s().op.converged) << dir.readFile("out.rst");
  }
}

INSTANTIATE_TEST_SUITE_P(
    Prompts, ExtremeNumbers,
    ::testing::Values(
        NumberPrompt{"Atmo", "ATMO\n%s\n"}, NumberPrompt{"Vsou", "VSOU\n%s\n/\n"},
        NumberPrompt{"Dens", "DENS\n%s\n/\n"}, NumberPrompt{"Visc", "VISC\n%s\n/\n"},
        NumberPrompt{"Wakr", "WAKR\n%s\n/\n"}, NumberPrompt{"DuctRatio", "DUCT\n%s\n/\n"},
        NumberPrompt{"AeroZeroLiftAngle", "AERO\nLIFT\n%s\n6\n1.5\n-0.5\n-0.1\n\n"},
        NumberPrompt{"AeroLiftSlope", "AERO\nLIFT\n0\n%s\n1.5\n-0.5\n-0.1\n6\n\n"},
        NumberPrompt{"AeroClMax", "AERO\nLIFT\n0\n6\n%s\n-0.5\n-0.1\n\n"},
        NumberPrompt{"AeroClMin", "AERO\nLIFT\n0\n6\n1.5\n%s\n-0.1\n\n"},
        NumberPrompt{"AeroCm", "AERO\nLIFT\n0\n6\n1.5\n-0.5\n%s\n\n"},
        NumberPrompt{"AeroCdMin", "AERO\nDRAG\n%s\n0.5\n0.004\n2e5\n-0.4\n\n"},
        NumberPrompt{"AeroClAtCdMin", "AERO\nDRAG\n0.01\n%s\n0.004\n2e5\n-0.4\n\n"},
        NumberPrompt{"AeroDragCurvature", "AERO\nDRAG\n0.01\n0.5\n%s\n2e5\n-0.4\n\n"},
        NumberPrompt{"AeroReynoldsRef", "AERO\nDRAG\n0.01\n0.5\n0.004\n%s\n2e5\n-0.4\n\n"},
        NumberPrompt{"AeroReynoldsExp", "AERO\nDRAG\n0.01\n0.5\n0.004\n2e5\n%s\n\n"},
        NumberPrompt{"OperVelo", "OPER\nVELO\n%s\n\n"},
        NumberPrompt{"OperAngl", "OPER\nANGL\n%s\n\n"},
        NumberPrompt{"OperAdva", "OPER\nADVA\n%s\n\n"},
        NumberPrompt{"OperRpm", "OPER\nRPM\n%s\n\n"},
        NumberPrompt{"OperThru", "OPER\nTHRU\n%s\nP\n\n"},
        NumberPrompt{"OperTorq", "OPER\nTORQ\n%s\nR\n\n"},
        NumberPrompt{"OperPowe", "OPER\nPOWE\n%s\nD\n2000\n\n"},
        NumberPrompt{"OperPoweRpm", "OPER\nPOWE\n5000\nD\n%s\n2000\n\n"},
        NumberPrompt{"OperXpax", "OPER\nXPAX\n%s\n\n"},
        NumberPrompt{"OperSize", "OPER\nSIZE\n%s\n\n"},
        NumberPrompt{"DesiScalConstant", "DESI\nSCAL\n%s\n0\n\n"},
        NumberPrompt{"DesiScalLinear", "DESI\nSCAL\n1\n%s\n\n"},
        NumberPrompt{"DesiTwis", "DESI\nTWIS\n%s\n\n"}, NumberPrompt{"Inte", "INTE\n%s\n0\nn\n"},
        NumberPrompt{"Vrat", "DUCT\n1\nVRAT\n%s\n/\n"}),
    [](const auto &info) { return std::string(info.param.name); });

// SAVE keeps LOAD's rules: a state LOAD would refuse is not written.
struct UnsavableState {
  const char *name;
  void (*spoil)(RotorState &);
  const char *why;
};
DRAVIK_PRINT_CASE_NAME(UnsavableState)

class SaveRefuses : public ::testing::TestWithParam<UnsavableState> {};

TEST_P(SaveRefuses, NamesTheValueAndWritesNothing) {
  CommandSession save("out.rst\n");
  testing::loadTestRotor(save.ctx());
  GetParam().spoil(save.s);
  markSolved(save.s);  // the spoilt state taken as solved
  SAVEROT(save.ctx());
  EXPECT_TRUE(save.has(GetParam().why));
  EXPECT_TRUE(save.has("File  out.rst not written"));
  EXPECT_TRUE(save.has("Rotor not saved"));
  EXPECT_FALSE(save.dir.exists("out.rst"));
}

// A rotor whose stored solution is current but which would not solve again
// from its file is not written either: LOAD would find no operating point.
TEST(SaveRefusesUnsolvable, AnOperatingPointLoadWouldNotFindIsNotWritten) {
  CommandSession save("out.rst\n");
  testing::loadTestRotor(save.ctx());
  save.s.op.flightSpeed = 1.0e-30f;  // every figure of the report underflows or overflows
  markSolved(save.s);
  SAVEROT(save.ctx());
  EXPECT_TRUE(save.has("The rotor would load without a solution of its operating point"))
      << save.h.output();
  EXPECT_TRUE(save.has("File  out.rst not written"));
  EXPECT_FALSE(save.dir.exists("out.rst"));
}

// The commands that change an input of the solution but keep `converged`
// as it was (fluid, duct, slipstream, body radius) make the stored solution
// stale: SAVE says so and writes nothing until the point is solved again.
struct StaleCase {
  const char *name;
  const char *change;  // typed at the top level after the solve
};
DRAVIK_PRINT_CASE_NAME(StaleCase)

class SaveRefusesStale : public ::testing::TestWithParam<StaleCase> {};

TEST_P(SaveRefusesStale, UntilThePointIsSolvedAgain) {
  ScratchDir dir;
  dir.writeFile("prop.rst", testing::exampleText("propeller.rst"));
  dir.writeFile("prof.dat", " 0.05 1.0 0.0\n 0.5 1.0 0.0\n 1.0 1.0 0.0\n");
  const std::string start = std::string("LOAD\nprop.rst\n") + GetParam().change;
  const ProgramRun stale(start + "SAVE\nstale.rst\nQUIT\n");
  EXPECT_TRUE(stale.result().has("*** Operating solution does not match the current inputs ***"))
      << stale.output();
  EXPECT_FALSE(dir.exists("stale.rst"));
  EXPECT_TRUE(stale.s().op.converged);  // still shown as it was
  const ProgramRun fresh(start + "OPER\nADVA\n0.2\n\nSAVE\nfresh.rst\nQUIT\n");
  ASSERT_TRUE(dir.exists("fresh.rst")) << fresh.output();
  const ProgramRun load("LOAD\nfresh.rst\nQUIT\n");
  EXPECT_TRUE(load.s().op.converged) << dir.readFile("fresh.rst");
}

INSTANTIATE_TEST_SUITE_P(
    Commands, SaveRefusesStale,
    ::testing::Values(StaleCase{"SpeedOfSound", "VSOU\n300\n"}, StaleCase{"Density", "DENS\n1.0\n"},
                      StaleCase{"Viscosity", "VISC\n2e-5\n"}, StaleCase{"Altitude", "ATMO\n3\n"},
                      StaleCase{"Duct", "DUCT\n0.9\n"}, StaleCase{"BodyRadius", "WAKR\n0.2\n"},
                      StaleCase{"Slipstream", "VLOA\nprof.dat\n0.5\n0\n"}),
    [](const auto &info) { return std::string(info.param.name); });

// The inputs behind the files LOAD could not solve are refused where they
// are typed: a duct ratio far from one and a vanishing speed of sound.
struct TypedCase {
  const char *name;
  const char *typed;
  const char *refusal;
};
DRAVIK_PRINT_CASE_NAME(TypedCase)

class RefusedWhereTyped : public ::testing::TestWithParam<TypedCase> {};

TEST_P(RefusedWhereTyped, AndThePreviousValueStays) {
  ScratchDir dir;
  dir.writeFile("prop.rst", testing::exampleText("propeller.rst"));
  const ProgramRun base("LOAD\nprop.rst\nQUIT\n");
  const ProgramRun run(std::string("LOAD\nprop.rst\n") + GetParam().typed + "/\nQUIT\n");
  EXPECT_TRUE(run.result().has(GetParam().refusal)) << run.output();
  EXPECT_EQ(run.s().fluid.speedOfSound, base.s().fluid.speedOfSound);
  EXPECT_EQ(run.s().op.ductVelRatio, base.s().op.ductVelRatio);
}

INSTANTIATE_TEST_SUITE_P(
    Values, RefusedWhereTyped,
    ::testing::Values(TypedCase{"TinyDuctRatio", "DUCT\n1e-27\n",
                                "Vdisk/Vslipstream must lie between 0.1 and 10"},
                      TypedCase{"HugeDuctRatio", "DUCT\n1e4\n",
                                "Vdisk/Vslipstream must lie between 0.1 and 10"},
                      TypedCase{"TinyRatioAtVrat", "DUCT\n1\nVRAT\n0.01\n",
                                "Vdisk/Vslipstream must lie between 0.1 and 10"},
                      TypedCase{"TinySpeedOfSound", "VSOU\n1e-38\n", "Speed of sound out of range"},
                      TypedCase{"SpeedOfSoundSquaringTheMachNumberPastRange", "VSOU\n1e-18\n",
                                "Speed of sound out of range"}),
    [](const auto &info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(
    States, SaveRefuses,
    ::testing::Values(
        UnsavableState{"ZeroViscosity", [](RotorState &s) { s.fluid.viscosity = 0.0f; },
                       "Fluid density, speed of sound and viscosity must be positive"},
        UnsavableState{"NegativeDensity", [](RotorState &s) { s.fluid.density = -1.0f; },
                       "Fluid density, speed of sound and viscosity must be positive"},
        UnsavableState{"DivergedAdvanceRatio", [](RotorState &s) { s.op.advanceRatio = -1.2e25f; },
                       "Tip radius, flight speed and advance ratio must be positive"},
        UnsavableState{
            "InfiniteAngle",
            [](RotorState &s) { s.geometry.bladeAngleRef(4) = std::numeric_limits<float>::infinity(); },
            "Station 4 holds a value that is not a finite number"},
        UnsavableState{"NegativeChord", [](RotorState &s) { s.geometry.chord(2) = -0.01f; },
                       "Chord must not be negative"}),
    [](const auto &info) { return std::string(info.param.name); });

}  // namespace
}  // namespace dravik

namespace dravik {
namespace {

// ---- SAVE, LOAD, SAVE writes the same bytes ----

struct SavedState {
  const char *name;
  std::string script;     // ends at the top level with the rotor solved
  std::string file = "";  // written as given.rst before the script runs
};

// The example restart file with some lines replaced (1-based line numbers).
std::string exampleWith(std::initializer_list<std::pair<int, const char *>> lines) {
  std::string out;
  int n = 0;
  for (const std::string &l : testing::splitLines(testing::exampleText("propeller.rst"))) {
    ++n;
    std::string line = l;
    for (const auto &[k, text] : lines)
      if (k == n) line = text;
    out += line + "\n";
  }
  return out;
}

void PrintTo(const SavedState &c, std::ostream *os) { *os << c.name; }

class SaveLoadSave : public ::testing::TestWithParam<SavedState> {};

TEST_P(SaveLoadSave, SecondFileIsTheFirstByteForByte) {
  ScratchDir dir;
  dir.writeFile("nacelle.dat", testing::exampleText("nacelle.dat"));
  dir.writeFile("slip.dat", testing::exampleText("slipstream.dat"));
  if (!GetParam().file.empty()) dir.writeFile("given.rst", GetParam().file);
  const ProgramRun first(GetParam().script + "SAVE\nfirst.rst\nQUIT\n");
  ASSERT_TRUE(first.s().op.converged) << first.output();
  const std::string a = dir.readFile("first.rst");
  ASSERT_FALSE(a.empty()) << first.output();
  const ProgramRun second("LOAD\nfirst.rst\nSAVE\nsecond.rst\nQUIT\n");
  ASSERT_TRUE(second.s().op.converged) << second.output();
  EXPECT_EQ(dir.readFile("second.rst"), a);
  // And once more: a loaded rotor is a fixed point.
  const ProgramRun third("LOAD\nsecond.rst\nSAVE\nthird.rst\nQUIT\n");
  EXPECT_EQ(dir.readFile("third.rst"), a);
}

std::string prop() { return testing::exampleText("propeller.arbi"); }

INSTANTIATE_TEST_SUITE_P(
    States, SaveLoadSave,
    ::testing::Values(
        SavedState{"PlainPropeller", prop() + "OPER\nADVA\n0.2\n\n"},
        SavedState{"PropellerAtThrustFixedPitch", prop() + "OPER\nADVA\n0.2\nTHRU\n300\nP\n\n"},
        SavedState{"PropellerAtThrustFixedRpm", prop() + "OPER\nADVA\n0.2\nTHRU\n300\nR\n\n"},
        SavedState{"PropellerAtTorqueOtherRpm", prop() + "OPER\nADVA\n0.2\nTORQ\n20\nD\n2500\n\n"},
        SavedState{"PropellerAtPowerFixedPitch", prop() + "OPER\nADVA\n0.2\nPOWE\n5000\nP\n\n"},
        SavedState{"RigidWakeAtThrust", prop() + "OPER\nWAKE\nADVA\n0.2\nTHRU\n300\nP\n\n"},
        SavedState{"RigidWakeGradedMomentumAtPower",
                   prop() + "OPER\nWAKE\nFORM\nADVA\n0.2\nPOWE\n5000\nP\n\n"},
        SavedState{"GradedMomentum", prop() + "OPER\nFORM\nADVA\n0.25\n\n"},
        SavedState{"GradedMomentumAtThrust", prop() + "OPER\nFORM\nADVA\n0.25\nTHRU\n200\nP\n\n"},
        SavedState{"DuctedSelfDeformingWake", prop() + "DUCT\n0.9\nOPER\nADVA\n0.2\n\n"},
        SavedState{"DuctedAtThrust", prop() + "DUCT\n0.9\nOPER\nADVA\n0.2\nTHRU\n300\nP\n\n"},
        SavedState{"DuctedRigidWake", prop() + "DUCT\n1.1\nOPER\nWAKE\nADVA\n0.2\n\n"},
        SavedState{"NacelleAndBody", prop() + "NACE\nnacelle.dat\nWAKR\n0.2\nOPER\nADVA\n0.2\n\n"},
        SavedState{"ExternalSlipstream", prop() + "VLOA\nslip.dat\n1\n-1\nOPER\nADVA\n0.2\n\n"},
        SavedState{"Windmill",
                   testing::exampleText("design_windmill.txt").substr(0, 0) +
                       "AERO\nREFL\n\nDESI\nINPU\n3\n5\n0.5\n0.5\n10\n0.1429\n-0.8\n-0.9\n"
                       "POWE\n-15000\n\nOPER\nADVA\n0.125\nADVA\n0.16\n\n"},
        SavedState{"WindmillAtPower",
                   "AERO\nREFL\n\nDESI\nINPU\n3\n5\n0.5\n0.5\n10\n0.1429\n-0.8\n"
                   "-0.9\nPOWE\n-15000\n\nOPER\nADVA\n0.16\nPOWE\n-10000\nR\n\n"},
        SavedState{"NearlyUnloadedFreeWake", prop() + "OPER\nADVA\n0.2\nTHRU\n0.5\nP\n\n"},
        SavedState{"AfterAFailedSolve", prop() + "OPER\nADVA\n0.2\nTORQ\n5000\nP\nADVA\n0.3\n\n"},
        SavedState{"LoadedExample", "LOAD\ngiven.rst\n", testing::exampleText("propeller.rst")},
        // Found by the restart fuzzer: a wide chord and a strong nacelle
        // flow at two stations; the held advance ratio drifted by an ulp
        // at each LOAD (0.200000003, 0.200000033, 0.200000018).
        SavedState{"HeldAdvanceRatioOfAnOddRotor", "LOAD\ngiven.rst\n",
                   exampleWith({{20, " 0.536679745 5.118532367 0.431481659 0.0"},
                                {27, " 0.797952056 0.973735824E-01 0.30,665110 0.0"}})}),
    [](const auto &info) { return std::string(info.param.name); });

}  // namespace
}  // namespace dravik

namespace dravik {
namespace {

// ---- File names up to 255 characters, whole ----

struct FileCommand {
  const char *name;
  std::string before;   // from the top level with the example loaded, up to the name
  std::string after;    // back to the top level
  const char *example;  // file read under the long name (nullptr: the command writes)
  const char *success;  // text printed when the file was read or written (or nullptr)
};

void PrintTo(const FileCommand &c, std::ostream *os) { *os << c.name; }

class LongFileNames : public ::testing::TestWithParam<FileCommand> {
 protected:
  // The example propeller loaded and solved, with its structural properties.
  static std::string start() { return "LOAD\nprop.rst\nBEND\nREAD\nprop.str\nEVAL\n\n"; }
};

// A 200-character name, nested one folder deep.
const std::string kFolder200 = "sub-" + std::string(95, 'a');
const std::string kName200 = kFolder200 + "/" + std::string(96, 'b') + ".dat";
// A 300-character name.
const std::string kName300 = std::string(296, 'c') + ".dat";

std::set<std::string> filesUnder(const std::filesystem::path &dir) {
  std::set<std::string> names;
  for (const auto &e : std::filesystem::recursive_directory_iterator(dir))
    names.insert(std::filesystem::relative(e.path(), dir).string());
  return names;
}

TEST_P(LongFileNames, TwoHundredCharactersAreUsedWhole) {
  ASSERT_EQ(kName200.size(), 200u);
  const FileCommand &c = GetParam();
  ScratchDir dir;
  dir.writeFile("prop.rst", testing::exampleText("propeller.rst"));
  dir.writeFile("prop.str", testing::exampleText("propeller.str"));
  std::filesystem::create_directory(dir.path() / kFolder200);
  if (c.example != nullptr) dir.writeFile(kName200, testing::exampleText(c.example));
  const auto r = testing::runProgram(start() + c.before + kName200 + "\n" + c.after + "QUIT\n");
  if (c.success != nullptr) {
    EXPECT_TRUE(r.contains(c.success)) << r.output;
  }
  EXPECT_FALSE(r.contains("not found")) << r.output;
  EXPECT_FALSE(r.contains("could not")) << r.output;
  EXPECT_FALSE(r.contains("Nacelle data file OPEN error")) << r.output;
  EXPECT_FALSE(dir.readFile(kName200).empty());
  // Nothing lands under a cut name.
  std::set<std::string> expected = {"prop.rst", "prop.str", kFolder200, kName200};
  EXPECT_EQ(filesUnder(dir.path()), expected);
}

TEST_P(LongFileNames, ThreeHundredCharactersAreRefusedAndNothingIsTouched) {
  const FileCommand &c = GetParam();
  ScratchDir dir;
  dir.writeFile("prop.rst", testing::exampleText("propeller.rst"));
  dir.writeFile("prop.str", testing::exampleText("propeller.str"));
  const ProgramRun base(start());
  // The line after the name is a command again: HARD answers at every menu
  // level these commands return to.
  const ProgramRun run(start() + c.before + kName300 + "\n" + c.after + "HARD\nQUIT\n");
  const auto r = run.result();
  EXPECT_TRUE(r.has("File name longer than 255 characters not accepted")) << r.output;
  // What the command printed, after the common start.
  const std::string said = r.output.substr(base.output().size() - 20);
  if (c.success != nullptr) {
    EXPECT_EQ(said.find(c.success), std::string::npos) << said;
  }
  EXPECT_TRUE(r.has("Hardcopy output enabled")) << r.output;
  EXPECT_EQ(filesUnder(dir.path()), (std::set<std::string>{"prop.rst", "prop.str"}));
  // A refused read changes nothing either.
  EXPECT_EQ(run.s().op.converged, base.s().op.converged);
  EXPECT_EQ(run.s().external.slipProfileCount, base.s().external.slipProfileCount);
  EXPECT_EQ(run.s().external.wakeBodyRadius, base.s().external.wakeBodyRadius);
}

// ---- A restart file cut short in its last line ----

struct CutFile {
  const char *name;
  int keepLines;     // whole lines of the example kept
  const char *tail;  // the cut last line, without its line end
};

void PrintTo(const CutFile &c, std::ostream *os) { *os << c.name; }

class CutRestartFile : public ::testing::TestWithParam<CutFile> {};

TEST_P(CutRestartFile, IsRefusedAndTheNextSaveWritesTheRotorAsItWas) {
  ScratchDir dir;
  dir.writeFile("prop.rst", testing::exampleText("propeller.rst"));
  std::string cut;
  const auto lines = testing::splitLines(testing::exampleText("propeller.rst"));
  for (int k = 0; k < GetParam().keepLines; ++k) cut += lines[static_cast<size_t>(k)] + "\n";
  cut += GetParam().tail;
  dir.writeFile("cut.rst", cut);
  // A rotor of its own in memory first: the example at another advance
  // ratio, saved before and after the refused LOAD.
  const ProgramRun run(
      "LOAD\nprop.rst\nOPER\nADVA\n0.25\n\nSAVE\nbefore.rst\nLOAD\ncut.rst\nSAVE\nafter."
      "rst\nQUIT\n");
  EXPECT_TRUE(run.result().has("File  cut.rst" + std::string(25, ' ') + " has incompatible format"))
      << run.output();
  EXPECT_TRUE(run.result().has("Loading not completed"));
  EXPECT_TRUE(run.s().op.converged);
  EXPECT_EQ(run.s().op.advanceRatio, 0.25f);
  const std::string before = dir.readFile("before.rst");
  ASSERT_FALSE(before.empty());
  EXPECT_EQ(dir.readFile("after.rst"), before);
}

INSTANTIATE_TEST_SUITE_P(Cuts, CutRestartFile,
                         ::testing::Values(CutFile{"LastStationAfterTwoValues", 38,
                                                   " 0.999329090 0.0514542684"},
                                           CutFile{"LastStationAfterThreeValues", 38,
                                                   " 0.999329090 0.0514542684 0.243163064"},
                                           CutFile{"LastStationOnlyBlanks", 38, "    "},
                                           CutFile{"CountsLineAfterOneValue", 1, " 30"}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(LongFileName, MissingFileIsNamedWholeAndAShortOneKeepsItsColumns) {
  ScratchDir dir;
  const auto r = testing::runProgram("LOAD\n" + kName200 + "\nLOAD\nshort.rst\nQUIT\n");
  EXPECT_TRUE(r.has("File  " + kName200 + " not found")) << r.output;
  EXPECT_TRUE(r.has("File  short.rst" + std::string(23, ' ') + " not found")) << r.output;
}

INSTANTIATE_TEST_SUITE_P(
    Commands, LongFileNames,
    ::testing::Values(
        FileCommand{"Save", "SAVE\n", "", nullptr, nullptr},
        FileCommand{"Load", "LOAD\n", "", "propeller.rst", "Free-tip option set"},
        FileCommand{"OperWrit", "OPER\nWRIT\n", "\n", nullptr, "New disk file created."},
        FileCommand{"AeroWrit", "AERO\nWRIT\n", "\n", nullptr, "New disk file created."},
        FileCommand{"Inte", "INTE\n0.5\n0\ny\n", "", nullptr, "New disk file created."},
        FileCommand{"Vsav", "VSAV\n", "", nullptr, nullptr},
        FileCommand{"Vloa", "VLOA\n", "1\n-1\n", "slipstream.dat",
                    "External slipstream velocity profiles:"},
        FileCommand{"Nace", "NACE\n", "", "nacelle.dat", "Far wake displacement body radius"},
        FileCommand{"BendRead", "BEND\nREAD\n", "\n", "propeller.str", "Blade mass ="},
        FileCommand{"BendWrit", "BEND\nWRIT\n", "\n", nullptr, "New disk file created."},
        FileCommand{"JmapDump", "JMAP\n0.4\n0.6\n0.2\n0.02\n0.04\n0.02\n", "", nullptr, nullptr}),
    [](const auto &info) { return std::string(info.param.name); });

}  // namespace
}  // namespace dravik
