// JMAP in whole-program sessions on the example propeller: prompts and
// limits, the printed points against the dump file, the blade left as it
// was, and the refusals.
#include "menus/map/jmap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "io/dump.h"
#include "support/session.h"

namespace dravik {
namespace {

using testing::exampleText;
using testing::kPi;
using testing::ProgramRun;
using testing::ScratchDir;
using testing::splitLines;

// The example propeller at an advance ratio of 0.16 (J = 0.503, tip speed
// 312.5 m/s at 50 m/s).
std::string propellerAt016() { return exampleText("propeller.arbi") + "OPER\nADVA\n0.16\n\n"; }

// J from j1 to j2 by dj, Cp from c1 to c2 by dc, into `file`.
std::string jmap(const std::string &jr, const std::string &cr, const std::string &file) {
  return "JMAP\n" + jr + "\n" + cr + "\n" + file + "\n";
}

struct JmapSession {
  ScratchDir dir;
  ProgramRun run;
  std::vector<std::string> lines;
  explicit JmapSession(const std::string &input)
      : run(input + "QUIT\n"), lines(splitLines(run.output())) {}
  int count(const std::string &line) const {
    int n = 0;
    for (const auto &l : lines) n += l == line;
    return n;
  }
  bool ended() const { return run.status == 0 && lines.back() == "Stop - Program terminated."; }
};

// A printed map point.
struct Point {
  int i, k;
  float j, cp, eff, btip;
};

std::vector<Point> points(const std::vector<std::string> &lines) {
  std::vector<Point> pts;
  for (const auto &l : lines) {
    Point p{};
    if (std::sscanf(l.c_str(), "%d %d  J =%f  Cp =%f      eff =%f  Btip =%f", &p.i, &p.k, &p.j,
                    &p.cp, &p.eff, &p.btip) == 6)
      pts.push_back(p);
  }
  return pts;
}

TEST(Jmap, PromptsAndTipSpeedParameters) {
  JmapSession s(propellerAt016() + jmap("0.4\n0.6\n0.1", "0.02\n0.04\n0.01", "map.dmp"));
  const std::string out = s.run.output();
  for (const char *prompt :
       {"Enter smallest J (advance ratio * pi) ", "Enter  largest J (advance ratio * pi) ",
        "Enter J increment ", "Enter smallest Cp", "Enter  largest Cp", "Enter Cp increment ",
        "Enter dump filename"})
    EXPECT_NE(out.find(prompt), std::string::npos) << prompt;
  const int head = s.count("Tip speed parameters to be held fixed(from current conditions):");
  EXPECT_EQ(head, 1);
  // Tip speed 50 / 0.16 = 312.5 m/s; R = 0.9 m; the fluid of the run.
  const RotorState &st = s.run.s();
  char re[64], ma[64];
  std::snprintf(re, sizeof re, "Reynolds number   (wR) R / nu =%6.3f e 6",
                double(st.fluid.density) * 0.9 * 312.5 / double(st.fluid.viscosity) * 1e-6);
  std::snprintf(ma, sizeof ma, "Mach number           wR / c  =%6.3f",
                312.5 / double(st.fluid.speedOfSound));
  EXPECT_EQ(s.count(re), 1) << re;
  EXPECT_EQ(s.count(ma), 1) << ma;
  EXPECT_EQ(s.count("Calculating points ..."), 1);
  EXPECT_TRUE(s.ended());
}

TEST(Jmap, PrintedPointsEqualTheDumpFile) {
  JmapSession s(propellerAt016() + jmap("0.4\n0.7\n0.1", "0.02\n0.08\n0.02", "map.dmp"));
  const std::vector<Point> pts = points(s.lines);
  ASSERT_GE(pts.size(), 8u);
  const auto d = readMapDump("map.dmp");
  ASSERT_TRUE(d.has_value());
  ASSERT_EQ(d->jCount, 4);
  ASSERT_EQ(d->cpCount, 4);
  // The dump holds the 3/4-radius angle, the console the tip angle: they
  // differ by the entry blade's angle difference between the two radii.
  Context &ctx = *s.run.h.ctx;
  const double offset =
      (bladeAngleAt(ctx.s.geometry, 0.75f, ctx.sink) - ctx.s.geometry.bladeAngle(ctx.s.geometry.stationCount)) * 180.0 / kPi;
  std::map<int, std::pair<int, int>> range;  // K range printed per J
  char buf[32];
  for (const Point &p : pts) {
    const size_t i = static_cast<size_t>(p.i - 1), k = static_cast<size_t>(p.k - 1);
    std::snprintf(buf, sizeof buf, "%7.4f", d->jValue[i]);
    EXPECT_FLOAT_EQ(std::stof(buf), p.j);
    std::snprintf(buf, sizeof buf, "%7.4f", d->cpValue[k]);
    EXPECT_FLOAT_EQ(std::stof(buf), p.cp);
    std::snprintf(buf, sizeof buf, "%7.4f", d->efficiency[k][i]);
    EXPECT_FLOAT_EQ(std::stof(buf), p.eff);
    EXPECT_NEAR(d->bladeAngle[k][i], p.btip + offset, 0.006);
    auto &r = range.try_emplace(p.i, p.k, p.k).first->second;
    r.second = p.k;
  }
  for (int i = 1; i <= d->jCount; ++i) {
    const size_t ki = static_cast<size_t>(i - 1);
    ASSERT_TRUE(range.count(i)) << i;
    // No point of this map converges to a non-positive efficiency, so each
    // J's printed points start at its first good one.
    EXPECT_EQ(range[i].first, d->firstIndex[ki]);
    EXPECT_EQ(d->lastIndex[ki], range[i].second);
    EXPECT_GE(d->firstIndex[ki], 1);
    EXPECT_EQ(d->caseName.size(), 32u);
  }
  // Record 2: tip Reynolds and Mach numbers over the entry J.
  const double j0 = kPi * 0.16;
  EXPECT_NEAR(d->machPerJ, 312.5 / double(ctx.s.fluid.speedOfSound) / j0, 1e-4);
}

// The map of the examples runs at helical tip Mach numbers past 0.9: one
// warning line for the whole map, right after its last point, naming the
// innermost r/R at which a solved point's sections pass Mach 0.9. (The
// report of the entry point, ADVA 0.16, carries its own before the map.) A
// map at a low tip speed draws none.
TEST(Jmap, SectionsPastMachNineTenthsAreWarnedOfOncePerMap) {
  const std::string prefix = "Warning: section Mach number above 0.90 at r/R >= ";
  JmapSession fast(exampleText("jmap_session.txt"));
  int start = -1, warnings = 0, at = -1, lastPoint = -1;
  for (size_t i = 0; i < fast.lines.size(); ++i) {
    const int k = static_cast<int>(i);
    if (fast.lines[i] == "Calculating points ...") start = k;
    if (start < 0) continue;
    if (fast.lines[i].rfind(prefix, 0) == 0) {
      ++warnings;
      at = k;
    }
    if (!points({fast.lines[i]}).empty()) lastPoint = k;
  }
  ASSERT_GE(start, 0);
  ASSERT_EQ(warnings, 1) << fast.run.output();
  EXPECT_EQ(at, lastPoint + 1);
  const std::string &w = fast.lines[static_cast<size_t>(at)];
  ASSERT_EQ(w.size(), prefix.size() + 4 + std::string(" (no drag rise modelled)").size()) << w;
  const float r = std::stof(w.substr(prefix.size(), 4));
  EXPECT_GT(r, 0.0f);
  EXPECT_LT(r, 1.0f);

  JmapSession slow(exampleText("propeller.arbi") + "OPER\nADVA\n0.3\n\n" +
                   jmap("0.8\n1.0\n0.1", "0.02\n0.06\n0.02", "map.dmp"));
  EXPECT_FALSE(points(slow.lines).empty());
  EXPECT_EQ(slow.run.output().find(prefix), std::string::npos);
}

// The point J 0.6, Cp 0.02 of the example propeller's map (solved at
// advance ratio 0.16) runs out of iterations in both passes: it is a failed
// point, named on each of its lines, and not recorded; the next Cp starts
// from its last iterate's pitch and converges. At J 0.4, Cp 0.02 the Graded
// Momentum pass runs out of iterations but the Potential pass converges:
// that point stands.
TEST(Jmap, APointAtItsIterationLimitIsAFailedPointNamedOnItsLines) {
  JmapSession s(propellerAt016() + jmap("0.4\n0.7\n0.1", "0.02\n0.08\n0.02", "map.dmp"));
  for (const char *line :
       {"   3   1  J = 0.6000  Cp = 0.0200      Graded Mom. iteration limit exceeded",
        "   3   1  J = 0.6000  Cp = 0.0200      Pot. iteration limit exceeded",
        "   3   1  J = 0.6000  Cp = 0.0200      not converged",
        "   1   1  J = 0.4000  Cp = 0.0200      Graded Mom. iteration limit exceeded"})
    EXPECT_EQ(s.count(line), 1) << line;
  // No limit message that does not say which point it belongs to.
  EXPECT_EQ(s.count("Graded Mom. iteration limit exceeded"), 0);
  EXPECT_EQ(s.count("Pot. iteration limit exceeded"), 0);
  const std::vector<Point> pts = points(s.lines);
  const auto at = [&](int i, int k) {
    return std::count_if(pts.begin(), pts.end(),
                         [&](const Point &p) { return p.i == i && p.k == k; });
  };
  EXPECT_EQ(at(3, 1), 0);
  EXPECT_EQ(at(3, 2), 1);
  EXPECT_EQ(at(1, 1), 1);
  const auto d = readMapDump("map.dmp");
  ASSERT_TRUE(d.has_value());
  EXPECT_EQ(d->firstIndex[2], 2);
  EXPECT_EQ(d->lastIndex[2], 4);
  EXPECT_EQ(d->efficiency[0][2], 0.0f);  // never a figure of the failed iterate
  EXPECT_EQ(d->firstIndex[0], 1);
}

TEST(Jmap, TooManyJValuesAreCutToSeventyOne) {
  // 0 to 10 by 0.1 is 101 values; at this tip Mach number (0.918) every J
  // above 3.25 is skipped, so the cut map stays quick.
  JmapSession s(propellerAt016() + jmap("0\n10\n0.1", "0.03\n0.03\n0.01", "map.dmp"));
  EXPECT_EQ(s.count("Array overflow."), 1);
  EXPECT_EQ(s.count("Number of J`s set to 71"), 1);
  const auto d = readMapDump("map.dmp");
  ASSERT_TRUE(d.has_value());
  EXPECT_EQ(d->jCount, 71);
  EXPECT_FLOAT_EQ(d->jValue[70], 7.0f);
  // J = 0 has no power coefficient; from J = 3.3 on the freestream Mach
  // number passes 0.95.
  EXPECT_EQ(d->lastIndex[0], 0);
  EXPECT_EQ(d->lastIndex[33], 0);
  char skip[80];
  std::snprintf(skip, sizeof skip, "J =%6.3f  yields excessive freestream Mach =%7.3f", 3.3,
                3.3 / kPi * 312.5 / double(s.run.s().fluid.speedOfSound));
  EXPECT_EQ(s.count(skip), 1) << skip;
  EXPECT_GT(s.count("skipping to next J"), 30);
}

TEST(Jmap, TooManyCpValuesAreCutToSixtyOne) {
  JmapSession s(propellerAt016() + jmap("0.5\n0.5\n0.1", "0\n10\n0.1", "map.dmp"));
  EXPECT_EQ(s.count("Array overflow."), 1);
  EXPECT_EQ(s.count("Number of Cp`s set to 61"), 1);
  const auto d = readMapDump("map.dmp");
  ASSERT_TRUE(d.has_value());
  EXPECT_EQ(d->cpCount, 61);
  EXPECT_EQ(d->jCount, 1);
}

TEST(Jmap, TheBladeAndAnOperSolveAreUnchangedByAMap) {
  // The same OPER solve before and after a map (the map leaves the flight
  // speed of its last J, so the speed is set back first).
  const std::string solve = "OPER\nVELO\n50\nADVA\n0.16\n\n";
  JmapSession before(propellerAt016() + solve);
  JmapSession after(propellerAt016() + jmap("0.4\n0.7\n0.1", "0.02\n0.08\n0.02", "map.dmp") +
                    solve);
  const RotorState &a = before.run.s();
  const RotorState &b = after.run.s();
  for (int i = 1; i <= a.geometry.stationCount; ++i) {
    EXPECT_EQ(b.geometry.bladeAngle(i), a.geometry.bladeAngle(i)) << i;
    EXPECT_EQ(b.geometry.bladeAngleRef(i), a.geometry.bladeAngleRef(i)) << i;
  }
  // The last report of each run, from its opening rule to its end.
  auto lastReport = [](const std::vector<std::string> &lines) {
    const std::string rule(72, '=');
    std::vector<size_t> rules;
    for (size_t i = 0; i < lines.size(); ++i)
      if (lines[i] == rule) rules.push_back(i);
    if (rules.size() < 2) return std::vector<std::string>();
    const auto open = static_cast<long>(rules[rules.size() - 2]);
    const auto close = static_cast<long>(rules.back());
    return std::vector<std::string>(lines.begin() + open, lines.begin() + close + 1);
  };
  const auto ra = lastReport(before.lines);
  const auto rb = lastReport(after.lines);
  ASSERT_GT(ra.size(), 10u);
  EXPECT_EQ(ra, rb);
}

TEST(Jmap, ADumpFileThatCannotBeCreatedIsNamedAndTheProgramGoesOn) {
  JmapSession s(propellerAt016() + jmap("0.5\n0.5\n0.1", "0.03\n0.03\n0.01", "no_dir/map.dmp") +
                "JMAP\n/\n/\n/\n/\n/\n/\nagain.dmp\n");
  EXPECT_EQ(s.count("Dump file no_dir/map.dmp could not be written.  The map is not saved"), 1);
  EXPECT_EQ(points(s.lines).size(), 2u);  // the map was printed, and printed again
  // The second map took the ranges kept from the first.
  const auto d = readMapDump("again.dmp");
  ASSERT_TRUE(d.has_value());
  EXPECT_FLOAT_EQ(d->jValue[0], 0.5f);
  EXPECT_FLOAT_EQ(d->cpValue[0], 0.03f);
  EXPECT_TRUE(s.ended());
}

// A J or Cp range that gives no grid is named and nothing is computed: no
// dump prompt, no point, no file; the next word goes to the top level.
struct EmptyRange {
  const char *name;
  const char *jRange, *cpRange;
  const char *message;
  bool cpAsked;
};

class JmapEmptyRange : public ::testing::TestWithParam<EmptyRange> {};

TEST_P(JmapEmptyRange, SaysSoAndComputesNothing) {
  const EmptyRange &c = GetParam();
  JmapSession s(propellerAt016() + "JMAP\n" + c.jRange + "\n" +
                (c.cpAsked ? c.cpRange + std::string("\n") : "") + "ATMO\n0\n");
  EXPECT_EQ(s.count(c.message), 1) << s.run.output();
  const std::string out = s.run.output();
  EXPECT_EQ(out.find("Enter smallest Cp") != std::string::npos, c.cpAsked);
  EXPECT_EQ(out.find("Enter dump filename"), std::string::npos);
  EXPECT_EQ(out.find("Calculating points"), std::string::npos);
  EXPECT_TRUE(points(s.lines).empty());
  EXPECT_NE(out.find("flight altitude (km)"), std::string::npos);
  EXPECT_EQ(out.find("command not recognized"), std::string::npos);
  EXPECT_TRUE(s.ended());
}

INSTANTIATE_TEST_SUITE_P(
    Ranges, JmapEmptyRange,
    ::testing::Values(EmptyRange{"ZeroJStep", "0.4\n0.6\n0", "",
                                 "J increment is zero: map not calculated", false},
                      EmptyRange{"JAgainstItsStep", "0.6\n0.4\n0.1", "",
                                 "J range runs against its increment: map not calculated", false},
                      EmptyRange{"ZeroCpStep", "0.4\n0.6\n0.1", "0.02\n0.04\n0",
                                 "Cp increment is zero: map not calculated", true},
                      EmptyRange{"CpAgainstItsStep", "0.4\n0.6\n0.1", "0.04\n0.02\n0.01",
                                 "Cp range runs against its increment: map not calculated", true}),
    [](const auto &info) { return std::string(info.param.name); });

// A flight speed whose tip speed overflows is refused before the prompts.
TEST(Jmap, RefusesATipSpeedThatOverflows) {
  JmapSession s(propellerAt016() + "OPER\nVELO\n3.4e38\n\nJMAP\nATMO\n0\n");
  EXPECT_EQ(s.count("Tip speed out of range: its Reynolds or Mach number is not finite"), 1)
      << s.run.output();
  EXPECT_EQ(s.run.output().find("Enter smallest J"), std::string::npos);
  EXPECT_EQ(s.run.output().find("Inf"), std::string::npos);
  EXPECT_TRUE(s.ended());
}

TEST(Jmap, RefusesWithoutARotor) {
  JmapSession none("JMAP\n");
  EXPECT_EQ(none.count("Must define rotor geometry first"), 1);
  EXPECT_EQ(none.run.output().find("Enter smallest J"), std::string::npos);
  EXPECT_TRUE(none.ended());
}

}  // namespace
}  // namespace dravik
