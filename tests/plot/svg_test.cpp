// SVG plot pages: the back end on its own (placement, pens, names, failed
// pages) and every plot of the example script rendered by a real SVG
// renderer.
#include "plot/svg.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>

#include "app/cli.h"
#include "plot/axes.h"
#include "plot/libplot.h"
#include "support/case_names.h"
#include "support/session.h"

namespace dravik {
namespace {

using testing::readText;
using testing::ScratchDir;
using testing::splitLines;

// ---- Reading pages back ----

struct Polyline {
  int pen;
  std::vector<std::pair<float, float>> pts;
};

struct Label {
  int pen;
  float x, y;
  std::string text;
};

std::vector<Polyline> polylines(const std::string &svg) {
  std::vector<Polyline> out;
  const std::regex re("<polyline class=\"p(\\d)\" points=\"([^\"]*)\"/>");
  for (auto it = std::sregex_iterator(svg.begin(), svg.end(), re); it != std::sregex_iterator();
       ++it) {
    Polyline p{std::stoi((*it)[1]), {}};
    std::istringstream pts((*it)[2].str());
    std::string pair;
    while (pts >> pair) {
      const size_t comma = pair.find(',');
      p.pts.emplace_back(std::stof(pair.substr(0, comma)), std::stof(pair.substr(comma + 1)));
    }
    out.push_back(p);
  }
  return out;
}

std::vector<Label> labels(const std::string &svg) {
  std::vector<Label> out;
  const std::regex re("<text class=\"p(\\d)\" x=\"([^\"]*)\" y=\"([^\"]*)\"[^>]*>([^<]*)</text>");
  for (auto it = std::sregex_iterator(svg.begin(), svg.end(), re); it != std::sregex_iterator();
       ++it)
    out.push_back({std::stoi((*it)[1]), std::stof((*it)[2]), std::stof((*it)[3]), (*it)[4]});
  return out;
}

// What a page draws after its frame (the data and their labels).
std::string dataPart(const std::string &svg) {
  const size_t at = svg.find("<g clip-path=");
  return at == std::string::npos ? std::string() : svg.substr(at);
}

// The view box: x, y, width, height in drawing units.
std::vector<float> viewBox(const std::string &svg) {
  std::smatch m;
  if (!std::regex_search(svg, m, std::regex("viewBox=\"([^\"]*)\""))) return {};
  std::istringstream in(m[1].str());
  std::vector<float> v(4);
  in >> v[0] >> v[1] >> v[2] >> v[3];
  return v;
}

// ---- The back end driven through the primitives ----

struct SvgFixture : ::testing::Test {
  ScratchDir dir;
  testing::Harness h;
  Context &ctx = *h.ctx;
  void SetUp() override {
    ctx.plot.device = std::make_unique<SvgPlotter>(
        dir.path() / "pages", [&con = ctx.con](const std::string &line) { con.list({line}); });
    std::string why;
    ASSERT_TRUE(preparePlotDirectory(dir.path() / "pages", why)) << why;
  }
  std::string page(const std::string &name) const { return readText(dir.path() / "pages" / name); }
};

TEST_F(SvgFixture, PlacesLinesTextAndNumbersAtOriginAndScale) {
  plotPageName(ctx.plot, "check");
  PLBEGIN(ctx.plot, 0, false, 6);
  PLMOVE(ctx.plot, 1.0f, 0.5f,
         PenCode::NewOrigin);  // origin 1 in right, 0.5 in up, before the scale
  PLSCALE(ctx.plot, 8.0f);
  PLPEN(ctx.plot, 2);
  PLMOVE(ctx.plot, 0.0f, 0.0f, PenCode::Up);
  PLMOVE(ctx.plot, 1.0f, 0.0f, PenCode::Down);
  PLMOVE(ctx.plot, 1.0f, 0.5f, PenCode::Down);
  PLPEN(ctx.plot, 3);
  PLTEXT(ctx.plot, 0.25f, 0.25f, 0.02f, "V/hR = ", 0.0f, 7);
  PLNUMBER(ctx.plot, 0.5f, 0.25f, 0.02f, 0.12345f, 0.0f, 3);
  PLMOVE(ctx.plot, 0.1f, 0.1f, PenCode::NewOrigin);  // origin moves again, now in scaled units
  PLPEN(ctx.plot, 4);
  PLMOVE(ctx.plot, 0.0f, 0.0f, PenCode::Up);
  PLMOVE(ctx.plot, 0.0f, 0.1f, PenCode::Down);
  PLDONE(ctx.plot);
  PLMOVE(ctx.plot, 0.0f, 0.0f, PenCode::EndOfPage);

  EXPECT_EQ(h.output(),
            "Plot page written: " + (dir.path() / "pages" / "001-check.svg").string() + "\n");
  const std::string svg = page("001-check.svg");
  const auto lines = polylines(svg);
  ASSERT_EQ(lines.size(), 2u);
  // 96 drawing units per inch; y grows downwards.
  EXPECT_EQ(lines[0].pen, 2);
  ASSERT_EQ(lines[0].pts.size(), 3u);
  EXPECT_FLOAT_EQ(lines[0].pts[0].first, 96.0f);
  EXPECT_FLOAT_EQ(lines[0].pts[0].second, -48.0f);
  EXPECT_FLOAT_EQ(lines[0].pts[1].first, 96.0f * 9.0f);
  EXPECT_FLOAT_EQ(lines[0].pts[2].second, -96.0f * 4.5f);
  EXPECT_EQ(lines[1].pen, 4);
  EXPECT_FLOAT_EQ(lines[1].pts[0].first, 96.0f * 1.8f);
  EXPECT_FLOAT_EQ(lines[1].pts[1].second, -96.0f * (1.3f + 0.8f));
  const auto text = labels(svg);
  ASSERT_EQ(text.size(), 2u);
  EXPECT_EQ(text[0].text, "V/\u03A9R =");  // trailing blanks draw nothing
  EXPECT_FLOAT_EQ(text[0].x, 96.0f * 3.0f);
  EXPECT_FLOAT_EQ(text[0].y, -96.0f * 2.5f);
  EXPECT_EQ(text[1].text, "0.123");
  EXPECT_EQ(text[1].pen, 3);
  EXPECT_NE(svg.find("polyline.p2{stroke:#000000"), std::string::npos);
  // The view box holds the drawing with its margin.
  const auto vb = viewBox(svg);
  ASSERT_EQ(vb.size(), 4u);
  EXPECT_LT(vb[0], 96.0f);
  EXPECT_GT(vb[0] + vb[2], 96.0f * 9.0f);
  EXPECT_LT(vb[1], -96.0f * 4.5f);
}

TEST_F(SvgFixture, PagesAreNumberedAndANameGivenDuringThePageRenamesIt) {
  PLBEGIN(ctx.plot, 0, false, 6);
  PLMOVE(ctx.plot, 0.0f, 0.0f, PenCode::EndOfPage);
  plotPageName(ctx.plot, "Oper sweep");
  PLBEGIN(ctx.plot, 0, false, 6);
  PLMOVE(ctx.plot, 0.0f, 0.0f, PenCode::EndOfPage);
  PLBEGIN(ctx.plot, 0, false, 6);
  plotPageName(ctx.plot, "late-name");
  PLMOVE(ctx.plot, 0.0f, 0.0f, PenCode::EndOfPage);
  // A new page begun before the last one ended closes it first.
  PLBEGIN(ctx.plot, 0, false, 6);
  PLBEGIN(ctx.plot, 0, false, 6);
  PLMOVE(ctx.plot, 0.0f, 0.0f, PenCode::EndOfPlotting);
  for (const char *name :
       {"001-plot.svg", "002-oper-sweep.svg", "003-late-name.svg", "004-plot.svg", "005-plot.svg"})
    EXPECT_TRUE(std::filesystem::exists(dir.path() / "pages" / name)) << name;
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "pages" / "003-plot.svg"));
  EXPECT_EQ(splitLines(h.output()).size(), 5u);
  // Every page is a complete document.
  EXPECT_NE(page("004-plot.svg").find("</svg>"), std::string::npos);
}

TEST_F(SvgFixture, CurvesFarOffScaleAreClippedToTheFrame) {
  PLBEGIN(ctx.plot, 0, false, 6);
  PLSCALE(ctx.plot, 1.0f);
  PLMOVE(ctx.plot, 0.0f, 0.0f, PenCode::Up);
  PLMOVE(ctx.plot, 1.0f, 0.0f, PenCode::Down);
  PLMOVE(ctx.plot, 1.0f, 1.0f, PenCode::Down);
  PLBREAK(ctx.plot);
  PLMOVE(ctx.plot, 0.5f, 0.5f, PenCode::Up);
  PLMOVE(ctx.plot, 0.5f, 500.0f, PenCode::Down);  // an efficiency of 800 on a 0..1 axis
  PLMOVE(ctx.plot, 0.0f, 0.0f, PenCode::EndOfPage);
  const std::string svg = page("001-plot.svg");
  const auto vb = viewBox(svg);
  ASSERT_EQ(vb.size(), 4u);
  // A frame one inch high with its border and margin: a little over two
  // inches, nowhere near the 500 the curve asked for.
  EXPECT_LT(vb[3], 96.0f * 2.5f);
  EXPECT_NE(svg.find("clip-path=\"url(#frame)\""), std::string::npos);
}

TEST_F(SvgFixture, PageThatCannotBeWrittenIsReportedAndTheRunGoesOn) {
  // A directory that has become a plain file: no page can be created in it.
  std::filesystem::remove_all(dir.path() / "pages");
  dir.writeFile("pages", "");
  PLBEGIN(ctx.plot, 0, false, 6);
  PLMOVE(ctx.plot, 0.0f, 0.0f, PenCode::Up);
  PLMOVE(ctx.plot, 1.0f, 0.0f, PenCode::Down);
  PLMOVE(ctx.plot, 0.0f, 0.0f, PenCode::EndOfPage);
  const auto out = splitLines(h.output());
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0].rfind("*** Plot page not written: " + (dir.path() / "pages").string(), 0), 0u)
      << out[0];
  auto *svg = dynamic_cast<SvgPlotter *>(ctx.plot.device.get());
  ASSERT_NE(svg, nullptr);
  EXPECT_EQ(svg->failures().size(), 1u);  // the run will end with a failure status
  // The next page is tried again under the next number.
  std::filesystem::remove(dir.path() / "pages");
  std::filesystem::create_directory(dir.path() / "pages");
  PLBEGIN(ctx.plot, 0, false, 6);
  PLMOVE(ctx.plot, 0.0f, 0.0f, PenCode::EndOfPage);
  EXPECT_TRUE(std::filesystem::exists(dir.path() / "pages" / "002-plot.svg"));
}

TEST(PlotDirectory, CreatedWhenMissingAndRefusedWhenItCannotBe) {
  ScratchDir dir;
  std::string why;
  EXPECT_TRUE(preparePlotDirectory(dir.path() / "a" / "b", why));
  EXPECT_TRUE(std::filesystem::is_directory(dir.path() / "a" / "b"));
  EXPECT_TRUE(std::filesystem::is_empty(dir.path() / "a" / "b"));  // the write check leaves nothing
  dir.writeFile("file", "x");
  EXPECT_FALSE(preparePlotDirectory(dir.path() / "file", why));
  EXPECT_FALSE(why.empty());
  EXPECT_FALSE(preparePlotDirectory(dir.path() / "file" / "sub", why));
}

// ---- A shared plot folder: names already there are never written through ----

TEST(PlotDirectory, WriteCheckLeavesALinkUnderItsOldNameAndTheLinksTargetAlone) {
  ScratchDir dir;
  dir.writeFile("victim.txt", "keep me\n");
  std::filesystem::create_directory("pages");
  // Someone else's link under the name the check once used.
  std::filesystem::create_symlink(dir.path() / "victim.txt", "pages/.dravik-write-check");
  std::string why;
  EXPECT_TRUE(preparePlotDirectory(dir.path() / "pages", why)) << why;
  EXPECT_EQ(dir.readFile("victim.txt"), "keep me\n");
  EXPECT_TRUE(std::filesystem::is_symlink("pages/.dravik-write-check"));
  // The check's own file is gone again.
  size_t entries = 0;
  for ([[maybe_unused]] const auto &e : std::filesystem::directory_iterator("pages")) ++entries;
  EXPECT_EQ(entries, 1u);
}

struct PlacedPage {
  const char *name;
  bool link;  // a symbolic link to victim.txt is under the page's name (else an old page)
};
DRAVIK_PRINT_CASE_NAME(PlacedPage)

class PageUnderAnExistingName : public SvgFixture,
                                public ::testing::WithParamInterface<PlacedPage> {};

TEST_P(PageUnderAnExistingName, IsReplacedByAFreshFileAndNothingIsWrittenThroughIt) {
  dir.writeFile("victim.txt", "keep me\n");
  const auto page1 = dir.path() / "pages" / "001-plot.svg";
  if (GetParam().link)
    std::filesystem::create_symlink(dir.path() / "victim.txt", page1);
  else
    dir.writeFile("pages/001-plot.svg", "an old page\n");
  PLBEGIN(ctx.plot, 0, false, 6);
  PLMOVE(ctx.plot, 0.0f, 0.0f, PenCode::Up);
  PLMOVE(ctx.plot, 1.0f, 0.0f, PenCode::Down);
  PLMOVE(ctx.plot, 0.0f, 0.0f, PenCode::EndOfPage);
  EXPECT_EQ(h.output(), "Plot page written: " + page1.string() + "\n");
  EXPECT_EQ(dir.readFile("victim.txt"), "keep me\n");
  EXPECT_FALSE(std::filesystem::is_symlink(page1));
  EXPECT_NE(page("001-plot.svg").find("</svg>"), std::string::npos);
  // Nothing else is left in the folder (no file the page was drawn into).
  std::set<std::string> names;
  for (const auto &e : std::filesystem::directory_iterator(dir.path() / "pages"))
    names.insert(e.path().filename().string());
  EXPECT_EQ(names, std::set<std::string>{"001-plot.svg"});
}

INSTANTIATE_TEST_SUITE_P(Cases, PageUnderAnExistingName,
                         ::testing::Values(PlacedPage{"LinkToAnotherFile", true},
                                           PlacedPage{"OldPage", false}),
                         testing::caseName<PlacedPage>);

TEST_F(SvgFixture, PageThatCannotBePutInPlaceIsReportedAndLeavesNoFile) {
  std::filesystem::create_directory(dir.path() / "pages" / "001-plot.svg");
  PLBEGIN(ctx.plot, 0, false, 6);
  PLMOVE(ctx.plot, 0.0f, 0.0f, PenCode::EndOfPage);
  const std::string where = (dir.path() / "pages" / "001-plot.svg").string();
  EXPECT_EQ(h.output(), "*** Plot page not written: " + where + ": Is a directory\n");
  auto *svg = dynamic_cast<SvgPlotter *>(ctx.plot.device.get());
  ASSERT_NE(svg, nullptr);
  EXPECT_EQ(svg->failures(),
            std::vector<std::string>{"plot page " + where + " could not be written"});
  size_t entries = 0;
  for ([[maybe_unused]] const auto &e : std::filesystem::directory_iterator(dir.path() / "pages"))
    ++entries;
  EXPECT_EQ(entries, 1u);  // the directory that was in the way
}

TEST_F(SvgFixture, TextThatIsNotUtf8OrNotAllowedInXmlIsReplaced) {
  PLBEGIN(ctx.plot, 0, false, 6);
  // A latin-1 case name, a control character, a noncharacter U+FFFF and a
  // Greek letter that stays.
  PLTEXT(ctx.plot, 0.0f, 0.0f, 0.1f,
         "caf\xE9 a\x01"
         "b \xEF\xBF\xBF \xCE\xB7",
         0.0f, 15);
  PLMOVE(ctx.plot, 0.0f, 0.0f, PenCode::EndOfPage);
  const auto text = labels(page("001-plot.svg"));
  ASSERT_EQ(text.size(), 1u);
  EXPECT_EQ(text[0].text, "caf\xEF\xBF\xBD a b \xEF\xBF\xBD \xCE\xB7");
  EXPECT_EQ(page("001-plot.svg").find('\xE9'), std::string::npos);
}

struct GreekCase {
  const char *name, *in, *out;
};
DRAVIK_PRINT_CASE_NAME(GreekCase)
class GreekLabels : public ::testing::TestWithParam<GreekCase> {};
TEST_P(GreekLabels, SingleLettersStandingForGreekAreShownAsGreek) {
  EXPECT_EQ(greekLabel(GetParam().in), GetParam().out);
}
INSTANTIATE_TEST_SUITE_P(
    Cases, GreekLabels,
    ::testing::Values(GreekCase{"Efficiency", "m", "\u03B7"},
                      GreekCase{"AngleOfAttack", "j", "\u03B1"},
                      GreekCase{"Circulation", "G", "\u0393"},
                      GreekCase{"AdvanceRatio", "V/hR = ", "V/\u03A9R = "},
                      GreekCase{"InsideALegend", "   IDEAL m = ", "   IDEAL \u03B7 = "},
                      GreekCase{"Heading", "  V/hR    TC      m", "  V/\u03A9R    TC      \u03B7"},
                      GreekCase{"LetterInsideAWordStays", "mm j2 hR", "mm j2 hR"},
                      GreekCase{"PlainLabel", "CL", "CL"}),
    [](const auto &info) { return std::string(info.param.name); });

struct NumberCase {
  const char *name;
  float value;
  int decimals;
  const char *text;
};
DRAVIK_PRINT_CASE_NAME(NumberCase)
class PlotNumbers : public ::testing::TestWithParam<NumberCase> {};
TEST_P(PlotNumbers, DrawnWithTheirDecimals) {
  EXPECT_EQ(plotNumberText(GetParam().value, GetParam().decimals), GetParam().text);
}
INSTANTIATE_TEST_SUITE_P(Cases, PlotNumbers,
                         ::testing::Values(NumberCase{"Decimals", 0.12345f, 3, "0.123"},
                                           NumberCase{"RoundsUp", 1.9996f, 3, "2.000"},
                                           NumberCase{"Integer", 3.6f, -1, "4"},
                                           NumberCase{"NegativeInteger", -2.4f, -1, "-2"},
                                           NumberCase{"NegativeZeroHasNoSign", -0.0004f, 2, "0.00"},
                                           NumberCase{"NotANumber", NAN, 2, "NaN"}),
                         [](const auto &info) { return std::string(info.param.name); });

// ---- Rendering every plot of the example script ----

struct Image {
  int width = 0, height = 0;
  std::vector<uint8_t> rgba;
  bool ink(int x, int y) const {
    const uint8_t *p = &rgba[4 * (static_cast<size_t>(y) * width + x)];
    return p[3] > 0 && (p[0] < 200 || p[1] < 200 || p[2] < 200);
  }
};

uint32_t be32(const std::string &s, size_t at) {
  return (static_cast<uint32_t>(static_cast<uint8_t>(s[at])) << 24) |
         (static_cast<uint32_t>(static_cast<uint8_t>(s[at + 1])) << 16) |
         (static_cast<uint32_t>(static_cast<uint8_t>(s[at + 2])) << 8) |
         static_cast<uint32_t>(static_cast<uint8_t>(s[at + 3]));
}

// Decodes an 8-bit RGBA, non-interlaced PNG (what the renderer writes).
bool decodePng(const std::string &png, Image &img) {
  if (png.size() < 8 || png.compare(1, 3, "PNG") != 0) return false;
  std::string idat;
  size_t at = 8;
  while (at + 8 <= png.size()) {
    const uint32_t len = be32(png, at);
    const std::string type = png.substr(at + 4, 4);
    if (type == "IHDR") {
      img.width = static_cast<int>(be32(png, at + 8));
      img.height = static_cast<int>(be32(png, at + 12));
      if (png[at + 16] != 8 || png[at + 17] != 6 || png[at + 20] != 0) return false;
    } else if (type == "IDAT") {
      idat += png.substr(at + 8, len);
    }
    at += 12 + len;
  }
  const size_t stride = 4 * static_cast<size_t>(img.width);
  std::vector<uint8_t> raw((stride + 1) * img.height);
  uLongf rawLen = raw.size();
  if (uncompress(raw.data(), &rawLen, reinterpret_cast<const Bytef *>(idat.data()), idat.size()) !=
          Z_OK ||
      rawLen != raw.size())
    return false;
  img.rgba.assign(stride * img.height, 0);
  for (int y = 0; y < img.height; ++y) {
    const uint8_t filter = raw[y * (stride + 1)];
    const uint8_t *src = &raw[y * (stride + 1) + 1];
    uint8_t *row = &img.rgba[y * stride];
    const uint8_t *up = y > 0 ? &img.rgba[(y - 1) * stride] : nullptr;
    for (size_t i = 0; i < stride; ++i) {
      const int a = i >= 4 ? row[i - 4] : 0;
      const int b = up ? up[i] : 0;
      const int c = (up && i >= 4) ? up[i - 4] : 0;
      int pred = 0;
      switch (filter) {
        case 1:
          pred = a;
          break;
        case 2:
          pred = b;
          break;
        case 3:
          pred = (a + b) / 2;
          break;
        case 4: {
          const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
          pred = (pa <= pb && pa <= pc) ? a : (pb <= pc ? b : c);
          break;
        }
        default:
          break;
      }
      row[i] = static_cast<uint8_t>(src[i] + pred);
    }
  }
  return true;
}

// The example script run with --plots, once for all the tests below.
class ExamplePlots : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir_ = new ScratchDir;
    std::filesystem::create_directory("examples");
    std::filesystem::copy_file(testing::examplePath("slipstream.dat"), "examples/slipstream.dat");
    std::filesystem::copy_file(testing::examplePath("propeller.str"), "examples/propeller.str");
    const std::string script = testing::examplePath("plots.txt");
    const char *argv[] = {"dravik", "--plots", "pages", script.c_str()};
    std::istringstream in;
    std::ostringstream out, err;
    status_ = runDravik(4, argv, in, out, err, false, "");
    output_ = new std::string(out.str());
    dirPath_ = new std::filesystem::path(dir_->path());
  }
  static void TearDownTestSuite() {
    delete dir_;
    delete output_;
    delete dirPath_;
  }
  static std::string pageText(const std::string &name) {
    return readText(*dirPath_ / "pages" / name);
  }
  static ScratchDir *dir_;
  static std::string *output_;
  static std::filesystem::path *dirPath_;
  static int status_;
};
ScratchDir *ExamplePlots::dir_ = nullptr;
std::string *ExamplePlots::output_ = nullptr;
std::filesystem::path *ExamplePlots::dirPath_ = nullptr;
int ExamplePlots::status_ = -1;

const char *const kPages[] = {
    "001-aero-polar.svg",      "002-blade-geometry.svg",  "003-oper-distribution.svg",
    "004-noise-history.svg",   "005-noise-spectrum.svg",  "006-jmap-efficiency.svg",
    "007-oper-sweep.svg",      "008-oper-chart.svg",      "009-oper-cases.svg",
    "010-oper-slipstream.svg", "011-bend-properties.svg", "012-bend-deflections.svg",
    "013-bend-strains.svg",    "014-design-blade.svg"};

TEST_F(ExamplePlots, EveryPlotKindWritesOnePageAndSaysSo) {
  EXPECT_EQ(status_, 0);
  std::vector<std::string> files;
  for (const auto &e : std::filesystem::directory_iterator(*dirPath_ / "pages"))
    files.push_back(e.path().filename().string());
  std::sort(files.begin(), files.end());
  EXPECT_EQ(files, std::vector<std::string>(std::begin(kPages), std::end(kPages)));
  for (const char *name : kPages)
    EXPECT_NE(output_->find("Plot page written: " + std::string("pages/") + name + "\n"),
              std::string::npos)
        << name;
}

TEST_F(ExamplePlots, EveryPageRendersAndItsInkFillsThePictureInsideTheMargin) {
  for (const char *name : kPages) {
    SCOPED_TRACE(name);
    const std::filesystem::path svg = *dirPath_ / "pages" / name;
    const std::filesystem::path png = *dirPath_ / (std::string(name) + ".png");
    const std::string cmd = "rsvg-convert -o '" + png.string() + "' '" + svg.string() + "'";
    ASSERT_EQ(std::system(cmd.c_str()), 0)
        << "rsvg-convert refused the page (is librsvg2-bin installed?)";
    Image img;
    ASSERT_TRUE(decodePng(readText(png), img));
    const auto vb = viewBox(readText(svg));
    ASSERT_EQ(vb.size(), 4u);
    // One drawing unit per pixel at the renderer's 96 per inch.
    EXPECT_NEAR(img.width, vb[2], 1.0f);
    EXPECT_NEAR(img.height, vb[3], 1.0f);
    int x0 = img.width, x1 = -1, y0 = img.height, y1 = -1;
    long inked = 0;
    for (int y = 0; y < img.height; ++y)
      for (int x = 0; x < img.width; ++x)
        if (img.ink(x, y)) {
          ++inked;
          x0 = std::min(x0, x);
          x1 = std::max(x1, x);
          y0 = std::min(y0, y);
          y1 = std::max(y1, y);
        }
    ASSERT_GT(inked, 500) << "blank picture";
    // The drawing reaches the quarter-inch margin on every side and
    // nowhere crosses it: the picture is the plot's frame, neither cut nor
    // lost in empty paper.
    const int margin = 24, slack = 8;
    EXPECT_NEAR(x0, margin, slack);
    EXPECT_NEAR(y0, margin, slack);
    EXPECT_NEAR(img.width - 1 - x1, margin, slack);
    EXPECT_NEAR(img.height - 1 - y1, margin, slack);
  }
}

// The number printed after a label on the console, e.g. "Efficiency :".
float reported(const std::string &out, const std::string &label) {
  const size_t at = out.find(label);
  if (at == std::string::npos) return NAN;
  return std::stof(out.substr(at + label.size(), 12));
}

TEST_F(ExamplePlots, SweepCurvesAgreeWithTheCaseListAndTheReportedPoint) {
  const auto lines = polylines(dataPart(pageText("007-oper-sweep.svg")));
  std::vector<Polyline> data;
  for (const auto &l : lines)
    if (l.pts.size() == 7) data.push_back(l);
  ASSERT_EQ(data.size(), 3u);  // CT, CP and efficiency, in pens 3, 4 and 5
  EXPECT_EQ(data[0].pen, 3);
  EXPECT_EQ(data[1].pen, 4);
  EXPECT_EQ(data[2].pen, 5);
  // Advance ratios of the printed case list: rows "  k   lambda ...".
  std::vector<float> lam;
  const std::regex row("^ +(\\d+) +(0\\.\\d{4}) +13\\.93 +50\\.00 +0\\.0$");
  for (const auto &l : splitLines(*output_)) {
    std::smatch m;
    if (std::regex_match(l, m, row) && lam.size() < 7) lam.push_back(std::stof(m[2]));
  }
  ASSERT_EQ(lam.size(), 7u);
  // Scale 8, then the page origin (0.8, 0.8) frame widths: frame
  // x = X / 96 / 8 - 0.8. The advance ratios 0.08 to 0.20 are whole steps
  // of 0.02 and span the frame.
  const auto frameX = [](float X) { return X / 96.0f / 8.0f - 0.8f; };
  const auto frameY = [](float Y) { return -Y / 96.0f / 8.0f - 0.8f; };
  for (const auto &curve : data)
    for (size_t k = 0; k < lam.size(); ++k)
      EXPECT_NEAR(frameX(curve.pts[k].first), (lam[k] - lam.front()) / (lam.back() - lam.front()),
                  2e-4f);
  // Point 5 is the operating point the script computed with ADVA 0.16
  // before the sweep; its report gives the efficiency.
  ASSERT_FLOAT_EQ(lam[4], 0.16f);
  const float eff = reported(*output_, "Efficiency :");
  const float ct = frameY(data[0].pts[4].second), cp = frameY(data[1].pts[4].second);
  // Efficiency from 0 to 1 up the 0.6 of the frame height; thrust and
  // power on one scale from 0.
  EXPECT_NEAR(frameY(data[2].pts[4].second) / 0.6f, eff, 0.002f);
  EXPECT_NEAR(ct / cp, eff, 0.002f);
}

TEST_F(ExamplePlots, DistributionLegendShowsTheReportedSolution) {
  std::string heading;  // the texts of the page, one after another
  for (const auto &t : labels(pageText("003-oper-distribution.svg"))) heading += t.text + "\n";
  const auto after = [&](const std::string &label) {
    const size_t at = heading.find(label);
    return at == std::string::npos ? NAN : std::stof(heading.substr(at + label.size(), 10));
  };
  EXPECT_NEAR(after("   \u03B7 = "), reported(*output_, "Efficiency :"), 0.0006f);
  // The report's Tcoef is T / (rho V^2 pi R^2 / 2), the legend's 2 Tc / pi.
  EXPECT_NEAR(after("2\u00B7Tc/\u03C0 = "), reported(*output_, "Tcoef     :"), 0.00006f);
  EXPECT_NEAR(after("V/\u03A9R = "), 0.16f, 1e-6f);
  EXPECT_EQ(heading.find("m    ="), std::string::npos);  // shown as Greek, not as the letter
}

TEST_F(ExamplePlots, EfficiencyContoursPassWhereThePrintedMapCrossesTheirLevel) {
  // The printed map: "   i   k  J = 0.4000  Cp = 0.0200      eff = 0.7260  Btip = 11.98".
  const std::regex row("^ +(\\d+) +(\\d+)  J = +([0-9.]+)  Cp = +([0-9.]+) +eff = +([-0-9.]+) .*$");
  std::map<std::pair<int, int>, float> eff;
  std::map<int, float> jv, cp;
  for (const auto &l : splitLines(*output_)) {
    std::smatch m;
    if (!std::regex_match(l, m, row)) continue;
    const int i = std::stoi(m[1]), k = std::stoi(m[2]);
    jv[i] = std::stof(m[3]);
    cp[k] = std::stof(m[4]);
    eff[{i, k}] = std::stof(m[5]);
  }
  ASSERT_EQ(jv.size(), 7u);
  ASSERT_EQ(cp.size(), 10u);
  ASSERT_GE(eff.size(), 60u);  // a point that did not converge leaves a hole
  const float j0 = jv.begin()->second, j1 = jv.rbegin()->second;
  const float c1 = cp.rbegin()->second;
  // Page origin (0.8, 0.8) in, scale 8; J spans the frame width (its ends
  // are whole steps of 0.2), Cp 0.6 of it from 0 (whole steps of 0.05).
  ASSERT_FLOAT_EQ(c1, 0.2f);
  const auto mapJ = [&](float X) { return j0 + (X / 96.0f - 0.8f) / 8.0f * (j1 - j0); };
  const auto mapCp = [&](float Y) { return (-Y / 96.0f - 0.8f) / 8.0f / 0.6f * c1; };
  const auto near = [](float a, float b, float tol) { return std::fabs(a - b) <= tol; };
  // Linear interpolation along a grid edge whose two ends were printed.
  const auto along = [&](std::pair<int, int> a, std::pair<int, int> b, float t) {
    const auto ea = eff.find(a), eb = eff.find(b);
    if (ea == eff.end() || eb == eff.end()) return NAN;
    return ea->second + (eb->second - ea->second) * t;
  };

  int checked = 0;
  std::set<int> levels;
  for (const auto &line : polylines(dataPart(pageText("006-jmap-efficiency.svg")))) {
    if (line.pen != 3) continue;
    for (const auto &[X, Y] : line.pts) {
      const float J = mapJ(X), C = mapCp(Y);
      // Every end of a contour piece lies on a grid line; the printed
      // efficiencies interpolated along that line give its level.
      float value = NAN;
      for (const auto &[i, Ji] : jv)
        if (near(J, Ji, 2e-4f))
          for (int k = 1; k < 10 && std::isnan(value); ++k)
            if (C >= cp[k] - 1e-4f && C <= cp[k + 1] + 1e-4f)
              value = along({i, k}, {i, k + 1}, (C - cp[k]) / (cp[k + 1] - cp[k]));
      for (const auto &[k, Ck] : cp)
        if (std::isnan(value) && near(C, Ck, 2e-5f))
          for (int i = 1; i < 7 && std::isnan(value); ++i)
            if (J >= jv[i] - 2e-4f && J <= jv[i + 1] + 2e-4f)
              value = along({i, k}, {i + 1, k}, (J - jv[i]) / (jv[i + 1] - jv[i]));
      ASSERT_FALSE(std::isnan(value)) << "contour point off the grid lines: J " << J << " Cp " << C;
      const float level = 0.1f * std::round(10.0f * value);
      EXPECT_NEAR(value, level, 0.002f) << "J " << J << " Cp " << C;
      levels.insert(static_cast<int>(std::lround(10.0f * value)));
      ++checked;
    }
  }
  EXPECT_GT(checked, 50);
  // The printed efficiencies run from 0.197 to 0.914: levels 0.2 to 0.9 are drawn.
  EXPECT_EQ(levels, (std::set<int>{2, 3, 4, 5, 6, 7, 8, 9}));
}

}  // namespace
}  // namespace dravik
