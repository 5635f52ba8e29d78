// Structural properties file reader: header, stations across lines, the
// station limit, incomplete and malformed stations, radii order.
#include "io/structural.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "support/case_names.h"

namespace dravik {
namespace {

// Feeds the reader a string one line at a time; nextLine returns false once getline fails at the
// end of the text, and that is how the reader sees the end of the file.
class TextLines : public LineSource {
 public:
  explicit TextLines(const std::string &text) : in_(text) {}
  bool nextLine(std::string &line) override { return static_cast<bool>(std::getline(in_, line)); }

 private:
  std::istringstream in_;
};

// Three lines that the reader skips as the header; the refused cases show that a file of two
// lines, or an empty one, ends inside it.
const char *kHeader = "blade\nsources\ncolumns\n";

// One station line: radius r and properties c + 1 .. c + 10.
std::string station(float r, float c = 0.0f) {
  std::ostringstream o;
  o << r;
  // With c = 100 the ten properties are 101 .. 110, which is why the first test expects 110 for
  // property 10 of its second station.
  for (int k = 1; k <= STRPROPS; ++k) o << ' ' << c + static_cast<float>(k);
  return o.str() + "\n";
}

StructuralFileResult readText(const std::string &text, StructuralTable &t) {
  TextLines src(text);
  return readStructuralFile(src, t);
}

// The first station is spread over three lines: radius 0.10 and properties 1 2 3, then 4 5 6 7 8 9
// with a comma after 5, then 10 followed by words. The comma is tolerated and the words after the
// tenth value are discarded, so the next line starts station 2.
TEST(StructuralFile, ReadsStationsSpanningLinesAndSkipsTheRestOfTheLastLine) {
  StructuralTable t;
  const std::string text = std::string(kHeader) + "0.10 1 2 3\n4 5, 6 7 8 9\n 10 trailing words\n" +
                           station(0.5f, 100.0f);
  const StructuralFileResult r = readText(text, t);
  ASSERT_TRUE(r.ok());
  EXPECT_FALSE(r.overflow);
  ASSERT_EQ(t.count, 2);
  EXPECT_EQ(t.radius(1), 0.10f);
  for (int c = 1; c <= STRPROPS; ++c) EXPECT_EQ(t.property(1, c), static_cast<float>(c));
  EXPECT_EQ(t.radius(2), 0.5f);
  EXPECT_EQ(t.property(2, 10), 110.0f);
}

// With 40 and with 45 stations, the count stops at 40, overflow is set and the result is still ok,
// so stations 41 to 45 are never read; 39 stations leave overflow clear.
TEST(StructuralFile, FortiethStationEndsTheReadingWithOverflow) {
  for (int stations : {40, 45}) {
    std::string text = kHeader;
    for (int s = 1; s <= stations; ++s) text += station(0.1f * static_cast<float>(s));
    StructuralTable t;
    const StructuralFileResult r = readText(text, t);
    EXPECT_TRUE(r.ok()) << stations;
    EXPECT_TRUE(r.overflow) << stations;
    EXPECT_EQ(t.count, 40) << stations;
    // The expected radius is the same float product that station() printed for s = 40, so the
    // value read back must compare equal.
    EXPECT_EQ(t.radius(40), 0.1f * 40.0f);
  }
  std::string text = kHeader;
  for (int s = 1; s <= 39; ++s) text += station(0.1f * static_cast<float>(s));
  StructuralTable t;
  EXPECT_FALSE(readText(text, t).overflow);
}

// The fourth station gives only five of its ten properties before the file ends; it is not
// counted, and the read still succeeds.
TEST(StructuralFile, IncompleteLastStationIsDropped) {
  StructuralTable t;
  const std::string text =
      std::string(kHeader) + station(0.1f) + station(0.2f) + station(0.3f) + "0.4 1 2 3 4 5\n";
  const StructuralFileResult r = readText(text, t);
  EXPECT_TRUE(r.ok());
  EXPECT_EQ(t.count, 3);
}

struct StructuralRefusedCase {
  const char *name;
  std::string text;
  StructuralFileStatus status;
};
DRAVIK_PRINT_CASE_NAME(StructuralRefusedCase)

class StructuralFileRefused : public ::testing::TestWithParam<StructuralRefusedCase> {};

// Each refused case checks only the status; the table contents after a refusal are not looked at.
TEST_P(StructuralFileRefused, ReportsWhy) {
  StructuralTable t;
  EXPECT_EQ(readText(GetParam().text, t).status, GetParam().status);
}

// Zero or one station is too few, so at least two are needed; a letter in place of a property is
// refused, and radii must rise strictly in the first and last pairs.
const StructuralRefusedCase kRefused[] = {
    {"EndInsideHeader", "only\ntwo lines\n", StructuralFileStatus::EndInHeader},
    {"EmptyFile", "", StructuralFileStatus::EndInHeader},
    {"NoStations", std::string(kHeader), StructuralFileStatus::TooFewStations},
    {"OneStation", std::string(kHeader) + station(0.2f), StructuralFileStatus::TooFewStations},
    {"LetterAmongNumbers", std::string(kHeader) + station(0.1f) + "0.2 1 2 x 4 5 6 7 8 9 10\n",
     StructuralFileStatus::NotANumber},
    {"DecreasingRadius", std::string(kHeader) + station(0.3f) + station(0.2f) + station(0.4f),
     StructuralFileStatus::RadiiOutOfOrder},
    {"FirstRadiusRepeated", std::string(kHeader) + station(0.1f) + station(0.1f) + station(0.4f),
     StructuralFileStatus::RadiiOutOfOrder},
    {"LastRadiusRepeated", std::string(kHeader) + station(0.1f) + station(0.4f) + station(0.4f),
     StructuralFileStatus::RadiiOutOfOrder},
};

// The case name becomes the test suffix, so each refusal is reported under its own name.
INSTANTIATE_TEST_SUITE_P(Cases, StructuralFileRefused, ::testing::ValuesIn(kRefused),
                         [](const ::testing::TestParamInfo<StructuralRefusedCase> &info) {
                           return std::string(info.param.name);
                         });

// Stations 2 and 3 share radius 0.3 and both are kept (count 4), whereas the same repetition at
// the first or last pair is refused above.
TEST(StructuralFile, RepeatedInnerRadiusIsASegmentBreak) {
  StructuralTable t;
  const std::string text = std::string(kHeader) + station(0.1f) + station(0.3f) +
                           station(0.3f, 5.0f) + station(0.5f, 5.0f);
  EXPECT_TRUE(readText(text, t).ok());
  EXPECT_EQ(t.count, 4);
}

}  // namespace
}  // namespace dravik
