// Whole-program session with the example propeller and nacelle: ARBI from the
// example script, INTE at a few radii, NACE of the example body, WAKR.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "numeric/spline_reference.h"
#include "menus/toplevel.h"
#include "support/session.h"

namespace dravik {
namespace {

using testing::exampleText;
using testing::Harness;
using testing::kPi;
using testing::RefSpline;
using testing::ScratchDir;
using testing::splitLines;

// The example propeller's table and size, read from the script itself.
struct Propeller {
  double tip = 0.0, hub = 0.0;
  std::vector<double> r, c, a;
  Propeller() {
    std::istringstream in(exampleText("propeller.arbi"));
    std::string word;
    int blades = 0, n = 0;
    double speed = 0.0;
    in >> word >> blades >> speed >> tip >> hub >> n;
    for (int k = 0; k < n; ++k) {
      double x, ch, an;
      in >> x >> ch >> an;
      r.push_back(x);
      c.push_back(ch);
      a.push_back(an);
    }
  }
  double h() const { return hub / tip; }
  double tOf(double x) const { return std::asin(std::sqrt((x * x - h() * h()) / (1 - h() * h()))); }
};

struct Row {
  double r, radius, chord, angle;
};

std::vector<Row> inteRows(const std::vector<std::string> &lines) {
  std::vector<Row> rows;
  for (const auto &l : lines) {
    double v[7];
    if (std::sscanf(l.c_str(), "%lf %lf %lf %lf %lf %lf %lf", &v[0], &v[1], &v[2], &v[3], &v[4],
                    &v[5], &v[6]) == 7)
      rows.push_back({v[0], v[1], v[2], v[3]});
  }
  return rows;
}

TEST(GeometrySession, ExamplePropellerInterpolatedAndPutBehindTheExampleNacelle) {
  ScratchDir dir;
  // File names hold 32 characters, so the nacelle file is typed by a short
  // name in the scratch directory rather than by the example's full path.
  dir.writeFile("nacelle.dat", exampleText("nacelle.dat"));
  const std::string script = exampleText("propeller.arbi") +
                             "INTE\n0.3\n0.5\n0.75\n0.95\n0\nn\n"
                             "NACE\nnacelle.dat\n"
                             "WAKR\n0.2\n"
                             "QUIT\n";
  Harness h(script);
  ASSERT_EQ(DRAVIK(*h.ctx), 0);
  const RotorState &s = h.ctx->s;
  const auto lines = splitLines(h.output());
  auto has = [&](const std::string &l) {
    return std::find(lines.begin(), lines.end(), l) != lines.end();
  };

  // ARBI
  const Propeller p;
  EXPECT_TRUE(has("New rotor geometry created."));
  EXPECT_EQ(s.geometry.bladeCount, 2);
  EXPECT_FLOAT_EQ(s.geometry.tipRadius, static_cast<float>(p.tip));
  EXPECT_FLOAT_EQ(s.geometry.hubRadiusRatio, static_cast<float>(p.h()));

  // INTE, against the same chain in double precision: splines of the typed
  // table in the grid parameter, sampled at the stations, splined again.
  std::vector<double> tIn, angRad;
  for (size_t k = 0; k < p.r.size(); ++k) {
    tIn.push_back(p.tOf(p.r[k]));
    angRad.push_back(p.a[k] * kPi / 180.0);
  }
  const RefSpline chordIn(tIn, p.c), angleIn(tIn, angRad);
  std::vector<double> tSt, chordSt, angleSt;
  for (int i = 1; i <= 30; ++i) {
    const double t = (i - 0.5) * kPi / 60.0;
    tSt.push_back(t);
    chordSt.push_back(std::fabs(chordIn(t)));
    angleSt.push_back(angleIn(t));
  }
  const RefSpline chordSt2(tSt, chordSt), angleSt2(tSt, angleSt);
  const auto rows = inteRows(lines);
  const double xs[4] = {0.3, 0.5, 0.75, 0.95};
  ASSERT_EQ(rows.size(), 4u);
  for (size_t k = 0; k < 4; ++k) {
    const double t = p.tOf(xs[k]);
    EXPECT_NEAR(rows[k].r, xs[k], 5e-4);
    EXPECT_NEAR(rows[k].radius, xs[k] * p.tip, 5e-4);
    EXPECT_NEAR(rows[k].chord, chordSt2(t) * p.tip, 6e-5) << xs[k];
    EXPECT_NEAR(rows[k].angle, angleSt2(t) * 180.0 / kPi, 6e-3) << xs[k];
  }
  // At a typed radius the table gives back (nearly) what was typed.
  EXPECT_NEAR(rows[2].chord, 0.103 * p.tip, 3e-4);
  EXPECT_NEAR(rows[2].angle, 18.3, 0.03);

  // NACE: body radius from the reference area, velocities from the sources.
  std::istringstream body(exampleText("nacelle.dat"));
  double xDisk, aRef;
  body >> xDisk >> aRef;
  std::vector<double> bx, ba;
  for (double x, a; body >> x >> a;) {
    bx.push_back(x / p.tip - xDisk / p.tip);
    ba.push_back(a / (p.tip * p.tip));
  }
  char buf[64];
  std::snprintf(buf, sizeof buf, "Far wake displacement body radius r/R:%10.3f",
                std::sqrt(aRef / (p.tip * p.tip) / kPi));
  EXPECT_TRUE(has(buf)) << buf;
  EXPECT_TRUE(has("  i      u/U        r/R"));
  for (int i = 1; i <= 30; ++i) {
    const double r = s.geometry.stationRadius(i);
    double sum = 0.0;
    for (size_t k = 0; k + 1 < bx.size(); ++k) {
      const double xm = (bx[k + 1] + bx[k]) / 2.0;
      sum += (ba[k + 1] - ba[k]) * xm / std::pow(r * r + xm * xm, 1.5);
    }
    const double u = -sum / (4.0 * kPi);
    EXPECT_NEAR(s.external.nacelleAxialVel(i), u, 2e-6 + 1e-4 * std::fabs(u)) << i;
    if ((i - 1) % 3 == 0) {
      std::snprintf(buf, sizeof buf, "%3d%11.5f%10.3f", i,
                    static_cast<double>(s.external.nacelleAxialVel(i)), r);
      EXPECT_TRUE(has(buf)) << buf;
    }
  }

  // WAKR: the body is widened to 0.2 m and the far wake follows it.
  EXPECT_TRUE(has("far wake displacement body radius (m)  r> "));
  EXPECT_FLOAT_EQ(s.external.wakeBodyRadius, 0.2f / static_cast<float>(p.tip));
  EXPECT_GT(s.solution.wakeRadius(1), s.external.wakeBodyRadius);
  float area = s.external.wakeBodyRadius * s.external.wakeBodyRadius;
  for (int i = 1; i <= 30; ++i)
    area += 2.0f * s.geometry.stationRadius(i) * s.geometry.stationWidth(i) * (1.0f + s.external.nacelleAxialVel(i));
  EXPECT_NEAR(s.solution.wakeTipRadius, std::sqrt(area), 2e-6f);
  EXPECT_EQ(lines.back(), "Stop - Program terminated.");
}

TEST(GeometrySession, WakeRadiusAndNacelleNeedARotor) {
  ScratchDir dir;
  const auto r = testing::runProgram("WAKR\nNACE\nINTE\nQUIT\n");
  EXPECT_EQ(r.status, 0);
  int count = 0;
  for (const auto &l : r.lines()) count += l == "Must define rotor geometry first";
  EXPECT_EQ(count, 3);
}

}  // namespace
}  // namespace dravik
