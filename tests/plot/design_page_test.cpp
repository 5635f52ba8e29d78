// DESI PLOT: the designed blade, read back from its plot calls, against the
// chord and blade angle the solution report prints for it.
#include "plot/design_page.h"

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

// Station rows of the last solution report in `out`: i, r/R, c/R,
// beta(deg), ...
std::vector<std::vector<double>> designReportRows(const std::string &out) {
  const size_t at = out.rfind("beta(deg)");
  std::istringstream in(out.substr(at));
  std::string line;
  std::getline(in, line);
  std::vector<std::vector<double>> rows;
  while (std::getline(in, line) && line.find("===") == std::string::npos) {
    std::istringstream fields(line);
    std::vector<double> row;
    double v;
    while (fields >> v) row.push_back(v);
    if (row.size() >= 4) rows.push_back(row);
  }
  return rows;
}

std::string designedPropeller() {
  const std::string script = exampleText("design_propeller.txt");
  return script.substr(0, script.find("OPTI"));  // designed and named
}

TEST(DesignPage, DrawsTheDesignedBladeUnderItsName) {
  ScratchDir dir;
  ProgramRun run(designedPropeller() + "PLOT\nQ\nA\nDISP\n\nQUIT\n", true);
  ASSERT_EQ(run.status, 0);
  const auto pages = readPages(run.h.ctx->plot.calls);
  ASSERT_EQ(pages.size(), 1u);
  const ReadPage &p = pages[0];
  ASSERT_EQ(p.frames.size(), 3u);
  std::vector<std::string> texts;
  for (const auto &t : p.texts) texts.push_back(t.text);
  const auto has = [&](const std::string &want) {
    return std::find(texts.begin(), texts.end(), want) != texts.end();
  };
  EXPECT_TRUE(has("Designed blade: Trainer 800 N"));
  EXPECT_TRUE(
      has("B = 2, R = 0.900 m, design V = 50.00 m/s at 2400 rpm, CL 0.600 hub to 0.500 "
          "tip, thrust 800.0 N"));
  EXPECT_TRUE(has("outline, axial view"));
  EXPECT_TRUE(has("Blade angle β (deg)"));
  EXPECT_EQ(pageDefects(p), std::vector<std::string>{});

  // Chord and blade angle at the stations the report prints (to 4 and 2
  // decimals or so): half a printed digit plus a reading of 1/500 of the
  // frame.
  const auto rows = designReportRows(run.output());
  ASSERT_GE(rows.size(), 5u);
  const auto span = [](const testing::ReadFrame &f) {
    return f.ys.ticks.back() - f.ys.ticks.front();
  };
  for (const auto &r : rows) {
    const float x = static_cast<float>(r[1]);
    SCOPED_TRACE("r/R " + std::to_string(x));
    EXPECT_TRUE(drawnNear(p, p.frames[1], x, static_cast<float>(r[2]), 6e-4f,
                          5e-4f + 2e-3f * span(p.frames[1])));
    EXPECT_TRUE(drawnNear(p, p.frames[2], x, static_cast<float>(r[3]), 6e-4f,
                          0.05f + 2e-3f * span(p.frames[2])));
  }
}

// The outline is closed: it starts and ends at the leading edge of the root
// station, and runs out along the leading edge and back along the trailing
// edge (in the axial view, ahead of and behind the pitch axis).
TEST(DesignPage, OutlineIsClosedAroundThePitchAxis) {
  ScratchDir dir;
  ProgramRun run(designedPropeller() + "\nQUIT\n");
  ASSERT_EQ(run.status, 0);
  const RotorState &s = run.s();
  for (BladeView v : {BladeView::Axial, BladeView::Lateral, BladeView::Untwisted}) {
    const ChartPage page = designChart(s, v);
    const ChartCurve &o = page.frames.at(0).curves.at(0);
    const int n = s.geometry.stationCount;
    ASSERT_EQ(static_cast<int>(o.x.size()), 2 * n + 1);
    EXPECT_EQ(o.x.front(), o.x.back());
    EXPECT_EQ(o.y.front(), o.y.back());
    for (int i = 1; i <= n; ++i) {
      const double beta = s.geometry.bladeAngle(i);
      const double f = v == BladeView::Axial     ? std::cos(beta)
                       : v == BladeView::Lateral ? std::sin(beta)
                                                 : 1.0;
      const double c = s.geometry.chord(i);
      const double le = o.y[static_cast<size_t>(i - 1)];
      const double te = o.y[static_cast<size_t>(2 * n - i)];
      EXPECT_NEAR(le - te, c * f, 1e-6);  // the whole chord, foreshortened
      EXPECT_NEAR(le, s.geometry.pitchAxis * c * f, 1e-6);
    }
  }
}

}  // namespace
}  // namespace dravik
