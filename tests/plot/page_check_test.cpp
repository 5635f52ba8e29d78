// The page checker on small pages made for it, then on every page that the
// two plot scripts of examples/ draw: nothing written over anything else,
// no curve through text, axis numbers at round steps.
#include "plot/page_check.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "app/cli.h"
#include "plot/axes.h"
#include "plot/libplot.h"
#include "plot/svg.h"
#include "support/session.h"

namespace dravik {
namespace {

using testing::checkPage;
using testing::readText;
using testing::ScratchDir;

// ---- The checker on pages made for it ----

// One page through the SVG back end: a frame with an axis of numbers
// `ticks` (values and positions given), texts, and after the frame one data
// curve.
struct Sketch {
  std::vector<std::pair<float, float>> ticks;  // value, position across
  std::vector<std::tuple<float, float, std::string>> texts;
  std::vector<std::pair<float, float>> curve;
  int decimals = 3;  // of the axis numbers
};

std::string drawSketch(const Sketch &k) {
  ScratchDir dir;
  std::string page;
  std::filesystem::create_directories(dir.path() / "pages");
  {
    PlotLog out;
    out.device = std::make_unique<SvgPlotter>(dir.path() / "pages", nullptr);
    PLBEGIN(out, 0, true, 6);
    PLSCALE(out, 8.0f);
    PLMOVE(out, 0.0f, 0.0f, PenCode::Up);
    PLMOVE(out, 1.0f, 0.0f, PenCode::Down);
    PLMOVE(out, 1.0f, 0.6f, PenCode::Down);
    for (const auto &[v, x] : k.ticks) PLNUMBER(out, x, -0.03f, 0.014f, v, 0.0f, k.decimals);
    for (const auto &[x, y, t] : k.texts) plotText(out, x, y, 0.014f, t);
    PLBREAK(out);
    PLPEN(out, 3);
    for (size_t i = 0; i < k.curve.size(); ++i)
      PLMOVE(out, k.curve[i].first, k.curve[i].second, i == 0 ? PenCode::Up : PenCode::Down);
    PLMOVE(out, 0.0f, 0.0f, PenCode::EndOfPage);
  }
  for (const auto &e : std::filesystem::directory_iterator(dir.path() / "pages"))
    page = readText(e.path());
  return page;
}

const Sketch kClean{{{0.0f, 0.0f}, {0.25f, 0.25f}, {0.5f, 0.5f}, {0.75f, 0.75f}},
                    {{0.0f, 0.65f, "CL against r/R"}},
                    {{0.1f, 0.1f}, {0.9f, 0.5f}}};

TEST(PageChecker, FindsNothingOnAPageThatReadsWell) {
  EXPECT_EQ(checkPage(drawSketch(kClean)), std::vector<std::string>{});
}

TEST(PageChecker, FindsTextOverText) {
  Sketch k = kClean;
  // Half a character height above the title: the boxes overlap.
  k.texts.emplace_back(0.05f, 0.657f, "TIP");
  const auto found = checkPage(drawSketch(k));
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0], "text over text: \"CL against r/R\" and \"TIP\"");
  // A line lower, clear of it.
  k.texts.back() = {0.05f, 0.62f, "TIP"};
  EXPECT_EQ(checkPage(drawSketch(k)), std::vector<std::string>{});
}

TEST(PageChecker, FindsACurveThroughText) {
  Sketch k = kClean;
  k.texts.emplace_back(0.4f, 0.3f, "eta");
  k.curve = {{0.1f, 0.1f}, {0.42f, 0.305f}, {0.9f, 0.5f}};  // through the word
  auto found = checkPage(drawSketch(k));
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0], "curve through text: \"eta\"");
  // Passing just under the baseline still meets the descenders' room.
  k.curve = {{0.1f, 0.298f}, {0.9f, 0.298f}};
  EXPECT_EQ(checkPage(drawSketch(k)).size(), 1u);
  // Well below it, nothing.
  k.curve = {{0.1f, 0.25f}, {0.9f, 0.25f}};
  EXPECT_EQ(checkPage(drawSketch(k)), std::vector<std::string>{});
}

struct TickCase {
  const char *name;
  std::vector<std::pair<float, float>> ticks;
  bool round;
  int decimals = 3;
};

class PageCheckerTicks : public ::testing::TestWithParam<TickCase> {};

TEST_P(PageCheckerTicks, AcceptsOnlyRoundEvenSteps) {
  Sketch k = kClean;
  k.ticks = GetParam().ticks;
  k.decimals = GetParam().decimals;
  const auto found = checkPage(drawSketch(k));
  if (GetParam().round) {
    EXPECT_EQ(found, std::vector<std::string>{});
  } else {
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].rfind("axis numbers not at round steps:", 0), 0u) << found[0];
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PageCheckerTicks,
    ::testing::Values(
        TickCase{"TwoAndAHalfTenths", {{0.0f, 0.0f}, {0.25f, 0.3f}, {0.5f, 0.6f}}, true},
        TickCase{"Fives", {{-10.0f, 0.0f}, {-5.0f, 0.3f}, {0.0f, 0.6f}, {5.0f, 0.9f}}, true},
        TickCase{"TwoHundredths", {{0.02f, 0.0f}, {0.04f, 0.5f}, {0.06f, 1.0f}}, true},
        // Odd steps of an axis cut into equal parts of an odd range.
        TickCase{"PointTwoFour", {{0.4f, 0.0f}, {0.64f, 0.3f}, {0.88f, 0.6f}}, false},
        TickCase{"PointZeroThreeSix", {{0.02f, 0.0f}, {0.056f, 0.3f}, {0.092f, 0.6f}}, false},
        TickCase{"Threes", {{0.0f, 0.0f}, {3.0f, 0.3f}, {6.0f, 0.6f}}, false},
        // A round step drawn with too few decimals no longer steps evenly.
        TickCase{
            "RoundedAway", {{0.0f, 0.0f}, {0.025f, 0.3f}, {0.05f, 0.6f}, {0.075f, 0.9f}}, false, 2},
        // Round values at uneven places.
        TickCase{"UnevenPlaces", {{0.0f, 0.0f}, {0.2f, 0.2f}, {0.4f, 0.6f}}, false}),
    [](const auto &info) { return std::string(info.param.name); });

// ---- Every page of the plot scripts ----

// Runs an example script with --plots in a scratch folder (beside the
// slipstream and structural files it reads) and returns the pages' names and texts.
std::vector<std::pair<std::string, std::string>> scriptPages(const std::string &script) {
  ScratchDir dir;
  std::filesystem::create_directory("examples");
  std::filesystem::copy_file(testing::examplePath("slipstream.dat"), "examples/slipstream.dat");
  std::filesystem::copy_file(testing::examplePath("propeller.str"), "examples/propeller.str");
  const std::string path = testing::examplePath(script);
  const char *argv[] = {"dravik", "--plots", "pages", path.c_str()};
  std::istringstream in;
  std::ostringstream out, err;
  EXPECT_EQ(runDravik(4, argv, in, out, err, false, ""), 0) << err.str();
  std::vector<std::pair<std::string, std::string>> pages;
  for (const auto &e : std::filesystem::directory_iterator(dir.path() / "pages"))
    pages.emplace_back(e.path().filename().string(), readText(e.path()));
  std::sort(pages.begin(), pages.end());
  return pages;
}

class ScriptPages : public ::testing::TestWithParam<const char *> {};

TEST_P(ScriptPages, ReadAtAGlance) {
  const auto pages = scriptPages(GetParam());
  ASSERT_GE(pages.size(), 9u);
  for (const auto &[name, svg] : pages) {
    SCOPED_TRACE(name);
    EXPECT_EQ(checkPage(svg), std::vector<std::string>{});
  }
}

INSTANTIATE_TEST_SUITE_P(Examples, ScriptPages, ::testing::Values("plots.txt", "plots_more.txt"),
                         [](const auto &info) {
                           std::string n = info.param;
                           return n.substr(0, n.find('.'));
                         });

}  // namespace
}  // namespace dravik
