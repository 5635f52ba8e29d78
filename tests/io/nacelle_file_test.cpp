// The nacelle body file reader.
#include "io/nacelle_file.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "support/case_names.h"

namespace dravik {
namespace {

// Lines of a string.
class TextSource : public LineSource {
 public:
  // Holds the text, so the reader can be fed from memory.
  explicit TextSource(const std::string &text) : in_(text) {}
  // Gives false only once getline fails at the end of the text.
  bool nextLine(std::string &line) override { return static_cast<bool>(std::getline(in_, line)); }

 private:
  std::istringstream in_;
};

// The first line gives the disk position and reference area. Each later line is one position-area
// pair, counted from 1, so three lines make pairCount 3.
TEST(NacelleFile, ReadsTheHeaderAndEveryPair) {
  TextSource in("0.30  0.06605\n0.00 0.0\n0.05 0.01131\n1.30 0.06605\n");
  NacelleBody b;
  ASSERT_EQ(readNacelleFile(in, b), ReadStatus::Ok);
  EXPECT_EQ(b.diskPosition, 0.30f);
  EXPECT_EQ(b.referenceArea, 0.06605f);
  ASSERT_EQ(b.pairCount, 3);
  EXPECT_EQ(b.position(2), 0.05f);
  EXPECT_EQ(b.area(2), 0.01131f);
  EXPECT_EQ(b.position(3), 1.30f);
}

// Pair k sits at position k, so the fiftieth kept pair is at 50. The ten lines after it are
// dropped without an error.
TEST(NacelleFile, StopsAfterFiftyPairs) {
  std::string text = "0 0\n";
  for (int k = 1; k <= 60; ++k) text += std::to_string(k) + " 1\n";
  TextSource in(text);
  NacelleBody b;
  ASSERT_EQ(readNacelleFile(in, b), ReadStatus::Ok);
  EXPECT_EQ(b.pairCount, kNacellePairs);
  EXPECT_EQ(b.position(kNacellePairs), 50.0f);
}

struct Bad {
  const char *name;
  const char *text;
};
DRAVIK_PRINT_CASE_NAME(Bad)

class NacelleFileErrors : public ::testing::TestWithParam<Bad> {};

TEST_P(NacelleFileErrors, AreReadErrors) {
  TextSource in(GetParam().text);
  NacelleBody b;
  EXPECT_EQ(readNacelleFile(in, b), ReadStatus::Error);
}

// An empty file, letters in the header and letters in a later pair all give Error, the last even
// after two good lines.
INSTANTIATE_TEST_SUITE_P(Cases, NacelleFileErrors,
                         ::testing::Values(Bad{"empty_file", ""}, Bad{"text_header", "x y\n"},
                                           Bad{"bad_pair", "0 0\n0.1 0.2\n0.2 abc\n"}),
                         [](const ::testing::TestParamInfo<Bad> &info) {
                           // gtest takes the case's name as the test name, so the name may hold
                           // only letters, digits and underscores.
                           return std::string(info.param.name);
                         });

}  // namespace
}  // namespace dravik
