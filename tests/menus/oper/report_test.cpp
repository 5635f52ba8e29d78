// The solution report: every line of the console and file reports checked
// against values worked out here, in double precision, from the definitions
// of the printed quantities (thrust, torque and power from their
// coefficients, the propeller coefficients Ct and Cp, the velocity triangle
// with the induced velocity normal to the resultant).
#include "menus/oper/report.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <string>
#include <vector>

#include "support/case_names.h"
#include "support/session.h"

namespace dravik {
namespace {

using testing::Harness;
using testing::ScratchDir;
using testing::splitLines;

using testing::kPi;

std::string fmt(const char *f, ...) __attribute__((format(printf, 1, 2)));
std::string fmt(const char *f, ...) {
  char buf[512];
  va_list ap;
  va_start(ap, f);
  std::vsnprintf(buf, sizeof buf, f, ap);
  va_end(ap);
  return buf;
}

// A four-station rotor with a hand-made solution: the report must print
// exactly what these numbers imply.
struct Station {
  double x, chord, betaDeg, cl;
  bool stalled;
  double cd, re, inducedTan, nacelle, wakeRadius, wakeInducedTan, effp;
};

const Station kStations[4] = {
    {0.30, 0.120, 40.0, 0.612, false, 0.0123, 123456.0, 0.050, 0.010, 0.330, 0.060, 0.901},
    {0.50, 0.100, 30.0, 0.734, false, 0.0111, 1234567.0, 0.060, 0.000, 0.520, 0.070, 0.923},
    {0.70, 0.080, 22.0, 0.815, false, 0.0109, 499.9, 0.050, 0.000, 0.710, 0.050, 0.934},
    {0.90, 0.060, 17.0, 1.602, true, 0.0421, 1234500.0, 0.030, 0.000, 0.905, 0.030, 0.812},
};

struct Global {
  double bladeCount = 2, radius = 0.8, speed = 20.0, rho = 1.226, sound = 340.0, mu = 1.78e-5,
         lam = 0.4, ud = 1.0, lamw = 0.45, hub = 0.15, body = 0.1, ct = 0.08, cp = 0.11, cq = 0.044,
         tInv = 0.085, pInv = 0.1, pDen = 0.082;
};

void fill(RotorState &s, const Global &g = Global{}) {
  s.geometry.bladeCount = static_cast<int32_t>(g.bladeCount);
  s.geometry.bladeCountReal = static_cast<float>(g.bladeCount);
  s.geometry.tipRadius = static_cast<float>(g.radius);
  s.op.flightSpeed = static_cast<float>(g.speed);
  s.fluid.density = static_cast<float>(g.rho);
  s.fluid.speedOfSound = static_cast<float>(g.sound);
  s.fluid.viscosity = static_cast<float>(g.mu);
  s.op.advanceRatio = static_cast<float>(g.lam);
  s.op.ductVelRatio = static_cast<float>(g.ud);
  s.op.wakeAdvanceRatio = static_cast<float>(g.lamw);
  s.geometry.hubRadiusRatio = static_cast<float>(g.hub);
  s.external.wakeBodyRadius = static_cast<float>(g.body);
  s.coef.thrustCoef = static_cast<float>(g.ct);
  s.coef.powerCoef = static_cast<float>(g.cp);
  s.coef.torqueCoef = static_cast<float>(g.cq);
  s.coef.thrustInv = static_cast<float>(g.tInv);
  s.coef.powerInv = static_cast<float>(g.pInv);
  s.coef.pitchSumDen = static_cast<float>(g.pDen);
  s.op.converged = true;
  s.op.influenceKind = Influence::GradedMomentum;
  s.op.ductOn = false;
  s.external.slipProfileCount = 0;
  s.report.caseName.assign("Test rotor");
  s.geometry.stationCount = 4;
  s.report.consoleStationStride = 3;
  for (int i = 1; i <= 4; ++i) {
    const Station &t = kStations[i - 1];
    s.geometry.stationRadius(i) = static_cast<float>(t.x);
    s.geometry.chord(i) = static_cast<float>(t.chord);
    s.geometry.bladeAngle(i) = static_cast<float>(t.betaDeg) * dravik::kPi / 180.0f;
    s.solution.sectionCl(i) = static_cast<float>(t.cl);
    s.solution.stalled(i) = t.stalled;
    s.solution.sectionCd(i) = static_cast<float>(t.cd);
    s.solution.reynolds(i) = static_cast<float>(t.re);
    s.solution.inducedTan(i) = static_cast<float>(t.inducedTan);
    s.external.nacelleAxialVel(i) = static_cast<float>(t.nacelle);
    s.solution.wakeRadius(i) = static_cast<float>(t.wakeRadius);
    s.solution.wakeInducedTan(i) = static_cast<float>(t.wakeInducedTan);
    s.solution.profileEfficiency(i) = static_cast<float>(t.effp);
  }
}

// Velocity triangle with the induced velocity normal to the resultant:
// va (c + va) = b (a - b), resultant (a - b, c + va) when that has a root.
void triangle(double a, double b, double c, double &wt, double &wa) {
  const double d = 4.0 * (a - b) * b + c * c;
  ASSERT_GT(d, 0.0);
  wt = a - b;
  wa = 0.5 * c + 0.5 * std::sqrt(d);
}

// Station row as the console shows it (without the carriage-control blank);
// ua and ut are the external slipstream velocities at the station.
std::string stationRow(int i, const Global &g, double ua = 0.0, double ut = 0.0) {
  const Station &t = kStations[i - 1];
  double wt, wa, wwt, wwa;
  triangle(t.x / g.lam - ut, t.inducedTan, g.ud + t.nacelle + ua, wt, wa);
  triangle(t.wakeRadius / g.lam - ut, t.wakeInducedTan, 1.0 + ua, wwt, wwa);
  const double mach = std::sqrt(wt * wt + wa * wa) * g.speed / g.sound;
  const double effi = wwt / (wwa * t.wakeRadius / g.lam);
  const int re = static_cast<int>(std::floor(t.re / 1000.0 + 0.5));
  return fmt("%2d%6.3f%7.4f%7.2f%7.3f %c%7.4f%5d000%6.3f%6.3f%6.3f%8.4f", i, t.x, t.chord,
             t.betaDeg, t.cl, t.stalled ? 's' : ' ', t.cd, re, mach, effi, t.effp, t.nacelle);
}

// The six summary lines (console form) worked out from the coefficients.
std::vector<std::string> summaryLines(const Global &g) {
  const double v2 = g.speed * g.speed, r2 = g.radius * g.radius;
  const double thrust = g.rho * g.ct * v2 * r2;
  const double torque = g.rho * g.cq * v2 * r2 * g.radius;
  const double power = g.cp * g.rho * v2 * g.speed * r2;
  const double omega = g.speed / (g.lam * g.radius);  // rad/s
  const double rpm = omega * 30.0 / kPi;
  const double tc = thrust / (0.5 * g.rho * v2 * kPi * r2);
  const double tnac = (g.tInv - g.pDen) * g.rho * v2 * r2;
  std::vector<std::string> l;
  l.push_back(fmt("no. blades :%3d%11sradius(m)  :%8.3f%5sadv. ratio:%10.4f",
                  static_cast<int>(g.bladeCount), "", g.radius, "", g.lam));
  l.push_back(fmt("thrust(N)  :%10.2f%4storque(N-m):%10.3f%3spower(W)  :%10.2f", thrust, "", torque,
                  "", power));
  l.push_back(fmt("Efficiency :%7.3f%7sspeed(m/s) :%8.2f%5srpm       :%10.2f", g.ct / g.cp, "",
                  g.speed, "", rpm));
  l.push_back(fmt("Eff induced:%7.3f%7sEff ideal  :%8.3f%5sTcoef     :%10.4f", g.tInv / g.pInv, "",
                  2.0 / (std::sqrt(1.0 + tc) + 1.0), "", tc));
  l.push_back(fmt("Tnacel(N)  :%10.3f%4sroot rad(m):%8.3f%5sdisp. rad.:%9.3f", tnac, "",
                  g.hub * g.radius, "", g.body * g.radius));
  l.push_back(fmt("rho(kg/m3) :%10.5f%4sVsound(m/s):%8.2f%5smu(kg/m-s):0.1780E-04", g.rho, "",
                  g.sound, ""));
  return l;
}

std::string coefficientLine(const Global &g) {
  const double thrust = g.rho * g.ct * g.speed * g.speed * g.radius * g.radius;
  const double power = g.cp * g.rho * std::pow(g.speed, 3) * g.radius * g.radius;
  const double n = g.speed / (g.lam * g.radius) / (2.0 * kPi);  // rev/s
  const double d = 2.0 * g.radius;
  return fmt("Ct:%10.4f    Cp:%10.4f    J:%10.4f", thrust / (n * n * g.rho * std::pow(d, 4)),
             power / (n * n * n * g.rho * std::pow(d, 5)), g.lam * kPi);
}

const std::string kReportRule(72, '=');
const std::string kDash(72, '-');
// Console form; in a file the line keeps one more leading blank.
const std::string kHeading =
    " i  r/R   c/R  beta(deg)  CL      Cd      Re    Mach  effi  effp  na.u/U";

std::vector<std::string> show(Harness &h) {
  SOLSHOW(*h.ctx);
  return splitLines(h.output());
}

// ---- The whole console report ----

TEST(SolutionReport, ConsoleReportHasEveryLineInOrder) {
  Harness h;
  fill(h.ctx->s);
  const Global g;
  std::vector<std::string> want = {
      "",
      kReportRule,
      "Free Tip Graded Mom. Formulation Solution:  Test rotor                      ",
      std::string(46, ' ') + "Wake adv. ratio:    0.4500",
  };
  for (const auto &l : summaryLines(g)) want.push_back(l);
  want.push_back("");
  want.push_back(kDash);
  want.push_back(coefficientLine(g));
  want.push_back("");
  want.push_back(kHeading);
  want.push_back(stationRow(1, g));  // stride 3 of 4 stations: 1 and 4
  want.push_back(stationRow(4, g));
  want.push_back(kReportRule);
  want.push_back("");
  EXPECT_EQ(show(h), want);
}

TEST(SolutionReport, FileReportShowsEveryStationWithControlBlanks) {
  ScratchDir dir;
  Harness h;
  fill(h.ctx->s);
  const Global g;
  OutFile f;
  ASSERT_TRUE(f.open("rep.txt"));
  SOLREPT(*h.ctx, 3, f);
  ASSERT_TRUE(f.close());
  EXPECT_EQ(h.output(), "");  // nothing on the console

  std::vector<std::string> want = {
      "",
      " " + kReportRule,
      " Free Tip Graded Mom. Formulation Solution:  Test rotor                      ",
      std::string(47, ' ') + "Wake adv. ratio:    0.4500",
  };
  for (const auto &l : summaryLines(g)) want.push_back(" " + l);
  want.push_back("");
  want.push_back(" " + kDash);
  want.push_back(" " + coefficientLine(g));
  want.push_back("");
  want.push_back(" " + kHeading);
  for (int i = 1; i <= 4; ++i) want.push_back(" " + stationRow(i, g));
  want.push_back("");
  want.push_back(" " + kReportRule);
  want.push_back(" ");
  EXPECT_EQ(splitLines(dir.readFile("rep.txt")), want);
}

TEST(SolutionReport, ConsoleUnitOfTheFileRoutineUsesTheStride) {
  Harness h;
  fill(h.ctx->s);
  SOLREPT(*h.ctx, kConsoleUnit, h.ctx->con);
  const auto lines = splitLines(h.output());
  int rows = 0;
  for (const auto &l : lines)
    if (l == stationRow(1, Global{}) || l == stationRow(4, Global{}))
      ++rows;
    else
      EXPECT_NE(l, stationRow(2, Global{}));
  EXPECT_EQ(rows, 2);
}

TEST(SolutionReport, StrideOfOneShowsEveryStationAndBadStrideDoesNotHang) {
  for (int stride : {1, 0, -2}) {
    Harness h;
    fill(h.ctx->s);
    h.ctx->s.report.consoleStationStride = stride;
    const auto lines = show(h);
    for (int i = 1; i <= 4; ++i)
      EXPECT_NE(std::find(lines.begin(), lines.end(), stationRow(i, Global{})), lines.end())
          << "stride " << stride << " station " << i;
  }
}

// ---- Single lines ----

TEST(SolutionReport, StalledStationShowsSBetweenClAndCd) {
  Harness h;
  fill(h.ctx->s);
  const auto lines = show(h);
  const std::string row4 = stationRow(4, Global{});
  ASSERT_NE(std::find(lines.begin(), lines.end(), row4), lines.end());
  EXPECT_EQ(row4.substr(22, 10), "  1.602 s ");
  EXPECT_EQ(stationRow(1, Global{}).substr(22, 10), "  0.612   ");
}

struct ReynoldsCase {
  float re;
  const char *field;  // I5 followed by the three literal zeros
};
[[maybe_unused]] inline void PrintTo(const ReynoldsCase &c, std::ostream *os) { *os << c.field; }

class ReynoldsRounding : public ::testing::TestWithParam<ReynoldsCase> {};

TEST_P(ReynoldsRounding, PrintsTheNearestThousand) {
  Harness h;
  fill(h.ctx->s);
  h.ctx->s.report.consoleStationStride = 1;
  h.ctx->s.solution.reynolds(2) = GetParam().re;
  const auto lines = show(h);
  const auto it = std::find(lines.begin(), lines.end(), kHeading);
  ASSERT_NE(it, lines.end());
  const std::string &row2 = *(it + 2);
  ASSERT_EQ(row2.substr(0, 2), " 2");
  EXPECT_EQ(row2.substr(38, 8), GetParam().field) << row2;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ReynoldsRounding,
    ::testing::Values(ReynoldsCase{1234567.0f, " 1235000"}, ReynoldsCase{1234499.0f, " 1234000"},
                      ReynoldsCase{1234500.0f, " 1235000"},  // exactly x.5 thousands rounds up
                      ReynoldsCase{499.0f, "    0000"}, ReynoldsCase{500.0f, "    1000"},
                      ReynoldsCase{0.0f, "    0000"},
                      // Beyond the five digits the field overflows instead of wrapping.
                      ReynoldsCase{1.0e9f, "*****000"}, ReynoldsCase{1.0e20f, "*****000"}));

struct TitleCase {
  bool duct;
  Influence kind;
  const char *title;
};
[[maybe_unused]] inline void PrintTo(const TitleCase &c, std::ostream *os) { *os << c.title; }

class FormulationTitle : public ::testing::TestWithParam<TitleCase> {};

TEST_P(FormulationTitle, FollowsDuctAndInfluenceKind) {
  Harness h;
  fill(h.ctx->s);
  h.ctx->s.op.ductOn = GetParam().duct;
  h.ctx->s.op.influenceKind = GetParam().kind;
  h.ctx->s.op.gradedMomentum = GetParam().kind == Influence::Potential;  // the switch must not matter
  const auto lines = show(h);
  ASSERT_GE(lines.size(), 3u);
  EXPECT_EQ(lines[2], std::string(GetParam().title) + "Test rotor" + std::string(22, ' '));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FormulationTitle,
    ::testing::Values(
        TitleCase{true, Influence::GradedMomentum, "Ducted Graded Mom. Formulation Solution:  "},
        TitleCase{true, Influence::Potential, "Ducted Potential Formulation Solution:  "},
        TitleCase{false, Influence::GradedMomentum, "Free Tip Graded Mom. Formulation Solution:  "},
        TitleCase{false, Influence::Potential, "Free Tip Potential Formulation Solution:  "}));

TEST(SolutionReport, NotConvergedBannerFollowsTheRule) {
  Harness h;
  fill(h.ctx->s);
  h.ctx->s.op.converged = false;
  const auto lines = show(h);
  ASSERT_GE(lines.size(), 6u);
  EXPECT_EQ(lines[1], kReportRule);
  EXPECT_EQ(lines[2], "");
  EXPECT_EQ(lines[3], std::string(18, ' ') + "********** NOT CONVERGED **********");
  EXPECT_EQ(lines[4], "");
  EXPECT_EQ(lines[5].substr(0, 9), "Free Tip ");
}

TEST(SolutionReport, DuctedRotorShowsVelocityRatio) {
  Harness h;
  fill(h.ctx->s);
  h.ctx->s.op.ductOn = true;
  h.ctx->s.op.ductVelRatio = 0.9f;
  const auto lines = show(h);
  EXPECT_EQ(lines[3],
            "Vdisk/Vslip:    0.9000" + std::string(24, ' ') + "Wake adv. ratio:    0.4500");
}

TEST(SolutionReport, ExternalSlipstreamLineReplacesDuctLine) {
  Harness h;
  fill(h.ctx->s);
  RotorState &s = h.ctx->s;
  s.op.ductOn = true;
  s.external.slipProfileCount = 2;
  // Profile radii far outside the rotor: the stations see no slipstream.
  s.external.slipRadius(1) = 5.0f;
  s.external.slipRadius(2) = 6.0f;
  const auto lines = show(h);
  EXPECT_EQ(lines[3],
            "(External slipstream present)" + std::string(17, ' ') + "Wake adv. ratio:    0.4500");
  EXPECT_NE(std::find(lines.begin(), lines.end(), stationRow(1, Global{})), lines.end());
}

TEST(SolutionReport, SlipstreamEntersBothVelocityTriangles) {
  Harness h;
  fill(h.ctx->s);
  RotorState &s = h.ctx->s;
  // Uniform profile over the whole rotor: ua = 2/20, ut = 1/20 of V.
  s.external.slipProfileCount = 3;
  for (int k = 1; k <= 3; ++k) {
    s.external.slipRadius(k) = 0.5f * static_cast<float>(k - 1);
    s.external.slipAxialVel(k) = 2.0f;
    s.external.slipTanVel(k) = 1.0f;
    s.external.slipAxialSlope(k) = 0.0f;
    s.external.slipTanSlope(k) = 0.0f;
  }
  const auto lines = show(h);
  EXPECT_NE(std::find(lines.begin(), lines.end(), stationRow(1, Global{}, 0.1, 0.05)), lines.end());
  EXPECT_NE(std::find(lines.begin(), lines.end(), stationRow(4, Global{}, 0.1, 0.05)), lines.end());
}

// ---- Sections past the section model's Mach range ----

// Section Mach number of a fixture station, from its velocity triangle.
double stationMach(int i, const Global &g) {
  const Station &t = kStations[i - 1];
  double wt = 0.0, wa = 0.0;
  triangle(t.x / g.lam, t.inducedTan, g.ud + t.nacelle, wt, wa);
  return std::sqrt(wt * wt + wa * wa) * g.speed / g.sound;
}

struct MachWarningCase {
  const char *name;
  double sound;      // speed of sound, m/s
  const char *from;  // r/R in the warning, or nullptr for none
};
DRAVIK_PRINT_CASE_NAME(MachWarningCase)

class MachWarning : public ::testing::TestWithParam<MachWarningCase> {};

// After the report, one line names the innermost station whose section
// Mach number exceeds 0.9; nothing when none does. The stations of the
// fixture run at W of about 1.6 (r/R 0.5), 2.0 (0.7) and 2.4 (0.9) times
// the flight speed of 20 m/s.
TEST_P(MachWarning, FollowsTheReportWithTheInnermostStationPastMachNineTenths) {
  const MachWarningCase c = GetParam();
  for (bool terse : {false, true}) {
    SCOPED_TRACE(terse ? "terse" : "verbose");
    Harness h;
    Global g;
    g.sound = c.sound;
    fill(h.ctx->s, g);
    h.ctx->session.terseOutput = terse;
    const auto lines = show(h);
    int warnings = 0;
    for (const auto &l : lines) warnings += l.rfind("Warning: section Mach", 0) == 0;
    if (c.from == nullptr) {
      EXPECT_EQ(warnings, 0);
      for (int i = 1; i <= 4; ++i) EXPECT_LE(stationMach(i, g), 0.9) << i;
      continue;
    }
    EXPECT_EQ(warnings, 1);
    EXPECT_EQ(lines.back(), std::string("Warning: section Mach number above 0.90 at r/R >= ") +
                                c.from + " (no drag rise modelled)");
    // The station named is the first past 0.9, the one inside it is not.
    int first = 0;
    for (int i = 4; i >= 1; --i)
      if (stationMach(i, g) > 0.9) first = i;
    ASSERT_GT(first, 0);
    EXPECT_EQ(fmt("%4.2f", kStations[first - 1].x), c.from);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, MachWarning,
                         ::testing::Values(MachWarningCase{"SeaLevel", 340.0, nullptr},
                                           MachWarningCase{"OuterStation", 50.0, "0.90"},
                                           MachWarningCase{"TwoStations", 40.0, "0.70"},
                                           MachWarningCase{"EveryStation", 20.0, "0.30"}),
                         testing::caseName<MachWarningCase>);

struct ReverseCase {
  float wakeAdv;
  bool warned;
};
[[maybe_unused]] inline void PrintTo(const ReverseCase &c, std::ostream *os) {
  *os << "wake advance ratio " << c.wakeAdv;
}

class ReverseSlipstream : public ::testing::TestWithParam<ReverseCase> {};

TEST_P(ReverseSlipstream, WarnsOnlyBelowHalfTheDiskAdvanceRatio) {
  Harness h;
  fill(h.ctx->s);  // lambda 0.4, Ud 1: threshold 0.2
  h.ctx->s.op.wakeAdvanceRatio = GetParam().wakeAdv;
  const auto lines = show(h);
  const bool warned =
      lines[4] == "Reverse far-slipstream velocity implied. Interpret results carefully !";
  EXPECT_EQ(warned, GetParam().warned);
  EXPECT_EQ(lines[warned ? 5 : 4].substr(0, 12), "no. blades :");
}

INSTANTIATE_TEST_SUITE_P(Cases, ReverseSlipstream,
                         ::testing::Values(ReverseCase{0.2f, false}, ReverseCase{0.1999f, true},
                                           ReverseCase{0.2001f, false}, ReverseCase{-0.1f, true}));

TEST(SolutionReport, TerseOutputEndsAfterTheCoefficientLine) {
  Harness h;
  fill(h.ctx->s);
  h.ctx->session.terseOutput = true;
  const auto lines = show(h);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back(), coefficientLine(Global{}));
}

TEST(SolutionReport, OtherRotorAndFluid) {
  // A three-blade rotor of 1.5 m in water-like fluid, with a nacelle thrust
  // (thrustInv above pitchSumDen) and a duct ratio that is not 1.
  Global g;
  g.bladeCount = 3;
  g.radius = 1.5;
  g.speed = 7.5;
  g.rho = 1.007;
  g.sound = 332.0;
  g.lam = 0.25;
  g.lamw = 0.3;
  g.ct = 0.21;
  g.cp = 0.3;
  g.cq = 0.075;
  g.tInv = 0.23;
  g.pInv = 0.26;
  g.pDen = 0.2;
  Harness h;
  fill(h.ctx->s, g);
  h.ctx->s.fluid.viscosity = 1.78e-5f;
  const auto lines = show(h);
  const auto want = summaryLines(g);
  ASSERT_GE(lines.size(), 10u);
  for (size_t k = 0; k < want.size(); ++k) EXPECT_EQ(lines[4 + k], want[k]);
  EXPECT_EQ(lines[12], coefficientLine(g));
}

TEST(SolutionReport, UnloadedRotorShowsZeroEfficiencies) {
  // Every section at zero lift and zero drag (a stalled section with a
  // minimum lift coefficient of 0 has no flat-plate drag either): thrust and
  // power vanish together and the two efficiencies are 0, not 0/0.
  Global g;
  g.ct = 0.0;
  g.cp = 0.0;
  g.cq = 0.0;
  g.tInv = 0.0;
  g.pInv = 0.0;
  g.pDen = 0.0;
  Harness h;
  fill(h.ctx->s, g);
  const auto lines = show(h);
  ASSERT_GE(lines.size(), 8u);
  EXPECT_EQ(lines[6], fmt("Efficiency :%7.3f%7sspeed(m/s) :%8.2f%5srpm       :%10.2f", 0.0, "",
                          g.speed, "", g.speed / (g.lam * g.radius) * 30.0 / kPi));
  EXPECT_EQ(lines[7], fmt("Eff induced:%7.3f%7sEff ideal  :%8.3f%5sTcoef     :%10.4f", 0.0, "", 1.0,
                          "", 0.0));
}

TEST(SolutionReport, WindmillBeyondTheMomentumLimitShowsNoIdealEfficiency) {
  // Tcoef below -1: the actuator disk has no ideal efficiency, so its field
  // shows asterisks, not NaN; the other figures of the line stay.
  Global g;
  g.ct = -2.0;  // Tcoef = 2 ct / pi, about -1.27
  Harness h;
  fill(h.ctx->s, g);
  const auto lines = show(h);
  ASSERT_GE(lines.size(), 8u);
  EXPECT_EQ(lines[7], fmt("Eff induced:%7.3f%7sEff ideal  :%8s%5sTcoef     :%10.4f",
                          g.tInv / g.pInv, "", "********", "", 2.0 * g.ct / kPi));
}

// ---- Whether a solution can be shown ----

TEST(SolutionShowable, NeedsRotorSpeedAndCoefficients) {
  RotorState s;
  EXPECT_FALSE(solutionShowable(s));  // program start: nothing there
  fill(s);
  EXPECT_TRUE(solutionShowable(s));
  s.op.converged = false;
  EXPECT_TRUE(solutionShowable(s));  // stale solutions are shown, marked
  RotorState t = s;
  t.geometry.tipRadius = 0.0f;
  EXPECT_FALSE(solutionShowable(t));
  t = s;
  t.coef.powerCoef = 0.0f;
  EXPECT_FALSE(solutionShowable(t));
  t = s;
  t.op.advanceRatio = 0.0f;
  EXPECT_FALSE(solutionShowable(t));
  t = s;
  t.op.flightSpeed = 0.0f;
  EXPECT_FALSE(solutionShowable(t));
  t = s;
  t.coef.powerInv = std::nanf("");
  EXPECT_FALSE(solutionShowable(t));
}

}  // namespace
}  // namespace dravik
