// The AERO commands of the sections along the span in whole-program
// sessions: the command list grows once a rotor has more than one section,
// sections are added, listed, chosen and deleted, LIFT edits the chosen
// section only, REFL mirrors all of them, and a polar table is read into
// the edited section or refused with the line that is wrong, leaving the
// rotor and its solution as they were.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "model/aero/section.h"
#include "support/case_names.h"
#include "support/session.h"

namespace dravik {
namespace {

using testing::exampleText;
using testing::ProgramRun;
using testing::ScratchDir;
using testing::SessionResult;

class SectionsMenu : public ::testing::Test {
 protected:
  SessionResult run(const std::string &input) {
    program = std::make_unique<ProgramRun>(input);
    return program->result();
  }
  const RotorState &state() const { return program->s(); }
  ScratchDir dir;
  std::unique_ptr<ProgramRun> program;
};

TEST_F(SectionsMenu, CommandListGrowsOnlyOnceThereAreSeveralSections) {
  const SessionResult r = run("AERO\nSECS\n?\nADDS\n0.2\n0.8\n?\n\nQUIT\n");
  EXPECT_TRUE(r.has("One section along the whole blade"));
  const std::vector<std::string> lines = r.lines();
  int lists = 0, sectionLines = 0;
  for (const auto &l : lines) {
    lists += l == "  PLOT  Plot airfoil characteristics";
    sectionLines += l == "  SECS  List the sections along the blade";
  }
  EXPECT_EQ(lists, 2);
  EXPECT_EQ(sectionLines, 1);
  for (const char *l :
       {"  ADDS  Add a section at r/R (a copy of the edited one)",
        "  EDIT  Choose the section that LIFT, DRAG, POLR edit", "  DELS  Delete a section",
        "  POLR  Read a polar table (alpha, CL, CD, CM) for it"})
    EXPECT_TRUE(r.has(l)) << l;
}

TEST_F(SectionsMenu, AddListChooseAndDeleteSections) {
  const SessionResult r =
      run("AERO\nADDS\n0.2\n0.8\nADDS\n0.5\nSECS\nEDIT\n1\nLIFT\n-2\n5.5\n1.7\n-0.6\n-0.13\n"
          "DELS\n2\nSECS\n\nQUIT\n");
  EXPECT_TRUE(r.has("Section  2 added at r/R = 0.8000, a copy of the edited one; it is edited"));
  EXPECT_TRUE(r.has("Section  2 added at r/R = 0.5000, a copy of the edited one; it is edited"));
  EXPECT_TRUE(r.has("Section  1 of  3   r/R = 0.2000   parametric"));
  EXPECT_TRUE(r.has("Section  2 of  3   r/R = 0.5000   parametric   (edited)"));
  EXPECT_TRUE(r.has("Section  3 of  3   r/R = 0.8000   parametric"));
  EXPECT_TRUE(r.has("Section  2 deleted;  2 left, section  1 is edited"));
  EXPECT_TRUE(r.has("Section  2 of  2   r/R = 0.8000   parametric"));

  // LIFT changed the root section only; the tip kept the start-up curve.
  const SectionModel &s = state().section;
  ASSERT_EQ(s.span.count, 2);
  EXPECT_EQ(s.span.edited, 1);
  EXPECT_EQ(s.clMax, 1.7f);
  EXPECT_EQ(s.cmConst, -0.13f);
  EXPECT_EQ(s.span.list(2).params.clMax, 1.5f);
  EXPECT_EQ(s.span.list(2).params.liftSlope, 6.28f);
  EXPECT_EQ(s.span.list(2).radius, 0.8f);
}

struct SectionFaultCase {
  const char *name;
  std::string input;    // AERO commands after ADDS 0.2 0.8
  std::string message;  // the line that says what is wrong
};
DRAVIK_PRINT_CASE_NAME(SectionFaultCase)

class SectionFault : public SectionsMenu, public ::testing::WithParamInterface<SectionFaultCase> {};

// Each fault is named, and the rotor keeps its two sections, the edited
// one and its parameters.
TEST_P(SectionFault, IsNamedAndChangesNothing) {
  const SectionFaultCase &c = GetParam();
  const SessionResult r = run("AERO\nADDS\n0.2\n0.8\n" + c.input + "\n\nQUIT\n");
  EXPECT_TRUE(r.has(c.message)) << r.output;
  const SectionModel &s = state().section;
  EXPECT_EQ(s.span.count, 2);
  EXPECT_EQ(s.span.edited, 2);
  EXPECT_EQ(s.span.list(1).radius, 0.2f);
  EXPECT_EQ(s.span.list(2).radius, 0.8f);
}

INSTANTIATE_TEST_SUITE_P(
    Faults, SectionFault,
    ::testing::Values(
        SectionFaultCase{"EditOutOfRange", "EDIT\n3", "Section number must lie between 1 and  2"},
        SectionFaultCase{"DeleteOutOfRange", "DELS\n0", "Section number must lie between 1 and  2"},
        // A radius taken already, or outside the blade, is asked again; an
        // empty answer then ends the menu.
        SectionFaultCase{"AddAtATakenRadius", "ADDS\n0.8\n", "A section lies at this r/R already"},
        SectionFaultCase{"AddOutsideTheBlade", "ADDS\n1.5\n",
                         "r/R of a section must lie between 0 and 1"}),
    testing::caseName<SectionFaultCase>);

TEST_F(SectionsMenu, OnlySectionCannotBeDeleted) {
  const SessionResult r = run("AERO\nDELS\n\nQUIT\n");
  EXPECT_TRUE(r.has("The only section cannot be deleted"));
}

TEST_F(SectionsMenu, ReflectMirrorsEverySectionAndTwiceRestores) {
  run("AERO\nADDS\n0.2\n0.8\nLIFT\n2\n6\n1.2\n-0.3\n-0.05\nREFL\n\nQUIT\n");
  const SectionModel &s = state().section;
  // The edited tip: its own fields; the root: its entry of the span.
  EXPECT_EQ(s.clMax, 0.3f);
  EXPECT_EQ(s.clMin, -1.2f);
  EXPECT_EQ(s.span.list(1).params.clMax, 0.5f);
  EXPECT_EQ(s.span.list(1).params.clMin, -1.5f);
  EXPECT_EQ(s.span.list(1).params.clAtCdMin, -0.5f);
  run("AERO\nADDS\n0.2\n0.8\nLIFT\n2\n6\n1.2\n-0.3\n-0.05\nREFL\nREFL\n\nQUIT\n");
  EXPECT_EQ(state().section.span.list(1).params.clMax, 1.5f);
  EXPECT_EQ(state().section.clMax, 1.2f);
}

TEST_F(SectionsMenu, PolarTableMakesTheEditedSectionAPolarUntilLiftIsTyped) {
  dir.writeFile("thin.polar", exampleText("thin_tip.polar"));
  const SessionResult r =
      run("AERO\nADDS\n0.2\n0.8\nPOLR\nthin.polar\n500000\nSECS\nDISP\nLIFT\n0\n6\n1.3\n-0.5\n"
          "-0.05\n\nQUIT\n");
  EXPECT_TRUE(r.has("Polar table read:  29 rows, alpha from -10.00 to  18.00 deg"));
  EXPECT_TRUE(
      r.has("Section  2 of  2   r/R = 0.8000   polar table,  29 rows at Re =  500000.   "
            "(edited)"));
  EXPECT_TRUE(r.has("Section  2 is parametric now: its polar table is dropped"));
  EXPECT_FALSE(state().section.span.list(2).polar);
}

// A polar file that is no table: the reason names the line, and the
// section and the converged solution stay as they were.
struct PolarFileCase {
  const char *name;
  std::string text;
  std::string message;
};
DRAVIK_PRINT_CASE_NAME(PolarFileCase)

const std::string kRows =
    " -4 -0.2 0.011\n 0 0.2 0.009\n 4 0.6 0.010\n 8 1.0 0.014\n 12 1.2 0.03\n";

class PolarFile : public SectionsMenu, public ::testing::WithParamInterface<PolarFileCase> {};

TEST_P(PolarFile, RefusedWithTheLineAndNothingChanges) {
  const PolarFileCase &c = GetParam();
  dir.writeFile("bad.polar", c.text);
  const SessionResult r = run(exampleText("propeller.arbi") +
                              "OPER\nADVA\n0.2\n\nAERO\nPOLR\nbad.polar\n300000\n\nQUIT\n");
  EXPECT_TRUE(r.has(c.message)) << r.output;
  EXPECT_TRUE(r.has("Section not changed"));
  const SectionModel &s = state().section;
  EXPECT_FALSE(s.span.list(1).polar);
  EXPECT_EQ(s.clMax, 1.5f);
  EXPECT_TRUE(state().op.converged);
}

INSTANTIATE_TEST_SUITE_P(
    Tables, PolarFile,
    ::testing::Values(
        PolarFileCase{"AngleFalls", "# a\n" + kRows + " 11 1.1 0.05\n",
                      "Polar table line 7: alpha does not increase"},
        PolarFileCase{"NotANumber", "# alpha CL CD\n -4 -0.2 0.011\n 0 x 0.009\n",
                      "Polar table line 3: not a number"},
        PolarFileCase{"FourRows", " -4 -0.2 0.011\n\n 0 0.2 0.009\n 4 0.6 0.010\n 8 1.0 0.014\n",
                      "Polar table ends at line 5 after 4 rows: at least 5 needed"},
        PolarFileCase{"LiftFallsThroughout",
                      " -4 0.9 0.011\n 0 0.5 0.009\n 4 0.1 0.010\n 8 -0.2 0.014\n 12 -0.4 0.03\n",
                      "Polar table has no attached range: the least lift (line 5) is not at a "
                      "smaller alpha than the most lift (line 1)"},
        PolarFileCase{"ColumnMissing", " -4 -0.2 0.011 -0.05\n 0 0.2 0.009\n",
                      "Polar table line 2: not as many columns as the first row"},
        PolarFileCase{"TwoColumns", kRows + " 14 1.1\n",
                      "Polar table line 6: alpha, CL, CD and optionally CM expected"},
        PolarFileCase{"PastNinetyDegrees", kRows + " 95 0.1 1.9\n",
                      "Polar table line 6: alpha must lie between -90 and 90 degrees"},
        PolarFileCase{"NegativeDrag", " -4 -0.2 -0.011\n", "Polar table line 1: negative drag"},
        PolarFileCase{"RowsTooClose", " -4 -0.2 0.011\n -3.9999 -0.19 0.011\n",
                      "Polar table line 2: alpha less than 0.001 deg above the row before"},
        PolarFileCase{"HugeLift", kRows + " 13 1e30 0.05\n",
                      "Polar table line 6: a coefficient beyond 100"}),
    testing::caseName<PolarFileCase>);

TEST_F(SectionsMenu, MissingPolarFileIsNamed) {
  const SessionResult r = run("AERO\nPOLR\nnone.polar\n\nQUIT\n");
  EXPECT_TRUE(r.has("File  none.polar" + std::string(23, ' ') + "not found"));
  EXPECT_FALSE(state().section.span.list(1).polar);
}

}  // namespace
}  // namespace dravik
