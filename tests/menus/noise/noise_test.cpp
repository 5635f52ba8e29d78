// NOIS at the console: prompts and kept values, the level table, the plot
// pages and their pauses, and the cases without a signature.
#include "menus/noise/noise.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "model/noise/signature.h"
#include "plot/plot_calls.h"
#include "support/case_names.h"
#include "support/rotor_fixture.h"
#include "support/session.h"
#include "format/format.h"

namespace dravik {
namespace {

using testing::CommandSession;
using testing::exampleText;
using testing::ProgramRun;
using testing::runProgram;
using testing::splitLines;

const std::string kTitle = "Sound level for each multiple of blade-passing frequency";
const std::string kObserverPrompt = "Enter observer x,y,z coordinates (in meters): ";

// The example propeller solved at advance ratio 0.2, then NOIS with the
// given answers (observer line and area ratio line, or more), and QUIT.
std::string noiseSession(const std::string &answers) {
  return exampleText("propeller.arbi") + "OPER\nADVA\n0.2\n\nNOIS\n" + answers;
}

// Rows of the level table that follows the title at `from`: (n, text of the level).
std::vector<std::pair<int, std::string>> harmonicRows(const std::vector<std::string> &lines,
                                                      size_t from) {
  std::vector<std::pair<int, std::string>> rows;
  const std::regex row(R"(^ {0,2}(\d{1,3})(.*)$)");
  for (size_t i = from + 3; i < lines.size() && rows.size() < NOISE_HARMONICS; ++i) {
    std::smatch m;
    if (!std::regex_match(lines[i], m, row)) break;
    rows.emplace_back(std::stoi(m[1]), m[2]);
  }
  return rows;
}

size_t titleAt(const std::vector<std::string> &lines, size_t from = 0) {
  for (size_t i = from; i < lines.size(); ++i)
    if (lines[i] == kTitle) return i;
  return lines.size();
}

int countOf(const std::vector<std::string> &v, const std::string &x) {
  return static_cast<int>(std::count(v.begin(), v.end(), x));
}

// Plain count of a substring.
int occurrences(const std::string &text, const std::string &what) {
  int n = 0;
  for (size_t p = text.find(what); p != std::string::npos; p = text.find(what, p + 1)) ++n;
  return n;
}

TEST(NoisCommand, ExampleSessionShowsPictureAsksAndPrintsTheComputedLevels) {
  const ProgramRun run(exampleText("noise_session.txt"));
  EXPECT_EQ(run.status, 0);
  const auto lines = splitLines(run.output());
  // Picture, observer prompt, thickness prompt.
  EXPECT_EQ(countOf(lines, "Cartesian system fixed to airplane:"), 1);
  EXPECT_EQ(countOf(lines, "  y   .    .    . _______\\________ "), 1);
  EXPECT_EQ(countOf(lines, kObserverPrompt), 1);
  EXPECT_EQ(occurrences(run.output(), "Enter blade airfoil  (cross-sectional area)/chord**2  r> "),
            1);
  EXPECT_EQ(occurrences(run.output(), "Hit <return>  c> "), 2);

  // The table: empty line, title, empty line, header, 16 rows.
  const size_t t = titleAt(lines);
  ASSERT_LT(t + 3, lines.size());
  EXPECT_EQ(lines[t - 1], "");
  EXPECT_EQ(lines[t + 1], "");
  EXPECT_EQ(lines[t + 2], "  n      dB");
  const auto rows = harmonicRows(lines, t);
  ASSERT_EQ(rows.size(), static_cast<size_t>(NOISE_HARMONICS));

  // The printed levels are those of the signature computed from the final
  // state with the answers kept.
  const RotorState &s = run.s();
  const KeptValues &kept = run.h.ctx->kept;
  EXPECT_EQ(kept.noiseX, 0.0f);
  EXPECT_EQ(kept.noiseY, 0.0f);
  EXPECT_EQ(kept.noiseZ, -5.0f);
  EXPECT_EQ(kept.noiseAreaRatio, 0.08f);
  auto work = std::make_unique<NoiseSources>();
  auto sig = std::make_unique<NoiseSignature>();
  NullSink quiet;
  NoiseObserver obs{kept.noiseX, kept.noiseY, kept.noiseZ, kept.noiseAreaRatio};
  computeNoiseSignature(s.geometry, s.fluid, s.op, s.external, s.solution, obs, *work, *sig, quiet);
  ASSERT_EQ(sig->status, NoiseStatus::Ok);
  for (int n = 1; n <= NOISE_HARMONICS; ++n) {
    EXPECT_EQ(rows[static_cast<size_t>(n - 1)].first, n);
    EXPECT_EQ(rows[static_cast<size_t>(n - 1)].second, editF(sig->level(n), 9, 2))
        << "harmonic " << n;
  }
  // A tip-Mach-0.7 propeller 5 m away in its plane is loud at the first
  // blade-passing harmonic and quieter far up the spectrum.
  EXPECT_GT(sig->level(1), 90.0f);
  EXPECT_LT(sig->level(16), sig->level(1));
  // Back at the top level afterwards.
  EXPECT_TRUE(run.result().has("Stop - Program terminated."));
}

TEST(NoisCommand, SlashKeepsObserverAndThicknessOfTheLastNois) {
  const ProgramRun run(noiseSession("1.5 -2 -4\n0.06\n\n\nNOIS\n/\n/\n\n\nQUIT\n"));
  const auto lines = splitLines(run.output());
  const size_t t1 = titleAt(lines);
  const size_t t2 = titleAt(lines, t1 + 1);
  ASSERT_LT(t2, lines.size());
  EXPECT_EQ(harmonicRows(lines, t1), harmonicRows(lines, t2));
  const KeptValues &kept = run.h.ctx->kept;
  EXPECT_EQ(kept.noiseX, 1.5f);
  EXPECT_EQ(kept.noiseY, -2.0f);
  EXPECT_EQ(kept.noiseZ, -4.0f);
  EXPECT_EQ(kept.noiseAreaRatio, 0.06f);
}

TEST(NoisCommand, ObserverOverSeveralLinesAndAfterABadLine) {
  // A line that does not read asks again (the prompt line is shown again)
  // and leaves the kept position alone; the three values may then come on
  // separate lines.
  const ProgramRun run(noiseSession("1 2 x\n3\n4\n-5\n0.05\n\n\nQUIT\n"));
  const auto lines = splitLines(run.output());
  EXPECT_EQ(countOf(lines, kObserverPrompt), 2);
  const KeptValues &kept = run.h.ctx->kept;
  EXPECT_EQ(kept.noiseX, 3.0f);
  EXPECT_EQ(kept.noiseY, 4.0f);
  EXPECT_EQ(kept.noiseZ, -5.0f);
  EXPECT_LT(titleAt(lines), lines.size());
}

struct MissingCase {
  const char *name;
  std::string input;
  const char *message;
};
DRAVIK_PRINT_CASE_NAME(MissingCase)

class NoisWithoutInput : public ::testing::TestWithParam<MissingCase> {};

TEST_P(NoisWithoutInput, SaysWhatIsMissingAndReturnsToTheTopLevel) {
  const auto r = runProgram(GetParam().input + "NOIS\nATMO\n0\nQUIT\n");
  EXPECT_EQ(r.status, 0);
  EXPECT_TRUE(r.has(GetParam().message));
  EXPECT_FALSE(r.has("Cartesian system fixed to airplane:"));
  // The next word is read by the top level: ATMO runs.
  EXPECT_TRUE(r.contains("flight altitude (km)"));
  EXPECT_FALSE(r.contains("command not recognized"));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NoisWithoutInput,
    ::testing::Values(MissingCase{"NoRotor", "", "Must define rotor geometry first"},
                      MissingCase{"NoSolution", exampleText("propeller.arbi"),
                                  "No operating point calculated yet"},
                      MissingCase{"SolutionClearedByFlightSpeed",
                                  exampleText("propeller.arbi") + "OPER\nADVA\n0.2\nVELO\n60\n\n",
                                  "No operating point calculated yet"}),
    [](const ::testing::TestParamInfo<MissingCase> &i) { return std::string(i.param.name); });

// The test propeller with a circulation, marked as a converged solution.
struct SolvedSession : CommandSession {
  explicit SolvedSession(const std::string &input) : CommandSession(input) {
    testing::loadTestRotor(ctx());
    testing::setTestCirculation(ctx());
    s.coef.powerCoef = 0.3f;
    s.op.converged = true;
    ctx().plot.record = true;
  }
};

TEST(NoisCommand, ApproachAtExactlyMachOneIsReportedAndNothingIsPlotted) {
  SolvedSession cs("1.0e4 0 0\n0.05\n");
  cs.s.fluid.speedOfSound = 340.0f;
  cs.s.op.flightSpeed = 340.0f;
  NOISSIG(cs.ctx());
  EXPECT_TRUE(cs.has("WARNING.  Relative approach Mach number = 1.000  at theta =    0.0  deg."));
  EXPECT_TRUE(cs.has("Approach Mach number exactly 1: infinite Doppler factor."));
  EXPECT_TRUE(cs.has("No acoustic signature calculated."));
  EXPECT_FALSE(cs.has(kTitle));
  EXPECT_EQ(cs.h.output().find("Hit <return>"), std::string::npos);
  EXPECT_TRUE(cs.ctx().plot.calls.empty());
}

// An observer so far away that its distance or its arrival times leave
// single precision gets a message and no signature (no NaN times, no stop
// in the periodic fit); the program goes on at the top level.
struct FarObserver {
  const char *name;
  const char *position;
};
DRAVIK_PRINT_CASE_NAME(FarObserver)

class NoisFarObserver : public ::testing::TestWithParam<FarObserver> {};

TEST_P(NoisFarObserver, IsRefusedWithoutSignatureAndTheSessionGoesOn) {
  const ProgramRun run(noiseSession(std::string(GetParam().position) + "\n0.08\nATMO\n0\nQUIT\n"));
  EXPECT_EQ(run.status, 0);
  const auto lines = splitLines(run.output());
  EXPECT_EQ(
      countOf(lines, "Observer too far from the rotor: distance or arrival times not finite."), 1)
      << run.output();
  EXPECT_EQ(countOf(lines, "No acoustic signature calculated."), 1);
  EXPECT_EQ(titleAt(lines), lines.size());
  EXPECT_EQ(run.output().find("NaN"), std::string::npos);
  EXPECT_EQ(run.output().find("PSPLIN"), std::string::npos);
  EXPECT_EQ(run.output().find("Time out of spline range"), std::string::npos);
  EXPECT_NE(run.output().find("flight altitude (km)"), std::string::npos);
  EXPECT_EQ(lines.back(), "Stop - Program terminated.");
}

INSTANTIATE_TEST_SUITE_P(Positions, NoisFarObserver,
                         ::testing::Values(FarObserver{"AboveTheLimit", "0 0 3e38"},
                                           FarObserver{"SquareOverflows", "0 0 1e20"},
                                           FarObserver{"FarAhead", "-2e19 3e19 0"}),
                         [](const auto &info) { return std::string(info.param.name); });

// The section area is a part of the square on its chord: a ratio outside
// 0 to 1 is asked again and the kept ratio stays.
TEST(NoisCommand, AreaRatioOutsideZeroToOneIsAskedAgain) {
  const ProgramRun run(noiseSession("0 0 -5\n-1e38\n1e30\n1.01\n0.08\n\n\nQUIT\n"));
  EXPECT_EQ(run.status, 0);
  const auto lines = splitLines(run.output());
  EXPECT_EQ(countOf(lines, "Area ratio must lie between 0 and 1"), 3);
  EXPECT_EQ(occurrences(run.output(), "Enter blade airfoil  (cross-sectional area)/chord**2  r> "),
            4);
  EXPECT_EQ(run.h.ctx->kept.noiseAreaRatio, 0.08f);
  const size_t t = titleAt(lines);
  ASSERT_LT(t, lines.size());
  for (const auto &[n, level] : harmonicRows(lines, t))
    EXPECT_EQ(level.find("NaN"), std::string::npos) << n;
}

TEST(NoisCommand, AreaRatioAtItsLimitsIsTaken) {
  for (const char *a : {"0", "1"}) {
    const ProgramRun run(noiseSession(std::string("0 3 -5\n") + a + "\n\n\nQUIT\n"));
    EXPECT_FALSE(run.output().find("Area ratio must lie between 0 and 1") != std::string::npos)
        << a;
    EXPECT_LT(titleAt(splitLines(run.output())), splitLines(run.output()).size()) << a;
  }
}

TEST(NoisCommand, HarmonicsOfZeroAmplitudeSaySoInsteadOfALevel) {
  SolvedSession cs("0 0 -5\n0\n\n\n");
  for (int j = 1; j <= cs.s.geometry.stationCount; ++j) cs.s.solution.gam(j) = 0.0f;  // unloaded, no thickness
  NOISSIG(cs.ctx());
  const auto lines = cs.lines();
  const size_t t = titleAt(lines);
  ASSERT_LT(t + 3, lines.size());
  EXPECT_EQ(lines[t + 2], "  n      dB");
  for (int n = 1; n <= NOISE_HARMONICS; ++n)
    EXPECT_EQ(lines[t + 2 + static_cast<size_t>(n)], editI(n, 4).substr(1) + "   zero amplitude")
        << n;
  // The table's layout: an empty line follows the last row, as it follows
  // a table of levels.
  ASSERT_LT(t + 3 + NOISE_HARMONICS, lines.size());
  EXPECT_EQ(lines[t + 3 + NOISE_HARMONICS], "");
  EXPECT_EQ(cs.h.output().find("inf"), std::string::npos);
  EXPECT_EQ(cs.h.output().find("nan"), std::string::npos);
}

// An observer on the axis of the example propeller hears a steady pressure:
// the harmonics left are rounding, and every row says zero amplitude in the
// place of the level, the table laid out as one of levels.
TEST(NoisCommand, ObserverOnTheAxisHearsZeroAmplitudes) {
  const ProgramRun run(noiseSession("10 0 0\n0.08\n\n\nQUIT\n"));
  const ProgramRun plane(noiseSession("0 0 -10\n0.08\n\n\nQUIT\n"));
  const auto lines = splitLines(run.output());
  const size_t t = titleAt(lines);
  ASSERT_LT(t + 3 + NOISE_HARMONICS, lines.size());
  EXPECT_EQ(lines[t - 1], "");
  EXPECT_EQ(lines[t + 1], "");
  EXPECT_EQ(lines[t + 2], "  n      dB");
  for (int n = 1; n <= NOISE_HARMONICS; ++n)
    EXPECT_EQ(lines[t + 2 + static_cast<size_t>(n)], editI(n, 4).substr(1) + "   zero amplitude")
        << n;
  // The same place in the table of levels in the disc plane.
  const auto planeLines = splitLines(plane.output());
  const size_t tp = titleAt(planeLines);
  ASSERT_LT(tp + 3 + NOISE_HARMONICS, planeLines.size());
  EXPECT_EQ(lines[t + 3 + NOISE_HARMONICS], planeLines[tp + 3 + NOISE_HARMONICS]);
  EXPECT_EQ(lines[t + 3 + NOISE_HARMONICS], "");
  EXPECT_EQ(lines[t + 4 + NOISE_HARMONICS], planeLines[tp + 4 + NOISE_HARMONICS]);
}

TEST(NoisCommand, EachPageEndsOnlyAfterItsPause) {
  // Input ends at the first pause: the history page is finished but its
  // end-of-page call has not been made, and the spectrum page never began.
  const ProgramRun cut(noiseSession("0 0 -5\n0.08\n"), true);
  const auto &c1 = cut.h.ctx->plot.calls;
  EXPECT_EQ(countOf(c1, "PLDONE"), 1);
  EXPECT_EQ(countOf(c1, "PLMOVE 0 0 -999"), 0);
  EXPECT_EQ(c1.back(), "PLDONE");

  const ProgramRun full(noiseSession("0 0 -5\n0.08\n\n\nQUIT\n"), true);
  const auto &c2 = full.h.ctx->plot.calls;
  // Two pages, each begun, finished and ended; both carry the legend.
  std::vector<std::string> frame;
  for (const auto &call : c2) {
    const std::string word = testing::tokens(call)[0];
    if (word == "PLBEGIN" || word == "PLDONE" || word == "PLBREAK" || call == "PLMOVE 0 0 -999" ||
        call.find("\"observer x, y, z (m) = ") != std::string::npos)
      frame.push_back(word == "PLTEXT" ? "LEGEND" : word == "PLMOVE" ? "PAGE END" : word);
  }
  const std::vector<std::string> want = {"PLBEGIN", "LEGEND", "PLBREAK", "PLDONE", "PAGE END",
                                         "PLBEGIN", "LEGEND", "PLBREAK", "PLDONE", "PAGE END"};
  EXPECT_EQ(frame, want);
  // The observer position in the legend.
  EXPECT_EQ(countOf(c2, "PLTEXT 0 0.6462 0.014 \"observer x, y, z (m) = 0.00, 0.00, -5.00\" 0 40"),
            2);
}

TEST(NoisCommand, SpectrumBarsStandForThePositiveLevels) {
  const ProgramRun run(noiseSession("0 0 -5\n0.08\n\n\nQUIT\n"), true);
  const auto &calls = run.h.ctx->plot.calls;
  // Calls of the spectrum page after its frame (from the second PLBREAK).
  size_t second = 0;
  int breaks = 0;
  for (size_t i = 0; i < calls.size(); ++i)
    if (calls[i] == "PLBREAK" && ++breaks == 2) second = i;
  ASSERT_GT(second, 0u);
  const auto done =
      std::find(calls.begin() + static_cast<std::ptrdiff_t>(second), calls.end(), "PLDONE");
  const std::vector<std::string> bars(calls.begin() + static_cast<std::ptrdiff_t>(second) + 1,
                                      done);
  const auto m = testing::moves(bars);
  // Each bar: a move to its foot and three drawn sides.
  const auto lines = splitLines(run.output());
  const auto rows = harmonicRows(lines, titleAt(lines));
  int positive = 0;
  for (const auto &row : rows) positive += std::stof(row.second) > 0.0f ? 1 : 0;
  ASSERT_GT(positive, 0);
  ASSERT_EQ(m.size(), static_cast<size_t>(4 * positive));
  const float h = run.ctx().plotSettings.plotHeightRatio;
  int k = 0;
  for (const auto &row : rows) {
    const float level = std::stof(row.second);
    if (!(level > 0.0f)) continue;
    EXPECT_EQ(m[static_cast<size_t>(4 * k)].code, 3);
    EXPECT_NEAR(m[static_cast<size_t>(4 * k + 1)].y, level / 120.0f * h, 1e-4f)
        << "harmonic " << row.first;
    ++k;
  }
}

}  // namespace
}  // namespace dravik
