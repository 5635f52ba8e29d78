// OPER SENS in whole-program sessions: the refusal without a solution, the
// table on the console and in a file, and the lines that say which of
// pitch and rpm the solve found. The derivatives themselves are checked
// against central differences of the solver in the model's tests; here the
// printed figures are held against the model's values for the final state.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "model/oper/sensitivity.h"
#include "support/session.h"

namespace dravik {
namespace {

using testing::exampleText;
using testing::ProgramRun;
using testing::ScratchDir;
using testing::splitLines;

struct SensSession : testing::PrintedLines {
  ScratchDir dir;
  ProgramRun run;
  explicit SensSession(const std::string &commands)
      : run(exampleText("propeller.arbi") + "OPER\n" + commands + "\n\nQUIT\n") {
    lines = splitLines(run.output());
  }
};

const std::string kSensHeading = "  i   r/R    dT/dbeta    dP/dbeta       dT/dc       dP/dc";

TEST(OperSens, RefusedWithoutASolutionAndAfterTheInputsChanged) {
  SensSession t("SENS\nADVA\n0.2\nVELO\n40\nSENS");
  EXPECT_EQ(t.count("No converged operating point: solve one first"), 2);
  EXPECT_FALSE(t.has(kSensHeading));
  EXPECT_EQ(t.occurrences("Save to disk file ?"), 0);
}

// The station rows carry the model's derivatives at the solved point, per
// degree of blade angle and per metre of chord, in E12.4 fields (four
// digits).
TEST(OperSens, TableShowsEveryStationOnTheConsoleAndInTheFile) {
  SensSession t("ADVA\n0.2\nSENS\ny\nsens.txt");
  EXPECT_TRUE(t.has("New disk file created."));
  const int h = t.find(kSensHeading);
  ASSERT_GE(h, 0);
  RotorSensitivities d;
  ASSERT_EQ(SENSITIV(t.run.s(), d).end, SensEnd::Computed);
  ASSERT_EQ(d.stationCount, 30);
  for (int i = 1; i <= 30; ++i) {
    const std::string &row = t.lines[static_cast<size_t>(h + 1 + i)];
    ASSERT_EQ(std::stoi(row.substr(0, 3)), i) << row;
    const double perDeg = std::acos(-1.0) / 180.0;
    const double want[4] = {d.dThrust.beta(i) * perDeg, d.dPower.beta(i) * perDeg,
                            d.dThrust.chord(i), d.dPower.chord(i)};
    for (int k = 0; k < 4; ++k) {
      const double got = std::stod(row.substr(10 + 12 * static_cast<size_t>(k), 12));
      EXPECT_NEAR(got, want[k], 6e-4 * std::fabs(want[k])) << row;
    }
  }
  EXPECT_EQ(t.find("pitch  dT/dbeta ="), h + 33);
  EXPECT_EQ(t.find("rpm    dT/drpm  ="), h + 34);
  EXPECT_EQ(t.find("speed  dT/dV    ="), h + 35);
  // The file holds the same records behind their carriage-control blank.
  const auto file = splitLines(t.dir.readFile("sens.txt"));
  int fh = -1;
  for (size_t k = 0; k < file.size(); ++k)
    if (file[k] == " " + kSensHeading) fh = static_cast<int>(k);
  ASSERT_GE(fh, 0);
  for (int k = -1; k <= 35; ++k) {
    const std::string &shown = t.lines[static_cast<size_t>(h + k)];
    EXPECT_EQ(file[static_cast<size_t>(fh + k)], shown.empty() ? shown : " " + shown) << k;
  }
}

// At fixed rpm with a prescribed thrust the solve finds the pitch; at fixed
// pitch it finds the rpm. A prescribed thrust has no derivative at all.
TEST(OperSens, SaysWhichOfPitchAndRpmTheSolveFound) {
  SensSession rpm("ADVA\n0.2\nTHRU\n500\nR\nSENS\nn");
  EXPECT_TRUE(rpm.has("pitch  found by the solve (rpm held)"));
  EXPECT_EQ(rpm.find("rpm    found by the solve (pitch held)"), -1);
  const int h = rpm.find(kSensHeading);
  ASSERT_GE(h, 0);
  for (int i = 1; i <= 30; ++i) {
    const std::string &row = rpm.lines[static_cast<size_t>(h + 1 + i)];
    EXPECT_LT(std::fabs(std::stod(row.substr(10, 12))), 1e-3) << row;
  }
  SensSession pitch("ADVA\n0.2\nTHRU\n500\nP\nSENS\nn");
  EXPECT_TRUE(pitch.has("rpm    found by the solve (pitch held)"));
  EXPECT_EQ(pitch.find("pitch  found by the solve (rpm held)"), -1);
}

}  // namespace
}  // namespace dravik
