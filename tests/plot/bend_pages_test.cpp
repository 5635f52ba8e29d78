// The BEND pages read back from their plot calls: the deflections and
// strains against the structural report the same session wrote, the
// properties against a blade whose properties are linear in the radius.
#include "plot/bend_pages.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "plot/page_reader.h"
#include "support/session.h"

namespace dravik {
namespace {

using testing::drawnNear;
using testing::exampleText;
using testing::pageDefects;
using testing::ProgramRun;
using testing::ReadPage;
using testing::readPages;
using testing::ScratchDir;

// Rows of numbers of one table of the structural report: the lines after
// the heading line that contains `key`, until a line that is not all
// numbers.
std::vector<std::vector<double>> bendTable(const std::string &text, const std::string &key) {
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line) && line.find(key) == std::string::npos) {
  }
  std::getline(in, line);  // units
  std::vector<std::vector<double>> rows;
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    std::vector<double> row;
    double v;
    while (fields >> v) row.push_back(v);
    if (row.empty() && !rows.empty()) break;
    if (!row.empty()) rows.push_back(row);
  }
  return rows;
}

// The solved example propeller at advance ratio 0.2 with the example
// blade's properties, evaluated, its report written with every station,
// then all three structural pages.
const char *kBendPlots =
    "BEND\nREAD\nprops.str\nEVAL\nWRIT\nreport.txt\nPLOT\n1\nPLOT\n2\nPLOT\n3\n\n";

// The range of a frame's ordinate ticks.
float tickSpan(const testing::ReadFrame &f) { return f.ys.ticks.back() - f.ys.ticks.front(); }

TEST(BendPages, DeflectionsAndStrainsShowTheReportColumns) {
  ScratchDir dir;
  dir.writeFile("props.str", exampleText("propeller.str"));
  ProgramRun run(exampleText("propeller.arbi") + "OPER\nADVA\n0.2\n\n" + kBendPlots + "QUIT\n",
                 true);
  ASSERT_EQ(run.status, 0);
  const std::string report = dir.readFile("report.txt");
  const auto loads = bendTable(report, "Mz");
  const auto strains = bendTable(report, "Emax");
  const RotorState &s = run.s();
  const int n = s.geometry.stationCount;
  ASSERT_EQ(static_cast<int>(loads.size()), n);
  ASSERT_EQ(static_cast<int>(strains.size()), n);

  const auto pages = readPages(run.h.ctx->plot.calls);
  ASSERT_EQ(pages.size(), 3u);
  const ReadPage &defl = pages[1], &strain = pages[2];
  ASSERT_EQ(defl.frames.size(), 2u);
  ASSERT_EQ(strain.frames.size(), 2u);
  const float rMm = 0.9f * 1000.0f;  // the example's tip radius, mm
  bool bent = false;
  for (int i = 1; i <= n; ++i) {
    const auto &l = loads[static_cast<size_t>(i - 1)];
    const auto &e = strains[static_cast<size_t>(i - 1)];
    const float x = s.geometry.stationRadius(i);
    ASSERT_NEAR(l[1], x, 5e-4);
    SCOPED_TRACE("station " + std::to_string(i));
    // Printed to 3 decimals of u/R and w/R, 2 of the twist, 3 of the
    // strains: half a last digit, plus a reading of 1/500 of the frame.
    const float tolMm = 0.5e-3f * rMm + 2e-3f * tickSpan(defl.frames[0]);
    EXPECT_TRUE(drawnNear(defl, defl.frames[0], x, static_cast<float>(l[2]) * rMm, 1e-4f, tolMm));
    EXPECT_TRUE(drawnNear(defl, defl.frames[0], x, static_cast<float>(l[3]) * rMm, 1e-4f, tolMm));
    EXPECT_TRUE(drawnNear(defl, defl.frames[1], x, static_cast<float>(l[4]), 1e-4f,
                          0.005f + 2e-3f * tickSpan(defl.frames[1])));
    const float tolE = 0.0005f + 2e-3f * tickSpan(strain.frames[0]);
    for (size_t c : {2u, 3u, 4u, 5u})  // Ex, Ez, Ey, Emax
      EXPECT_TRUE(drawnNear(strain, strain.frames[0], x, static_cast<float>(e[c]), 1e-4f, tolE))
          << "column " << c;
    EXPECT_TRUE(drawnNear(strain, strain.frames[1], x, static_cast<float>(e[6]), 1e-4f,
                          0.0005f + 2e-3f * tickSpan(strain.frames[1])));
    bent = bent || std::fabs(l[4]) > 0.1;
  }
  EXPECT_TRUE(bent);  // the blade twists visibly: the check is not all zeros
  for (const ReadPage &p : pages) EXPECT_EQ(pageDefects(p), std::vector<std::string>{});
}

// A blade whose structural properties are linear in the radius: the spline
// through the file's stations is that line, so each station's plotted
// property is a + b r there.
struct LinearProperty {
  const char *name;
  float a, b;  // value a + b r, r in metres
};
constexpr LinearProperty kEiEdge{"EI in plane", 2.0e4f, 5.0e4f};
constexpr LinearProperty kEiFlap{"EI out of plane", 3000.0f, -2000.0f};
constexpr LinearProperty kGj{"GJ", 4000.0f, -3000.0f};
constexpr LinearProperty kEa{"EA", 8.0e7f, 1.0e7f};
constexpr LinearProperty kMass{"mass", 3.0f, -2.0f};

std::string linearPropertiesFile() {
  std::string t =
      "linear blade\nproperties linear in r\nr EIedge EIflap EA GJ EK m Itw xcg xea d\n";
  for (int k = 0; k <= 8; ++k) {
    const float r = 0.1f + 0.1f * static_cast<float>(k);
    const auto v = [r](const LinearProperty &p) { return std::to_string(p.a + p.b * r); };
    t += std::to_string(r) + " " + v(kEiEdge) + " " + v(kEiFlap) + " " + v(kEa) + " " + v(kGj) +
         " 0 " + v(kMass) + " 0.001 0.42 0.40 0.01\n";
  }
  return t;
}

TEST(BendPages, PropertiesPageShowsTheInterpolatedProperties) {
  ScratchDir dir;
  dir.writeFile("props.str", linearPropertiesFile());
  ProgramRun run(exampleText("propeller.arbi") + "BEND\nREAD\nprops.str\nPLOT\n1\n\nQUIT\n", true);
  ASSERT_EQ(run.status, 0);
  const auto pages = readPages(run.h.ctx->plot.calls);
  ASSERT_EQ(pages.size(), 1u);
  const ReadPage &p = pages[0];
  ASSERT_EQ(p.frames.size(), 4u);
  const RotorState &s = run.s();
  const double rad = 0.9;
  // Each property, its frame and the power of ten its frame's numbers are
  // shown in (the frame titles below say so).
  struct Expect {
    const LinearProperty &prop;
    size_t frame;
    double shownIn;
  };
  for (const Expect &e : {Expect{kEiEdge, 0, 1e3}, Expect{kEiFlap, 1, 1.0}, Expect{kGj, 1, 1.0},
                          Expect{kEa, 2, 1e6}, Expect{kMass, 3, 1.0}}) {
    const auto &f = p.frames[e.frame];
    const float tol = 2e-3f * (f.ys.ticks.back() - f.ys.ticks.front());
    for (int i = 1; i <= s.geometry.stationCount; ++i) {
      const double r = s.geometry.stationRadius(i) * rad;
      const double v = (e.prop.a + e.prop.b * r) / e.shownIn;
      EXPECT_TRUE(drawnNear(p, f, s.geometry.stationRadius(i), static_cast<float>(v), 1e-4f, tol))
          << e.prop.name << " at station " << i << ": " << v;
    }
  }
  std::vector<std::string> texts;
  for (const auto &t : p.texts) texts.push_back(t.text);
  for (const char *want :
       {"Bending stiffness in plane (×10³ N·m²)", "Bending stiffness out of plane, torsion (N·m²)",
        "Axial stiffness (×10⁶ N)", "Mass per length (kg/m)", "EI in plane (edgewise)",
        "EI out of plane (flapwise)", "GJ torsion", "EA", "mass per length", "r/R"})
    EXPECT_NE(std::find(texts.begin(), texts.end(), want), texts.end()) << want;
  EXPECT_EQ(pageDefects(p), std::vector<std::string>{});
}

// The last iterate of an EVAL that ran out of Newton steps is drawn, as the
// report prints it, under a title that says so; once EVAL converges the
// title is plain again. (At 15 m/s and the rpm of advance ratio 0.2 at
// 50 m/s the first EVAL of the example blade does not converge, the third
// does.)
TEST(BendPages, AnUnconvergedDeflectionIsTitledSo) {
  ScratchDir dir;
  dir.writeFile("props.str", exampleText("propeller.str"));
  ProgramRun run(
      exampleText("propeller.arbi") +
          "OPER\nVELO\n15\nRPM\n2652.58\n\nBEND\nREAD\nprops.str\nEVAL\nPLOT\n2\nPLOT\n3\n"
          "EVAL\nEVAL\nPLOT\n2\nPLOT\n3\n\nQUIT\n",
      true);
  ASSERT_EQ(run.status, 0);
  const auto pages = readPages(run.h.ctx->plot.calls);
  ASSERT_EQ(pages.size(), 4u);
  const char *titles[] = {"Blade deflections: last iterate, NOT CONVERGED",
                          "Blade material strains: last iterate, NOT CONVERGED",
                          "Blade deflections", "Blade material strains"};
  for (size_t k = 0; k < 4; ++k) {
    std::vector<std::string> texts;
    for (const auto &t : pages[k].texts) texts.push_back(t.text);
    EXPECT_NE(std::find(texts.begin(), texts.end(), titles[k]), texts.end()) << titles[k];
  }
}

// Without properties there is no blade to draw; the console says what it
// always said.
TEST(BendPages, NothingIsDrawnWithoutProperties) {
  ScratchDir dir;
  ProgramRun run(exampleText("propeller.arbi") + "BEND\nPLOT\n1\nPLOT\n3\n\nQUIT\n", true);
  EXPECT_EQ(run.status, 0);
  EXPECT_TRUE(run.h.ctx->plot.calls.empty());
}

}  // namespace
}  // namespace dravik
