// Restart file: SAVE and LOAD of a rotor with its operating point. A rotor
// saved and loaded again must be the same rotor, bit for bit, and give the
// same operating point and report; malformed files leave a clear message.
#include "io/restart.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "io/io_support.h"
#include "menus/files/save_load.h"
#include "model/oper/driver.h"
#include "numeric/spline.h"
#include "support/rotor_fixture.h"

namespace dravik {
namespace {

using testing::bitsOf;
using testing::CommandSession;
using testing::examplePath;
using testing::exampleText;
using testing::lastReport;
using testing::ProgramRun;
using testing::ScratchDir;
using testing::splitLines;

// ---- Real numbers written so that they read back exactly ----

struct TokenCase {
  // The single-precision value to write.
  float value;
  const char *token;  // nine significant digits of the value's exact decimal expansion
};
// Shows a failing case by its token, since a bare float does not name the case.
[[maybe_unused]] inline void PrintTo(const TokenCase &c, std::ostream *os) { *os << c.token; }

class ExactRealToken : public ::testing::TestWithParam<TokenCase> {};

// exactReal must give the token exactly, and parseReal must turn the token back into the same bit
// pattern. back starts at 12345, so a parse that leaves it untouched also fails.
TEST_P(ExactRealToken, HasNineDigitsAndReadsBackBitForBit) {
  const TokenCase &c = GetParam();
  EXPECT_EQ(exactReal(c.value), c.token);
  float back = 12345.0f;
  ASSERT_TRUE(parseReal(c.token, back));
  // Comparing bits keeps -0.0 apart from 0.0, which compare equal as floats.
  EXPECT_EQ(bitsOf(back), bitsOf(c.value));
}

// Expected digits: the single-precision values printed with nine significant
// digits by an independent formatter (printf "%.8e" of the exact value).
INSTANTIATE_TEST_SUITE_P(
    Values, ExactRealToken,
    ::testing::Values(TokenCase{1.226f, "1.22599995"}, TokenCase{0.9f, "0.899999976"},
                      TokenCase{50.0f, "50.0000000"}, TokenCase{-0.5f, "-0.500000000"},
                      TokenCase{1.78e-5f, "0.177999991E-04"}, TokenCase{200000.0f, "200000.000"},
                      TokenCase{0.1f, "0.100000001"}, TokenCase{0.099999994f, "0.999999940E-01"},
                      TokenCase{12345678.0f, "12345678.0"},
                      TokenCase{123456789.0f, "0.123456792E+09"},
                      TokenCase{1.0e8f, "0.100000000E+09"}, TokenCase{3.0e38f, "0.300000001E+39"},
                      TokenCase{1.0e-40f, "0.999994610E-40"}, TokenCase{0.0f, "0.0"},
                      TokenCase{-0.0f, "-0.0"}));

TEST(ExactReal, TokensOverTheWholeRangeReadBackBitForBit) {
  // Bit patterns spread over every exponent, both signs, subnormals included.
  int checked = 0;
  // Patterns run from 1 up to just below 0x7f800000, the pattern of positive infinity, so zero,
  // infinity and NaN are left out. The step 0x10003 is far below one exponent step of 0x800000, so
  // every exponent, subnormals included, gets about 128 samples with varied low mantissa bits,
  // 32639 patterns in all.
  for (uint64_t b = 1; b < 0x7f800000u; b += 0x10003u) {
    // Each pattern is tried again with the sign bit set, for 65278 values in all.
    for (const uint32_t sign : {0u, 0x80000000u}) {
      const float v = std::bit_cast<float>(static_cast<uint32_t>(b) | sign);
      const std::string tok = exactReal(v);
      float back = 0.0f;
      ASSERT_TRUE(parseReal(tok, back)) << tok;
      ASSERT_EQ(bitsOf(back), bitsOf(v)) << tok;
      // Nine significant digits, no more: a list-directed number, not a dump.
      int digits = 0;
      bool leading = true;
      // Counting stops at E, so exponent digits are left out. The sign and point are skipped, and
      // zeros count only after the first nonzero digit: "50.0000000" and "0.177999991E-04" both
      // count 9.
      for (char ch : tok) {
        if (ch == 'E') break;
        if (ch < '0' || ch > '9') continue;
        if (leading && ch == '0') continue;
        leading = false;
        ++digits;
      }
      ASSERT_EQ(digits, 9) << tok;
      ++checked;
    }
  }
  // A floor on the count keeps the check from passing with an emptied loop.
  EXPECT_GT(checked, 60000);
}

// ---- Round trip through the file ----

std::string propellerScript() { return exampleText("propeller.arbi"); }

// Every field the restart file carries, compared bit for bit.
void expectCarriedFieldsIdentical(const RotorState &a, const RotorState &b) {
  // Compares bit patterns, not float equality, so a value that comes back one last bit off still
  // fails.
  EXPECT_EQ(a.report.caseName.view(), b.report.caseName.view());
  EXPECT_EQ(a.geometry.stationCount, b.geometry.stationCount);
  EXPECT_EQ(a.geometry.bladeCount, b.geometry.bladeCount);
  // Gives each pair a name, so a failure says which field differs.
  const struct {
    const char *name;
    float x, y;
  } scalars[] = {
      {"density", a.fluid.density, b.fluid.density},
      {"speedOfSound", a.fluid.speedOfSound, b.fluid.speedOfSound},
      {"viscosity", a.fluid.viscosity, b.fluid.viscosity},
      {"tipRadius", a.geometry.tipRadius, b.geometry.tipRadius},
      {"flightSpeed", a.op.flightSpeed, b.op.flightSpeed},
      {"advanceRatio", a.op.advanceRatio, b.op.advanceRatio},
      {"hubRadiusRatio", a.geometry.hubRadiusRatio, b.geometry.hubRadiusRatio},
      {"wakeBodyRadius", a.external.wakeBodyRadius, b.external.wakeBodyRadius},
      {"alphaZeroLift", a.section.alphaZeroLift, b.section.alphaZeroLift},
      {"liftSlope", a.section.liftSlope, b.section.liftSlope},
      {"clMax", a.section.clMax, b.section.clMax},
      {"clMin", a.section.clMin, b.section.clMin},
      {"cdMin", a.section.cdMin, b.section.cdMin},
      {"clAtCdMin", a.section.clAtCdMin, b.section.clAtCdMin},
      {"dCdDCl2", a.section.dCdDCl2, b.section.dCdDCl2},
      {"reynoldsRef", a.section.reynoldsRef, b.section.reynoldsRef},
      {"reynoldsExp", a.section.reynoldsExp, b.section.reynoldsExp},
      {"ductVelRatio", a.op.ductVelRatio, b.op.ductVelRatio},
  };
  for (const auto &f : scalars) EXPECT_EQ(bitsOf(f.x), bitsOf(f.y)) << f.name;
  EXPECT_EQ(a.op.ductOn, b.op.ductOn);
  // Runs over the stations of a; the station counts are compared above.
  for (int i = 1; i <= a.geometry.stationCount; ++i) {
    EXPECT_EQ(bitsOf(a.geometry.stationRadius(i)), bitsOf(b.geometry.stationRadius(i))) << i;
    EXPECT_EQ(bitsOf(a.geometry.chord(i)), bitsOf(b.geometry.chord(i))) << i;
    EXPECT_EQ(bitsOf(a.geometry.bladeAngleRef(i)), bitsOf(b.geometry.bladeAngleRef(i))) << i;
    EXPECT_EQ(bitsOf(a.geometry.bladeAngle(i)), bitsOf(b.geometry.bladeAngle(i))) << i;
    EXPECT_EQ(bitsOf(a.external.nacelleAxialVel(i)), bitsOf(b.external.nacelleAxialVel(i))) << i;
  }
  // The profile counts are compared first, since the loop below runs over the points of a.
  EXPECT_EQ(a.external.slipProfileCount, b.external.slipProfileCount);
  for (int k = 1; k <= a.external.slipProfileCount; ++k) {
    EXPECT_EQ(bitsOf(a.external.slipRadius(k)), bitsOf(b.external.slipRadius(k))) << k;
    EXPECT_EQ(bitsOf(a.external.slipAxialVel(k)), bitsOf(b.external.slipAxialVel(k))) << k;
    EXPECT_EQ(bitsOf(a.external.slipTanVel(k)), bitsOf(b.external.slipTanVel(k))) << k;
    // The spline through the loaded profile is the one SLIPVEL used before.
    EXPECT_EQ(bitsOf(a.external.slipAxialSlope(k)), bitsOf(b.external.slipAxialSlope(k))) << k;
    EXPECT_EQ(bitsOf(a.external.slipTanSlope(k)), bitsOf(b.external.slipTanSlope(k))) << k;
  }
}

// Each case builds a rotor with setup and oper, saves it in one program and loads it in a second
// program.
struct RoundTripCase {
  const char *label;
  std::string setup;       // top-level commands after ARBI
  std::string oper;        // OPER commands before the operating point
  std::string loadPrefix;  // commands of the second program before LOAD
  // The line LOAD prints for the wake option.
  const char *wakeMessage;
  // The line printed right after the wake line, for the tip or duct option.
  const char *tipMessage;
};

void PrintTo(const RoundTripCase &c, std::ostream *os) { *os << c.label; }

class RestartRoundTrip : public ::testing::TestWithParam<RoundTripCase> {};

// Exactly 32 characters, so the name fills the 32-column field with no blank padding.
constexpr const char *kFullName = "Round trip keeps all 32 columns!";

TEST_P(RestartRoundTrip, ReloadsTheSameRotorOperatingPointAndReport) {
  const RoundTripCase &c = GetParam();
  ScratchDir dir;
  dir.writeFile("nacelle.dat", exampleText("nacelle.dat"));
  dir.writeFile("slip.dat", exampleText("slipstream.dat"));
  dir.writeFile("thin.polar", exampleText("thin_tip.polar"));

  // The first program solves at advance ratio 0.2 under the full name, leaves OPER with the blank
  // line, saves and quits. The second program only loads that file and saves it again.
  ProgramRun saved(propellerScript() + c.setup + "OPER\n" + c.oper + "NAME\n" + kFullName +
                   "\nADVA\n0.2\n\nSAVE\nrotor.rst\nQUIT\n");
  ASSERT_EQ(saved.status, 0);
  ASSERT_TRUE(saved.s().op.converged);
  // Kept to compare with the report the loaded rotor prints.
  const std::vector<std::string> savedReport = lastReport(saved.output());
  ASSERT_FALSE(savedReport.empty());

  ProgramRun loaded(c.loadPrefix + "LOAD\nrotor.rst\nSAVE\nagain.rst\nQUIT\n");
  ASSERT_EQ(loaded.status, 0);
  const RotorState &a = saved.s();
  const RotorState &b = loaded.s();
  EXPECT_TRUE(b.op.converged);
  EXPECT_EQ(b.report.caseName.view(), kFullName);
  expectCarriedFieldsIdentical(a, b);
  // The sections along the span, each with its radius, parameters and table.
  ASSERT_EQ(b.section.span.count, a.section.span.count);
  // edited holds the index of the section edited last; the loop below compares that section's
  // parameters only through its radius, polar and table.
  EXPECT_EQ(b.section.span.edited, a.section.span.edited);
  for (int k = 1; k <= a.section.span.count; ++k) {
    const SpanSection &x = a.section.span.list(k), &y = b.section.span.list(k);
    EXPECT_EQ(bitsOf(y.radius), bitsOf(x.radius)) << "section " << k;
    EXPECT_EQ(y.polar, x.polar) << "section " << k;
    if (k != a.section.span.edited) {
      EXPECT_EQ(bitsOf(y.params.clMax), bitsOf(x.params.clMax)) << "section " << k;
      EXPECT_EQ(bitsOf(y.params.alphaZeroLift), bitsOf(x.params.alphaZeroLift)) << "section " << k;
      EXPECT_EQ(bitsOf(y.params.cmConst), bitsOf(x.params.cmConst)) << "section " << k;
    }
    // Each table row is compared by angle and drag, bit for bit.
    ASSERT_EQ(y.table.rows, x.table.rows) << "section " << k;
    for (int r = 1; r <= x.table.rows; ++r) {
      EXPECT_EQ(bitsOf(y.table.alphaDeg(r)), bitsOf(x.table.alphaDeg(r)));
      EXPECT_EQ(bitsOf(y.table.cd(r)), bitsOf(x.table.cd(r)));
    }
  }
  // The cmConst of the whole rotor, besides those of the sections.
  EXPECT_EQ(bitsOf(b.section.cmConst), bitsOf(a.section.cmConst));

  // The wake flag: a wake that deformed is loaded as a self-deforming wake.
  const bool deformed = std::fabs(a.op.wakeAdvanceRatio - a.op.advanceRatio * a.op.ductVelRatio) >= 5.0e-5f;
  EXPECT_EQ(b.op.freeWake, deformed);
  const auto out = splitLines(loaded.output());
  int wakeLine = -1;
  // The search stops two lines before the end, so both lines that must follow the wake message
  // exist.
  for (size_t k = 0; k + 2 < out.size() && wakeLine < 0; ++k)
    if (out[k] == c.wakeMessage) wakeLine = static_cast<int>(k);
  ASSERT_GE(wakeLine, 0) << c.wakeMessage;
  EXPECT_EQ(out[static_cast<size_t>(wakeLine) + 1], c.tipMessage);
  EXPECT_EQ(out[static_cast<size_t>(wakeLine) + 2], "");

  // The operating point is solved again from the same data: it agrees with
  // the saved one to the solver's tolerance, and the report is the same.
  EXPECT_NEAR(b.coef.thrustCoef, a.coef.thrustCoef, 2e-6f * std::fabs(a.coef.thrustCoef) + 1e-7f);
  EXPECT_NEAR(b.coef.powerCoef, a.coef.powerCoef, 2e-6f * std::fabs(a.coef.powerCoef) + 1e-7f);
  EXPECT_NEAR(b.op.wakeAdvanceRatio, a.op.wakeAdvanceRatio, 1e-6f);
  for (int i = 1; i <= a.geometry.stationCount; ++i) EXPECT_NEAR(b.solution.gam(i), a.solution.gam(i), 1e-6f) << i;
  // The reports are compared line for line, from the opening rule to the closing rule.
  EXPECT_EQ(lastReport(loaded.output()), savedReport);

  // A second SAVE of the loaded rotor writes the same file, name included.
  EXPECT_EQ(dir.readFile("again.rst"), dir.readFile("rotor.rst"));
}

// The cases cover the default free tip, a duct with a nacelle body and rigid wake, an external
// slipstream with FORM given in OPER, three sections with the root edited last, and a polar tip
// section after a slipstream profile. The third case also gives OPER and FORM in the second
// program before LOAD.
INSTANTIATE_TEST_SUITE_P(
    Rotors, RestartRoundTrip,
    ::testing::Values(
        RoundTripCase{"FreeTipSelfDeformingWake", "", "", "", "Self-deforming wake option set",
                      "Free-tip option set"},
        RoundTripCase{"DuctNacelleBodyRigidWake", "DUCT\n0.9\nNACE\nnacelle.dat\nWAKR\n0.2\n",
                      "WAKE\n", "", "Rigid wake option set", "Duct option set"},
        RoundTripCase{"ExternalSlipstreamGradedMomentum", "VLOA\nslip.dat\n1\n-1\n", "FORM\n",
                      "OPER\nFORM\n\n", "Self-deforming wake option set", "Free-tip option set"},
        // A thick root section and a thinner tip section, the
        // root edited last.
        RoundTripCase{"ThreeSections",
                      "AERO\nADDS\n0.25\n0.6\nLIFT\n-1\n6.0\n1.3\n-0.5\n-0.07\n"
                      "ADDS\n0.95\nLIFT\n-0.5\n6.2\n1.1\n-0.4\n-0.04\n"
                      "EDIT\n1\nLIFT\n-3\n5.6\n1.6\n-0.7\n-0.12\n\n",
                      "", "", "Self-deforming wake option set", "Free-tip option set"},
        // A polar tip section, with the block after a slipstream profile.
        RoundTripCase{"PolarTipAfterSlipstream",
                      "VLOA\nslip.dat\n1\n-1\nAERO\nADDS\n0.3\n0.9\nPOLR\n"
                      "thin.polar\n500000\n\n",
                      "", "", "Self-deforming wake option set", "Free-tip option set"}),
    [](const auto &info) { return std::string(info.param.label); });

// The written file has, in order: the name; the station and blade counts; the fluid; tip radius
// with flight speed and advance ratio; hub and body radii; section lines; the logicals; one line
// per station; the duct ratio; and one line per profile point.
TEST(RestartFile, LayoutFollowsTheRecordOrder) {
  ScratchDir dir;
  dir.writeFile("slip.dat", exampleText("slipstream.dat"));
  ProgramRun run(propellerScript() +
                 "VLOA\nslip.dat\n1\n1\nOPER\nNAME\nLayout\nADVA\n0.2\n\nSAVE\nr.rst\n");
  ASSERT_TRUE(run.s().op.converged);
  EXPECT_NE(run.output().find("External slipstream included in save file"), std::string::npos);
  const auto ls = splitLines(dir.readFile("r.rst"));
  const RotorState &s = run.s();
  const int ii = s.geometry.stationCount;
  // Nine head lines, one line per station, one for the duct ratio and one per profile point.
  ASSERT_EQ(static_cast<int>(ls.size()), 10 + ii + s.external.slipProfileCount);
  // One blank, then "Layout" padded to 32 columns with 26 blanks.
  EXPECT_EQ(ls[0], " Layout" + std::string(26, ' '));
  // 30 stations, 2 blades.
  EXPECT_EQ(ls[1], " 30 2");
  EXPECT_EQ(ls[2], " 1.22599995 340.000000 0.177999991E-04");
  EXPECT_EQ(ls[3], " 0.899999976 50.0000000 0.200000003");
  // Zero-lift angle, lift slope, clMax and clMin. A zero is written as 0.0, not with nine digits.
  EXPECT_EQ(ls[5], " 0.0 6.28000021 1.50000000 -0.500000000");
  // The wake flag first, then the duct flag.
  EXPECT_EQ(ls[8], " T F");
  // Station lines: radius, chord, blade angle (rad), nacelle velocity.
  EXPECT_EQ(ls[9], " " + exactRecord({s.geometry.stationRadius(1), s.geometry.chord(1), s.geometry.bladeAngleRef(1), 0.0f}));
  // The duct ratio line follows the last station line; here it is 1, without a duct.
  EXPECT_EQ(ls[static_cast<size_t>(9 + ii)], " 1.00000000");
  // The first profile point comes right after the duct ratio.
  EXPECT_EQ(ls[static_cast<size_t>(10 + ii)],
            " " + exactRecord({s.external.slipRadius(1), s.external.slipAxialVel(1), s.external.slipTanVel(1)}));
}

// A rotor whose extra sections were deleted again saves the file of the
// one-section rotor, byte for byte: the section block is written only for
// several sections or a polar.
TEST(RestartFile, SectionBlockOnlyForSeveralSectionsOrAPolar) {
  ScratchDir dir;
  // Solves at advance ratio 0.2 before each SAVE: once with one section, once after ADDS, and once
  // after DELS removes section 2 again.
  ProgramRun run(propellerScript() +
                 "OPER\nADVA\n0.2\n\nSAVE\none.rst\nAERO\nADDS\n0.2\n0.9\n\nOPER\nADVA\n0.2\n\n"
                 "SAVE\ntwo.rst\nAERO\nDELS\n2\n\nOPER\nADVA\n0.2\n\nSAVE\nagain.rst\n");
  ASSERT_TRUE(run.s().op.converged);
  const std::string one = dir.readFile("one.rst");
  EXPECT_EQ(dir.readFile("again.rst"), one);
  // The one-section file holds no SECTIONS block at all.
  EXPECT_EQ(one.find("SECTIONS"), std::string::npos);
  const auto two = splitLines(dir.readFile("two.rst"));
  const auto first = splitLines(one);
  // The records of the one-section file, then the block.
  ASSERT_GT(two.size(), first.size());
  // The block is only appended: every line of the one-section file comes first, unchanged.
  for (size_t k = 0; k < first.size(); ++k) EXPECT_EQ(two[k], first[k]) << "line " << k;
  EXPECT_EQ(two[first.size()], " SECTIONS 2 2 T");
  EXPECT_EQ(two[first.size() + 1], " SECTION 1 0.200000003 F");
  EXPECT_EQ(two.back(), " END SECTIONS");
}

// A block that cannot be read (a polar table whose angles fall) refuses the
// whole file, and the rotor stays as it was.
TEST(RestartFile, UnreadableSectionBlockLeavesTheRotorAsItWas) {
  ScratchDir dir;
  dir.writeFile("thin.polar", exampleText("thin_tip.polar"));
  ProgramRun saved(propellerScript() +
                   "AERO\nADDS\n0.3\n0.9\nPOLR\nthin.polar\n500000\n\nOPER\nADVA\n0.2\n\n"
                   "SAVE\npolar.rst\n");
  ASSERT_TRUE(saved.s().op.converged);
  auto lines = splitLines(dir.readFile("polar.rst"));
  // Swap the angles of the first two table rows.
  size_t row = 0;
  while (row < lines.size() && lines[row].rfind(" POLAR", 0) != 0) ++row;
  ASSERT_LT(row + 2, lines.size());
  std::swap(lines[row + 1], lines[row + 2]);
  std::string text;
  for (const auto &l : lines) text += l + "\n";
  dir.writeFile("bad.rst", text);

  // The second program solves at 0.3 before loading, so a refused load must leave that operating
  // point in place and converged.
  ProgramRun loaded(propellerScript() + "OPER\nADVA\n0.3\n\nLOAD\nbad.rst\n");
  EXPECT_NE(loaded.output().find("Section block: polar table of section 2 not usable"),
            std::string::npos);
  EXPECT_NE(loaded.output().find("has incompatible format"), std::string::npos);
  // The polar section never becomes part of the rotor.
  EXPECT_EQ(loaded.s().section.span.count, 1);
  EXPECT_TRUE(loaded.s().op.converged);
  EXPECT_EQ(loaded.s().op.advanceRatio, 0.3f);
}

TEST(RestartFile, LoadPresetsTheDesignParameters) {
  ScratchDir dir;
  dir.writeFile("propeller.rst", exampleText("propeller.rst"));
  ProgramRun run("LOAD\npropeller.rst\n");
  const RotorState &s = run.s();
  ASSERT_TRUE(s.op.converged);
  EXPECT_EQ(s.design.desTipRadius, s.geometry.tipRadius);
  EXPECT_EQ(s.design.desSpeed, s.op.flightSpeed);
  EXPECT_EQ(s.design.desAdvanceOrRpm.value, s.op.advanceRatio);
  EXPECT_FALSE(s.design.desAdvanceOrRpm.isRpm());
  EXPECT_NEAR(s.design.desHubRadius, 0.13f, 1e-6f);
  EXPECT_NEAR(s.design.desWakeBodyRadius, 0.13f, 1e-6f);
  // q = rho V^2 R^2 in double. Thrust is Ct times q and power Cp times q times V, so the loaded
  // operating point becomes the design target, with power prescribed.
  const double q = double(s.fluid.density) * s.op.flightSpeed * s.op.flightSpeed * s.geometry.tipRadius * s.geometry.tipRadius;
  EXPECT_NEAR(s.design.desThrust, s.coef.thrustCoef * q, 1e-5 * std::fabs(s.coef.thrustCoef * q));
  EXPECT_NEAR(s.design.desPower, s.coef.powerCoef * q * s.op.flightSpeed,
              1e-5 * std::fabs(s.coef.powerCoef * q * s.op.flightSpeed));
  EXPECT_FALSE(s.design.thrustPrescribed);
  EXPECT_TRUE(s.design.powerPrescribed);
  // Lift coefficients weighted towards the tip and towards the hub.
  double tn = 0, td = 0, hn = 0, hd = 0, lo = 1e9, hi = -1e9;
  for (int i = 1; i <= s.geometry.stationCount; ++i) {
    const double x = s.geometry.stationRadius(i);
    const double dx = s.geometry.stationWidth(i);
    // Both weights use the power ten. (hubRadiusRatio - x)^10 equals (x - hubRadiusRatio)^10 and
    // grows toward the tip, while (1 - x)^10 grows toward the hub; each is scaled by the station
    // width.
    const double wt = dx * std::pow(s.geometry.hubRadiusRatio - x, 10);
    const double wh = dx * std::pow(1.0 - x, 10);
    tn += s.solution.sectionCl(i) * wt;
    td += wt;
    hn += s.solution.sectionCl(i) * wh;
    hd += wh;
    lo = std::min(lo, double(s.solution.sectionCl(i)));
    hi = std::max(hi, double(s.solution.sectionCl(i)));
  }
  // The design lift coefficients are these weighted means, to within 1e-5.
  EXPECT_NEAR(s.design.desTipCl, tn / td, 1e-5);
  EXPECT_NEAR(s.design.desHubCl, hn / hd, 1e-5);
  // Each mean must lie above the smallest station Cl and below the largest.
  EXPECT_GT(s.design.desTipCl, lo);
  EXPECT_LT(s.design.desHubCl, hi);
  // The example blade is loaded more at the hub than at the tip.
  EXPECT_GT(s.design.desHubCl, s.design.desTipCl);
}

TEST(RestartFile, ExampleFileHoldsTheExamplePropellerAndItsOperatingPoint) {
  ScratchDir dir;
  dir.writeFile("propeller.rst", exampleText("propeller.rst"));
  // The example restart file must match, field for field and report for report, what the example
  // script solves at advance ratio 0.2 under the name "Example propeller".
  ProgramRun solved(propellerScript() + "OPER\nNAME\nExample propeller\nADVA\n0.2\n\n");
  ProgramRun loaded("LOAD\npropeller.rst\n");
  ASSERT_TRUE(loaded.s().op.converged);
  expectCarriedFieldsIdentical(solved.s(), loaded.s());
  EXPECT_EQ(lastReport(loaded.output()), lastReport(solved.output()));
}

// The restart file holds the fluid's properties and no altitude: the fluid
// of a loaded rotor counts as given directly, whatever altitude the program
// had before, and ADDC asks for the altitude of its case.
TEST(Load, FluidOfALoadedRotorCountsAsGivenDirectly) {
  ScratchDir dir;
  dir.writeFile("propeller.rst", exampleText("propeller.rst"));
  const ProgramRun plain("LOAD\npropeller.rst\n");
  EXPECT_FALSE(plain.s().fluid.altitudeKnown);
  // ATMO 3 sets an altitude first; the loaded fluid still replaces it bit for bit. ADDC then
  // prompts once for the case altitude, here 1.5.
  const ProgramRun afterAtmo("ATMO\n3\nLOAD\npropeller.rst\nOPER\nADDC\n1.5\n\n");
  EXPECT_EQ(bitsOf(afterAtmo.s().fluid.density), bitsOf(plain.s().fluid.density));
  EXPECT_EQ(bitsOf(afterAtmo.s().fluid.speedOfSound), bitsOf(plain.s().fluid.speedOfSound));
  EXPECT_EQ(bitsOf(afterAtmo.s().fluid.viscosity), bitsOf(plain.s().fluid.viscosity));
  int asked = 0;
  for (const std::string &l : splitLines(afterAtmo.output()))
    asked += l == "Enter altitude (km) for this case  r> ";
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(afterAtmo.s().cases.caseCount, 1);
  EXPECT_EQ(afterAtmo.s().cases.caseAltitude(1), 1.5f);
  EXPECT_TRUE(afterAtmo.s().fluid.altitudeKnown);
}

// ---- Case name ----

class CaseNameRoundTrip : public ::testing::TestWithParam<std::string> {};

TEST_P(CaseNameRoundTrip, SurvivesSaveAndLoadUnchanged) {
  // The session input holds the file name that SAVEROT asks for.
  CommandSession saving("n.rst\n");
  testing::loadTestRotor(saving.ctx());
  saving.s.report.caseName.assign(GetParam());
  markSolved(saving.s);  // taken as the solution of its inputs
  SAVEROT(saving.ctx());
  const std::string file = saving.dir.readFile("n.rst");
  // One blank, then the 32 characters of the name.
  FText<32> padded;
  padded.assign(GetParam());
  // For example, "Example propeller" (17 characters) is followed by 15 blanks, and the empty name
  // becomes 32 blanks.
  EXPECT_EQ(splitLines(file)[0], " " + std::string(padded.view()));

  CommandSession loading("n.rst\n");
  loading.dir.writeFile("n.rst", file);
  // A different previous name shows that LOAD replaces it.
  loading.s.report.caseName.assign("previous name");
  LOADROT(loading.ctx());
  EXPECT_EQ(loading.s.report.caseName.view(), padded.view());
}

// An ordinary name, one of exactly 32 characters, one whose leading blank is part of the name, and
// an empty name.
INSTANTIATE_TEST_SUITE_P(Names, CaseNameRoundTrip,
                         ::testing::Values("Example propeller", kFullName, " leading blank", ""));

TEST(CaseName, HandWrittenNameWithoutLeadingBlankStartsInColumnOne) {
  CommandSession load("hand.rst\n");
  std::string text = exampleText("propeller.rst");
  // The substring from the first newline keeps that newline and the rest of the file, so only the
  // first line changes.
  text = "My propeller" + text.substr(text.find('\n'));
  load.dir.writeFile("hand.rst", text);
  LOADROT(load.ctx());
  // trimmed drops the padding, so the name starts at its first letter with no blank before it.
  EXPECT_EQ(load.s.report.caseName.trimmed(), "My propeller");
}

// ---- Wake flag ----

struct WakeFlagCase {
  // Written as the second logical.
  bool duct;
  // The duct velocity ratio Ud.
  float ductRatio;
  float offset;  // saved wake advance ratio minus lambda * Ud
  const char *line;
};
[[maybe_unused]] inline void PrintTo(const WakeFlagCase &c, std::ostream *os) { *os << c.line; }

class WakeFlag : public ::testing::TestWithParam<WakeFlagCase> {};

TEST_P(WakeFlag, TellsWhetherTheSavedWakeDeformed) {
  const WakeFlagCase &c = GetParam();
  CommandSession save("w.rst\n");
  testing::loadTestRotor(save.ctx());
  RotorState &s = save.s;
  s.op.freeWake = true;  // the switch itself is not what is written
  s.op.ductOn = c.duct;
  s.op.ductVelRatio = c.ductRatio;
  // For example, the last case gives the advance ratio times 0.5, plus 0.01.
  s.op.wakeAdvanceRatio = s.op.advanceRatio * s.op.ductVelRatio + c.offset;
  markSolved(s);  // taken as the solution of its inputs
  SAVEROT(save.ctx());
  // The ninth line of the file holds the two logicals.
  EXPECT_EQ(splitLines(save.dir.readFile("w.rst"))[8], c.line);
}

// The threshold lies between 3e-5 and 8e-5 on either side. With the duct on, the ratio 0.5 enters
// lambda times Ud, and the second logical follows ductOn.
INSTANTIATE_TEST_SUITE_P(Offsets, WakeFlag,
                         ::testing::Values(WakeFlagCase{false, 1.0f, 0.0f, " F F"},
                                           WakeFlagCase{false, 1.0f, 3.0e-5f, " F F"},
                                           WakeFlagCase{false, 1.0f, -3.0e-5f, " F F"},
                                           WakeFlagCase{false, 1.0f, 8.0e-5f, " T F"},
                                           WakeFlagCase{false, 1.0f, -8.0e-5f, " T F"},
                                           WakeFlagCase{true, 0.5f, 0.0f, " F T"},
                                           WakeFlagCase{true, 0.5f, 0.01f, " T T"}));

// ---- SAVE: profile lines, refusals and failures ----

struct ProfileSaveCase {
  // Points stored in the rotor.
  int points;
  // Profile lines expected in the file.
  int profileLines;
  // Whether SAVE says the slipstream is included.
  bool message;
};
[[maybe_unused]] inline void PrintTo(const ProfileSaveCase &c, std::ostream *os) {
  *os << c.points << " points";
}

class SaveProfile : public ::testing::TestWithParam<ProfileSaveCase> {};

TEST_P(SaveProfile, WritesAProfileOfTwoOrMorePointsOnly) {
  const ProfileSaveCase &c = GetParam();
  CommandSession save("p.rst\n");
  testing::loadTestRotor(save.ctx());
  RotorState &s = save.s;
  s.external.slipProfileCount = c.points;
  // Every SLIPX slot is filled whatever the count, so only the count decides what is written.
  for (int k = 1; k <= SLIPX; ++k) {
    s.external.slipRadius(k) = 0.1f * static_cast<float>(k);
    s.external.slipAxialVel(k) = 1.5f;
    s.external.slipTanVel(k) = -0.25f;
  }
  markSolved(s);  // taken as the solution of its inputs
  SAVEROT(save.ctx());
  const auto ls = splitLines(save.dir.readFile("p.rst"));
  // Ten plus one line per station, as in the layout, plus the profile lines.
  EXPECT_EQ(static_cast<int>(ls.size()), 10 + s.geometry.stationCount + c.profileLines);
  if (c.profileLines > 0) {
    // The last line is the last stored point, with radius 0.1 times the count, 0.2 for two points.
    EXPECT_EQ(ls.back(), " " + exactRecord({s.external.slipRadius(c.points), 1.5f, -0.25f}));
  }
  EXPECT_EQ(save.has("External slipstream included in save file"), c.message);
}

// A single point counts as no profile: no line is written and no message appears.
INSTANTIATE_TEST_SUITE_P(Counts, SaveProfile,
                         ::testing::Values(ProfileSaveCase{0, 0, false},
                                           ProfileSaveCase{1, 0, false},
                                           ProfileSaveCase{2, 2, true},
                                           ProfileSaveCase{40, 40, true}));

TEST(Save, WithoutConvergedSolutionSaysSoAndWritesNothing) {
  CommandSession save("never.rst\n");
  testing::loadTestRotor(save.ctx());
  // Without a converged solution, SAVE prints exactly this message and the scratch directory stays
  // empty.
  save.s.op.converged = false;
  SAVEROT(save.ctx());
  EXPECT_EQ(save.h.output(), "\n*** Converged operating solution does not exist ***\n");
  EXPECT_TRUE(std::filesystem::is_empty(save.dir.path()));
}

TEST(Save, FileThatCannotBeCreatedIsNamedAndNothingIsSaved) {
  // "nodir" does not exist in the scratch directory, so the file cannot be created.
  CommandSession save("nodir/r.rst\n");
  testing::loadTestRotor(save.ctx());
  markSolved(save.s);  // taken as the solution of its inputs
  SAVEROT(save.ctx());
  // Two blanks follow "File" in the message.
  EXPECT_TRUE(save.has("File  nodir/r.rst could not be created"));
  EXPECT_TRUE(save.has("Rotor not saved"));
  EXPECT_TRUE(std::filesystem::is_empty(save.dir.path()));
}

TEST(Save, WriteFailureIsReported) {
  // Skipped on systems without /dev/full.
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full here";
  CommandSession save("/dev/full\n");
  testing::loadTestRotor(save.ctx());
  markSolved(save.s);  // taken as the solution of its inputs
  SAVEROT(save.ctx());
  EXPECT_TRUE(save.has("File  /dev/full could not be written completely"));
  EXPECT_TRUE(save.has("Restart file is incomplete"));
}

TEST(Save, BlankNameIsAskedForOnUnitThree) {
  // The blank first line leaves the name empty, so SAVEROT prompts "UNIT 3? " and takes r.rst from
  // the next line.
  CommandSession save("\nr.rst\n");
  testing::loadTestRotor(save.ctx());
  markSolved(save.s);  // taken as the solution of its inputs
  SAVEROT(save.ctx());
  EXPECT_NE(save.h.output().find("UNIT 3? "), std::string::npos);
  EXPECT_TRUE(save.dir.exists("r.rst"));
}

TEST(Save, ProgramCarriesOnAfterARefusedSave) {
  ScratchDir dir;
  // The first SAVE comes before any solution and the second names a missing directory; the program
  // still writes ok.rst and ends with status 0.
  ProgramRun run(propellerScript() + "SAVE\nOPER\nADVA\n0.2\n\nSAVE\nnodir/x.rst\nSAVE\nok.rst\n");
  EXPECT_EQ(run.status, 0);
  EXPECT_NE(run.output().find("*** Converged operating solution does not exist ***"),
            std::string::npos);
  EXPECT_TRUE(dir.exists("ok.rst"));
}

// ---- LOAD: missing and malformed files ----

// The example restart file with line `n` (1-based) replaced.
std::string exampleWithLine(int n, const std::string &line) {
  // Line n must exist; in the result every line, the last included, ends with a newline.
  auto ls = splitLines(exampleText("propeller.rst"));
  ls[static_cast<size_t>(n - 1)] = line;
  std::string text;
  for (const auto &l : ls) text += l + "\n";
  return text;
}

// The first `n` lines of the example restart file.
std::string exampleHead(int n) {
  // n must not exceed the number of lines in the example file.
  const auto ls = splitLines(exampleText("propeller.rst"));
  std::string text;
  for (int k = 0; k < n; ++k) text += ls[static_cast<size_t>(k)] + "\n";
  return text;
}

// The name as the messages print it, padded with blanks to 32 columns, so "missing.rst" carries 21
// blanks.
std::string padded32(const std::string &name) {
  FText<32> t;
  t.assign(name);
  return std::string(t.view());
}

TEST(Load, MissingFileIsReportedAndChangesNothing) {
  CommandSession load("missing.rst\n");
  testing::loadTestRotor(load.ctx());
  load.s.op.converged = true;
  const RotorState before = load.s;
  LOADROT(load.ctx());
  const auto ls = load.lines();
  ASSERT_GE(ls.size(), 2u);
  // The message is the line before the last; the last line is empty.
  EXPECT_EQ(ls[ls.size() - 2], "File  " + padded32("missing.rst") + " not found");
  EXPECT_EQ(ls.back(), "");
  EXPECT_TRUE(load.s.op.converged);
  EXPECT_EQ(load.s.report.caseName.view(), before.report.caseName.view());
  EXPECT_EQ(load.s.geometry.stationCount, before.geometry.stationCount);
  EXPECT_EQ(load.s.geometry.tipRadius, before.geometry.tipRadius);
  EXPECT_EQ(load.s.fluid.density, before.fluid.density);
}

TEST(Load, LettersInANumberLeaveTheRotorAsItWas) {
  CommandSession load("bad.rst\n");
  load.dir.writeFile("bad.rst", exampleWithLine(4, " 0.899999976 5O.0000000 0.200000003"));
  testing::loadTestRotor(load.ctx());
  RotorState &s = load.s;
  s.fluid.density = 1.0f;
  s.geometry.tipRadius = 0.5f;
  s.op.flightSpeed = 33.0f;
  s.op.converged = true;
  s.report.caseName.assign("previous");
  LOADROT(load.ctx());
  EXPECT_TRUE(load.has("File  " + padded32("bad.rst") + " has incompatible format"));
  EXPECT_TRUE(load.has("Loading not completed"));
  // Lines 1-3 and the first value of line 4 were read, and all of it is
  // undone: the next solve must not mix the old blades with the file's fluid.
  EXPECT_TRUE(s.op.converged);
  EXPECT_EQ(s.report.caseName.trimmed(), "previous");
  EXPECT_EQ(s.fluid.density, 1.0f);
  EXPECT_EQ(s.geometry.tipRadius, 0.5f);
  EXPECT_EQ(s.op.flightSpeed, 33.0f);
  // The test rotor's advance ratio survives the partial read.
  EXPECT_EQ(s.op.advanceRatio, testing::kTestAdvance);
  // No report.
  EXPECT_TRUE(lastReport(load.h.output()).empty());
}

struct MalformedCase {
  const char *label;
  std::string text;
};

void PrintTo(const MalformedCase &c, std::ostream *os) { *os << c.label; }

class LoadMalformed : public ::testing::TestWithParam<MalformedCase> {};

TEST_P(LoadMalformed, IsReportedIncompatibleAndChangesNothing) {
  CommandSession load("bad.rst\n");
  load.dir.writeFile("bad.rst", GetParam().text);
  testing::loadTestRotor(load.ctx());
  load.s.op.converged = true;
  load.s.fluid.density = 1.0f;  // differs from the file's
  // A chord that the file does not hold, so a station value read from the file would show.
  load.s.geometry.chord(3) = 0.25f;
  const RotorState before = load.s;
  LOADROT(load.ctx());
  EXPECT_TRUE(load.has("File  " + padded32("bad.rst") + " has incompatible format"));
  EXPECT_TRUE(load.has("Loading not completed"));
  EXPECT_TRUE(lastReport(load.h.output()).empty());
  // Nothing that was read before the fault stays in the rotor.
  const RotorState &s = load.s;
  EXPECT_TRUE(s.op.converged);
  EXPECT_EQ(s.report.caseName.view(), before.report.caseName.view());
  EXPECT_EQ(s.geometry.stationCount, before.geometry.stationCount);
  EXPECT_EQ(s.fluid.density, 1.0f);
  EXPECT_EQ(s.geometry.chord(3), 0.25f);
  EXPECT_EQ(s.op.advanceRatio, before.op.advanceRatio);
  EXPECT_EQ(s.op.freeWake, before.op.freeWake);
  EXPECT_EQ(s.op.ductVelRatio, before.op.ductVelRatio);
  EXPECT_EQ(s.external.slipProfileCount, before.external.slipProfileCount);
}

INSTANTIATE_TEST_SUITE_P(
    Files, LoadMalformed,
    ::testing::Values(
        MalformedCase{"Empty", ""}, MalformedCase{"OnlyTheName", exampleHead(1)},
        MalformedCase{"LettersInTheCounts", exampleWithLine(2, " 30 two")},
        MalformedCase{"TooManyStations", exampleWithLine(2, " 41 2")},
        MalformedCase{"TooFewStations", exampleWithLine(2, " 3 2")},
        MalformedCase{"LettersInTheFluid", exampleWithLine(3, " 1.2 x 1e-5")},
        MalformedCase{"NoLogicals", exampleWithLine(9, " maybe F")},
        MalformedCase{"LettersInAStation", exampleWithLine(15, " 0.3 0.1 abc 0.0")},
        MalformedCase{"CutInsideTheStations", exampleHead(20)},
        // Lines cut short by a bad value after one no rotor can
        // have: nothing of the line stays either.
        MalformedCase{"HubOutsideTheTipThenLetters", exampleWithLine(5, " 3.0 abc")},
        MalformedCase{"NegativeLiftSlopeThenLetters", exampleWithLine(6, " 0.0 -6.28 abc -0.5")},
        MalformedCase{"NegativeChordThenLetters", exampleWithLine(20, " 0.5 -0.5 abc 0.0")},
        // The last station line cut short, without its line end:
        // never filled from the line before it.
        MalformedCase{"LastStationLineShort", exampleHead(38) + " 0.98 0.05"},
        MalformedCase{"LettersInTheDuctRatio", exampleWithLine(40, " one")},
        MalformedCase{"LettersInAProfileLine", exampleHead(40) + " 0.1 2.0 0.5\n 0.2 abc 0.5\n"}),
    [](const auto &info) { return std::string(info.param.label); });

// Files that read as numbers but hold a value no rotor can have: refused
// whole, so that nothing of them reaches the solver (which would show NaNs
// now or at the next OPER command) and the previous rotor stays in force.
struct RefusedCase {
  const char *label;
  std::string text;
  // The message that must name the refused value.
  const char *why;
};

void PrintTo(const RefusedCase &c, std::ostream *os) { *os << c.label; }

class LoadRefused : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(LoadRefused, NamesTheValueAndLeavesThePreviousRotor) {
  CommandSession load("odd.rst\n");
  load.dir.writeFile("odd.rst", GetParam().text);
  testing::loadTestRotor(load.ctx());
  load.s.op.converged = true;
  const RotorState before = load.s;
  LOADROT(load.ctx());
  EXPECT_TRUE(load.has(GetParam().why));
  EXPECT_TRUE(load.has("File  " + padded32("odd.rst") + " has incompatible format"));
  EXPECT_TRUE(load.has("Loading not completed"));
  EXPECT_TRUE(lastReport(load.h.output()).empty());
  const RotorState &s = load.s;
  EXPECT_TRUE(s.op.converged);
  EXPECT_EQ(s.report.caseName.view(), before.report.caseName.view());
  EXPECT_EQ(s.geometry.stationCount, before.geometry.stationCount);
  EXPECT_EQ(s.geometry.bladeCount, before.geometry.bladeCount);
  EXPECT_EQ(s.geometry.tipRadius, before.geometry.tipRadius);
  EXPECT_EQ(s.fluid.density, before.fluid.density);
  EXPECT_EQ(s.fluid.speedOfSound, before.fluid.speedOfSound);
  EXPECT_EQ(s.geometry.hubRadiusRatio, before.geometry.hubRadiusRatio);
  EXPECT_EQ(s.section.liftSlope, before.section.liftSlope);
  EXPECT_EQ(s.op.ductVelRatio, before.op.ductVelRatio);
  for (int i = 1; i <= s.geometry.stationCount; ++i) {
    EXPECT_EQ(s.geometry.chord(i), before.geometry.chord(i)) << i;
    EXPECT_EQ(s.external.nacelleAxialVel(i), before.external.nacelleAxialVel(i)) << i;
  }
}

TEST_P(LoadRefused, LaterOperatingPointOfThePreviousRotorIsClean) {
  // The whole program: a good rotor, the odd file, then a new operating point.
  ScratchDir dir;
  dir.writeFile("good.rst", exampleText("propeller.rst"));
  dir.writeFile("odd.rst", GetParam().text);
  // The program loads the good file, has the odd one refused, then solves at 0.5 and displays the
  // result; no NaN or Inf may appear anywhere in the output.
  ProgramRun run("LOAD\ngood.rst\nLOAD\nodd.rst\nOPER\nADVA\n0.5\nDISP\n\nQUIT\n");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.output().find("NaN"), std::string::npos);
  EXPECT_EQ(run.output().find("Inf"), std::string::npos);
  const auto report = lastReport(run.output());
  ASSERT_FALSE(report.empty());
  // report[3] is the fourth line, counted from the report's opening rule.
  EXPECT_NE(report[3].find("adv. ratio:    0.5000"), std::string::npos) << report[3];
}

INSTANTIATE_TEST_SUITE_P(
    Files, LoadRefused,
    ::testing::Values(
        RefusedCase{"NoBlades", exampleWithLine(2, " 30 0"), "Number of blades must be at least 1"},
        RefusedCase{"HugeBladeCount", exampleWithLine(2, " 30 2147483647"),
                    "Number of blades must not exceed 100"},
        RefusedCase{"HundredAndOneBlades", exampleWithLine(2, " 30 101"),
                    "Number of blades must not exceed 100"},
        RefusedCase{"ZeroSpeedOfSound", exampleWithLine(3, " 1.226 0.0 1.78E-05"),
                    "Fluid density, speed of sound and viscosity must be positive"},
        RefusedCase{"NegativeViscosity", exampleWithLine(3, " 1.226 340.0 -1.78E-05"),
                    "Fluid density, speed of sound and viscosity must be positive"},
        RefusedCase{"ZeroTipRadius", exampleWithLine(4, " 0.0 50.0 0.2"),
                    "Tip radius, flight speed and advance ratio must be positive"},
        RefusedCase{"ZeroAdvanceRatio", exampleWithLine(4, " 0.9 50.0 0.0"),
                    "Tip radius, flight speed and advance ratio must be positive"},
        RefusedCase{"HubOutsideTheTip", exampleWithLine(5, " 3.0 0.144444436"),
                    "Hub radius must lie inside the tip, body radius must not be negative"},
        RefusedCase{"NegativeBodyRadius", exampleWithLine(5, " 0.144444436 -1.0"),
                    "Hub radius must lie inside the tip, body radius must not be negative"},
        RefusedCase{"ZeroLiftSlope", exampleWithLine(6, " 0.0 0.0 1.5 -0.5"),
                    "Lift-curve slope and reference Re number must be positive"},
        RefusedCase{"NegativeReynoldsRef", exampleWithLine(8, " -200000. -0.4"),
                    "Lift-curve slope and reference Re number must be positive"},
        RefusedCase{"TipRadiusOutOfRange", exampleWithLine(4, " 3.4e38 50.0 0.2"),
                    "Tip radius out of range"},
        RefusedCase{"BladeAngleOutOfRange",
                    exampleWithLine(20, " 0.536679745 0.118532367 1e38 0.0"),
                    "Station 11 chord or blade angle out of range"},
        RefusedCase{"NegativeChord", exampleWithLine(20, " 0.5 -0.5 0.46 0.0"),
                    "Chord must not be negative"},
        RefusedCase{"ZeroDuctRatio", exampleWithLine(40, " 0.0"),
                    "Vdisk/Vslipstream must be positive"},
        RefusedCase{"NacelleReversingTheFlow",
                    exampleWithLine(15, " 0.316103429 0.110708550 0.666624129 -2.0"),
                    "Nacelle velocities reverse the flow"}),
    [](const auto &info) { return std::string(info.param.label); });

TEST(Load, TooManyStationsKeepsTheStationCount) {
  CommandSession load("bad.rst\n");
  load.dir.writeFile("bad.rst", exampleWithLine(2, " 41 2"));
  // The rotor has 20 stations, so keeping that count shows the refused 41 never took hold.
  testing::loadTestRotor(load.ctx(), 20);
  LOADROT(load.ctx());
  EXPECT_EQ(load.s.geometry.stationCount, 20);
  EXPECT_EQ(load.s.geometry.bladeCount, 2);
}

TEST(Load, FailureAfterANewStationCountKeepsTheOldGrid) {
  // A 40-station header over a 20-station rotor, cut in the fluid line: the
  // rotor keeps its 20 stations, grid and far wake.
  CommandSession load("bad.rst\n");
  std::string text = exampleWithLine(2, " 40 2");
  // Keeps the first two lines, the name and the new counts " 40 2", then appends a fluid line with
  // a letter in it.
  text = text.substr(0, text.find('\n', text.find('\n') + 1) + 1) + " 1.2 x 1e-5\n";
  load.dir.writeFile("bad.rst", text);
  testing::loadTestRotor(load.ctx(), 20);
  const RotorState before = load.s;
  LOADROT(load.ctx());
  const RotorState &s = load.s;
  // The count 40 was read, but the rotor keeps its 20 stations along with their radii, widths and
  // wake radii.
  EXPECT_EQ(s.geometry.stationCount, 20);
  EXPECT_EQ(s.geometry.wakeStationCount, before.geometry.wakeStationCount);
  for (int i = 1; i <= 20; ++i) {
    EXPECT_EQ(s.geometry.stationRadius(i), before.geometry.stationRadius(i)) << i;
    EXPECT_EQ(s.solution.wakeRadius(i), before.solution.wakeRadius(i)) << i;
    EXPECT_EQ(s.geometry.stationWidth(i), before.geometry.stationWidth(i)) << i;
  }
}

TEST(Load, FileEndingAfterTheStationsLoadsWithDuctRatioOne) {
  CommandSession load("cut.rst\n");
  // A ducted rotor whose file ends after the station lines.
  const auto ls = splitLines(exampleHead(39));
  std::string ducted;
  // Index 8 is the logicals line; " T T" switches the duct on.
  for (size_t k = 0; k < ls.size(); ++k) ducted += (k == 8 ? std::string(" T T") : ls[k]) + "\n";
  load.dir.writeFile("cut.rst", ducted);
  // A preset 0.7 shows that the missing ratio is set to 1, not kept.
  load.s.op.ductVelRatio = 0.7f;
  LOADROT(load.ctx());
  EXPECT_TRUE(load.s.op.converged);
  EXPECT_TRUE(load.s.op.ductOn);
  EXPECT_EQ(load.s.op.ductVelRatio, 1.0f);
  EXPECT_TRUE(load.has("Duct option set"));
  EXPECT_FALSE(load.has("Loading not completed"));
}

// A stored profile of three points with its fitted splines.
void storeThreePointProfile(Context &ctx) {
  RotorState &s = ctx.s;
  s.external.slipProfileCount = 3;
  // Radii 0.1, 0.5 and 0.9, with splines fitted as for a profile loaded earlier.
  const float r[3] = {0.1f, 0.5f, 0.9f}, a[3] = {1.0f, 3.0f, 2.0f}, t[3] = {0.5f, 0.2f, 0.1f};
  for (int k = 1; k <= 3; ++k) {
    s.external.slipRadius(k) = r[k - 1];
    s.external.slipAxialVel(k) = a[k - 1];
    s.external.slipTanVel(k) = t[k - 1];
  }
  // Fits the axial velocity slopes over the three radii, starting at element 1 of each array; the
  // tangential fit follows the same way.
  stopOnSplineFailure(ctx,
                      SPLINE(s.external.slipAxialVel.at(1), s.external.slipAxialSlope.at(1), s.external.slipRadius.at(1), 3));
  stopOnSplineFailure(ctx, SPLINE(s.external.slipTanVel.at(1), s.external.slipTanSlope.at(1), s.external.slipRadius.at(1), 3));
}

TEST(Load, OneProfileLineLeavesTheStoredProfileWhole) {
  CommandSession load("one.rst\n");
  // One profile line after the whole example file is fewer than two points, so no profile is read
  // and the stored one stays.
  load.dir.writeFile("one.rst", exampleText("propeller.rst") + " 0.2 5.0 1.0\n");
  storeThreePointProfile(load.ctx());
  const RotorState before = load.s;
  LOADROT(load.ctx());
  EXPECT_TRUE(load.s.op.converged);
  EXPECT_FALSE(load.has("Slipstream profiles read in"));
  EXPECT_EQ(load.s.external.slipProfileCount, 3);
  for (int k = 1; k <= 3; ++k) {
    EXPECT_EQ(load.s.external.slipRadius(k), before.external.slipRadius(k));
    EXPECT_EQ(load.s.external.slipAxialVel(k), before.external.slipAxialVel(k));
    EXPECT_EQ(load.s.external.slipTanVel(k), before.external.slipTanVel(k));
    EXPECT_EQ(load.s.external.slipAxialSlope(k), before.external.slipAxialSlope(k));
    EXPECT_EQ(load.s.external.slipTanSlope(k), before.external.slipTanSlope(k));
  }
}

TEST(Load, ProfileWhoseRadiiDoNotIncreaseIsLeftOut) {
  CommandSession load("flat.rst\n");
  load.dir.writeFile("flat.rst",
                     exampleText("propeller.rst") + " 0.2 5.0 1.0\n 0.2 5.0 1.0\n 0.3 5.0 1.0\n");
  storeThreePointProfile(load.ctx());
  LOADROT(load.ctx());
  EXPECT_TRUE(load.has("Slipstream profile radii do not increase; profile not loaded"));
  EXPECT_FALSE(load.has("Slipstream profiles read in"));
  EXPECT_EQ(load.s.external.slipProfileCount, 3);
  // The stored second radius, 0.5, is still in place.
  EXPECT_EQ(load.s.external.slipRadius(2), 0.5f);
  // The rotor itself is loaded and solved.
  EXPECT_TRUE(load.s.op.converged);
  EXPECT_FALSE(lastReport(load.h.output()).empty());
}

TEST(Load, ProfileOfMoreThanFortyLinesLoadsTheFirstFortyAndFitsThem) {
  CommandSession load("long.rst\n");
  // Axial velocity 2 + 3 r and tangential 1 - r (m/s) at 45 radii (m).
  std::string text = exampleText("propeller.rst");
  for (int k = 1; k <= 45; ++k) {
    // Radii from 0.02 to 0.90 in steps of 0.02; the fortieth is 0.8.
    const float r = 0.02f * static_cast<float>(k);
    text += " " + exactRecord({r, 2.0f + 3.0f * r, 1.0f - r}) + "\n";
  }
  load.dir.writeFile("long.rst", text);
  // Slopes left from an earlier profile must not survive the load.
  for (int k = 1; k <= SLIPX; ++k) {
    // Slopes of 99 stand in for those of an earlier profile; after the fit each slope must be near
    // 3 or -1.
    load.s.external.slipAxialSlope(k) = 99.0f;
    load.s.external.slipTanSlope(k) = 99.0f;
  }
  LOADROT(load.ctx());
  const RotorState &s = load.s;
  EXPECT_TRUE(load.has("Slipstream profiles read in"));
  ASSERT_EQ(s.external.slipProfileCount, 40);
  // Compared exactly: 0.02f times 40 is the same float product that was written, and the token
  // reads back bit for bit.
  EXPECT_EQ(s.external.slipRadius(40), 0.02f * 40.0f);
  // A spline through points on a straight line is that line.
  for (int k = 1; k <= 40; ++k) {
    EXPECT_NEAR(s.external.slipAxialSlope(k), 3.0f, 1e-3f) << k;
    EXPECT_NEAR(s.external.slipTanSlope(k), -1.0f, 1e-3f) << k;
  }
  // The loaded rotor is solved inside that slipstream.
  EXPECT_TRUE(s.op.converged);
  EXPECT_NE(load.h.output().find("(External slipstream present)"), std::string::npos);
}

}  // namespace
}  // namespace dravik
