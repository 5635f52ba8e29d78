// Well-formed UTF-8: what is kept, what is replaced and how many
// replacement characters stand for it (one per maximal ill-formed subpart,
// the practice of the Unicode standard's chapter 3 and of the WHATWG
// decoder), and fixed-width fields cut at whole characters.
#include "format/utf8.h"

#include <gtest/gtest.h>

#include "support/case_names.h"

namespace dravik {
namespace {

#define FFFD "\xEF\xBF\xBD"

struct Utf8Case {
  const char *name;
  std::string in;
  std::string out;
};
DRAVIK_PRINT_CASE_NAME(Utf8Case)

class Utf8Repair : public ::testing::TestWithParam<Utf8Case> {};

TEST_P(Utf8Repair, IllFormedPartsAreReplacedAndTheRestKept) {
  const Utf8Case &c = GetParam();
  EXPECT_EQ(validUtf8(c.in), c.out);
  EXPECT_EQ(isValidUtf8(c.in), c.in == c.out);
  EXPECT_TRUE(isValidUtf8(c.out));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Utf8Repair,
    ::testing::Values(Utf8Case{"Ascii", "Example propeller", "Example propeller"},
                      Utf8Case{"ControlCharactersAreText", std::string("a\tb\x01", 4),
                               std::string("a\tb\x01", 4)},
                      Utf8Case{"NulIsText", std::string("a\0b", 3), std::string("a\0b", 3)},
                      Utf8Case{"TwoThreeAndFourBytes",
                               "\xC3\xA9 \xCE\xB7 \xE2\x82\xAC \xF0\x9F\x9A\x81",
                               "\xC3\xA9 \xCE\xB7 \xE2\x82\xAC \xF0\x9F\x9A\x81"},
                      Utf8Case{"Latin1Letter", "h\xE9lice", "h" FFFD "lice"},
                      Utf8Case{"StrayContinuationBytes", "a\x80\xBF", "a" FFFD FFFD},
                      Utf8Case{"CutTwoByteAtTheEnd", "abc\xC3", "abc" FFFD},
                      // A cut three-byte sequence is one subpart, then the next character.
                      Utf8Case{"CutThreeByteBeforeAscii", "\xE2\x82z", FFFD "z"},
                      Utf8Case{"OverlongSlash", "\xC0\xAF", FFFD FFFD},
                      Utf8Case{"OverlongThreeByte", "\xE0\x80\xAF", FFFD FFFD FFFD},
                      Utf8Case{"Surrogate", "\xED\xA0\x80", FFFD FFFD FFFD},
                      Utf8Case{"PastTheLastCodePoint", "\xF4\x90\x80\x80", FFFD FFFD FFFD FFFD},
                      Utf8Case{"LastCodePoint", "\xF4\x8F\xBF\xBF", "\xF4\x8F\xBF\xBF"},
                      Utf8Case{"BytesNeverInUtf8", "\xF5\xFE\xFF", FFFD FFFD FFFD}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(Utf8Boundary, StepsBackOverACharacterCutByTheLimit) {
  const std::string s =
      "ab\xC3\xA9"
      "c";  // a, b, e-acute (2 bytes), c
  EXPECT_EQ(utf8Boundary(s, 10), 5u);
  EXPECT_EQ(utf8Boundary(s, 5), 5u);
  EXPECT_EQ(utf8Boundary(s, 4), 4u);
  EXPECT_EQ(utf8Boundary(s, 3), 2u);  // inside e-acute
  EXPECT_EQ(utf8Boundary(s, 0), 0u);
}

TEST(Utf8Field, KeepsWholeCharactersWithinTheWidth) {
  // 31 letters and a two-byte letter: the field of 32 bytes cannot hold it.
  EXPECT_EQ(utf8Field(std::string(31, 'a') + "\xC3\xA9", 32), std::string(31, 'a'));
  // Sixteen two-byte letters fill 32 bytes exactly.
  std::string e16;
  for (int k = 0; k < 20; ++k) e16 += "\xC3\xA9";
  EXPECT_EQ(utf8Field(e16, 32), e16.substr(0, 32));
  // A latin-1 name: each letter becomes a three-byte replacement; ten of
  // them fit, the eleventh would not.
  std::string repl;
  for (int k = 0; k < 10; ++k) repl += FFFD;
  EXPECT_EQ(utf8Field(std::string(32, '\xE9'), 32), repl);
  EXPECT_EQ(utf8Field("h\xE9lice", 32), "h" FFFD "lice");
}

}  // namespace
}  // namespace dravik
