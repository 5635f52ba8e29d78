// Edit-descriptor formats, list-directed writing and list-directed reading.
#include "format/format.h"

#include <gtest/gtest.h>

#include <deque>

namespace dravik {
namespace {

// Passes the braced values to formatRecords as a pointer and a count, so each test can write its
// values inline. The Records it returns hold the written lines and whether the last record was
// left open.
Records fmt(std::string_view f, std::initializer_list<FmtValue> v = {}) {
  return formatRecords(f, v.begin(), v.size());
}

// Keeps only the written lines. Tests that care whether the last record stayed open call fmt
// instead.
std::vector<std::string> lines(std::string_view f, std::initializer_list<FmtValue> v = {}) {
  return fmt(f, v).lines;
}

// ---- Single descriptors ----

struct FixedCase {
  float v;
  int w, d;
  const char *out;
};
// gtest finds this PrintTo by argument lookup and uses it to name a failing case by its expected
// field instead of by raw bytes.
[[maybe_unused]] inline void PrintTo(const FixedCase &c, std::ostream *os) { *os << c.out; }

class FixedEdit : public ::testing::TestWithParam<FixedCase> {};

TEST_P(FixedEdit, PrintsExpectedField) {
  const FixedCase &c = GetParam();
  EXPECT_EQ(editF(c.v, c.w, c.d), c.out) << c.v << " F" << c.w << "." << c.d;
}

// Each expected string is exactly w characters. A value whose digits need more than w is written
// as w asterisks: 123.4 at F4.1 needs "123.4", five characters, so the field is "****". The
// dropped leading zero buys one character: -0.5 at F5.3 fits as "-.500", but at width 4 it
// overflows.
INSTANTIATE_TEST_SUITE_P(
    Cases, FixedEdit,
    ::testing::Values(FixedCase{0.5f, 6, 3, " 0.500"}, FixedCase{6.4f, 4, 1, " 6.4"},
                      FixedCase{123.4f, 4, 1, "****"}, FixedCase{2.5e5f, 9, 0, "  250000."},
                      FixedCase{-0.5f, 6, 3, "-0.500"},
                      // No room for the leading zero: it is left out.
                      FixedCase{0.5f, 4, 3, ".500"}, FixedCase{-0.5f, 5, 3, "-.500"},
                      FixedCase{-0.5f, 4, 3, "****"},
                      // Halves round away from zero (0.125 and 2.5 are exact in binary).
                      FixedCase{0.125f, 5, 2, " 0.13"}, FixedCase{-0.125f, 6, 2, " -0.13"},
                      FixedCase{2.5f, 3, 0, " 3."}, FixedCase{0.5f, 3, 0, " 1."},
                      // 0.15 is stored slightly above 0.15 as a float.
                      FixedCase{0.15f, 4, 1, " 0.2"}, FixedCase{9.999f, 5, 2, "10.00"},
                      FixedCase{99.96f, 5, 1, "100.0"}, FixedCase{0.0f, 7, 3, "  0.000"},
                      FixedCase{340.0f, 10, 3, "   340.000"},
                      FixedCase{1.226f, 10, 5, "   1.22600"},
                      // Exact digits far from the report range: 1e20 and the
                      // largest float are integers, 2^-149 is the smallest
                      // subnormal, 2^-20 = 9.5367431640625e-7 is a tie at 13
                      // decimals; 30 decimals are past the integer arithmetic.
                      FixedCase{1.0e20f, 24, 2, "100000002004087734272.00"},
                      FixedCase{3.40282347e38f, 41, 0, " 340282346638528859811704183484516925440."},
                      FixedCase{1.4e-45f, 6, 3, " 0.000"}, FixedCase{-1.4e-45f, 6, 3, "-0.000"},
                      FixedCase{9.5367431640625e-7f, 16, 12, "  0.000000953674"},
                      FixedCase{9.5367431640625e-7f, 16, 13, " 0.0000009536743"},
                      FixedCase{0.1f, 33, 30, " 0.100000001490116119384765625000"}));

struct ExpoCase {
  float v;
  int w, d;
  const char *out;
};
[[maybe_unused]] inline void PrintTo(const ExpoCase &c, std::ostream *os) { *os << c.out; }

class ExpoEdit : public ::testing::TestWithParam<ExpoCase> {};

TEST_P(ExpoEdit, PrintsExpectedField) {
  const ExpoCase &c = GetParam();
  EXPECT_EQ(editE(c.v, c.w, c.d), c.out) << c.v << " E" << c.w << "." << c.d;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ExpoEdit,
    ::testing::Values(
        ExpoCase{1.7894e-5f, 11, 4, " 0.1789E-04"}, ExpoCase{1.78e-5f, 10, 4, "0.1780E-04"},
        ExpoCase{1.78e-5f, 9, 4, ".1780E-04"}, ExpoCase{1.78e-5f, 8, 4, "********"},
        ExpoCase{-1.78e-5f, 11, 4, "-0.1780E-04"}, ExpoCase{-1.78e-5f, 10, 4, "-.1780E-04"},
        ExpoCase{0.0f, 10, 4, "0.0000E+00"}, ExpoCase{9.9996f, 10, 4, "0.1000E+02"},
        ExpoCase{123456.0f, 9, 3, "0.123E+06"}, ExpoCase{1.0f, 9, 3, "0.100E+01"},
        // No mantissa digits: only the decade is shown.
        ExpoCase{7.0f, 8, 0, "  0.E+01"}, ExpoCase{0.0f, 6, 0, "0.E+00"},
        // The ends of the float range (2^-149 = 1.40129846e-45).
        ExpoCase{1.4e-45f, 10, 4, "0.1401E-44"}, ExpoCase{3.40282347e38f, 11, 4, " 0.3403E+39"},
        ExpoCase{-3.40282347e38f, 10, 4, "-.3403E+39"},
        // A tie at three digits: 2^-10 = 0.0009765625.
        ExpoCase{9.765625e-4f, 9, 3, "0.977E-03"}));

// The minus sign counts toward the width: -5 needs two characters, so I1 overflows. The smallest
// int32 is spelled -2147483647 - 1 because 2147483648 alone does not fit in int. Its eleven
// characters fill width 11 exactly and overflow width 10.
TEST(IntegerEdit, RightJustifiesAndOverflowsToAsterisks) {
  EXPECT_EQ(editI(7, 2), " 7");
  EXPECT_EQ(editI(-12, 4), " -12");
  EXPECT_EQ(editI(123, 2), "**");
  EXPECT_EQ(editI(-5, 1), "*");
  EXPECT_EQ(editI(-2147483647 - 1, 11), "-2147483648");
  EXPECT_EQ(editI(-2147483647 - 1, 10), "**********");
  EXPECT_EQ(editI(2147483647, 12), "  2147483647");
}

// Text longer than the field keeps its first w characters. Shorter text is right-justified with
// leading blanks.
TEST(TextEdit, CutsOrPadsOnTheLeft) {
  EXPECT_EQ(editA("abcdef", 4), "abcd");
  EXPECT_EQ(editA("ab", 4), "  ab");
}

// ---- Whole formats ----

TEST(Format, ControlBlankAndValues) {
  // 1X writes one blank, I2 writes " 7" and F6.3 writes " 0.500", which gives nine characters.
  EXPECT_EQ(lines("(1X,I2,F6.3)", {7, 0.5f}), (std::vector<std::string>{"  7 0.500"}));
}

TEST(Format, QuotedTextWithDoubledApostrophes) {
  EXPECT_EQ(lines("(' it''s ',A)", {"ok"}), (std::vector<std::string>{" it's ok"}));
}

TEST(Format, RepeatedTextAndBlanks) {
  EXPECT_EQ(lines("(1X,72('='))")[0], " " + std::string(72, '='));
  EXPECT_EQ(lines("(3X,'a',2X,'b')")[0], "   a  b");
}

TEST(Format, SlashesMakeEmptyLines) {
  // Each slash ends a record. A leading slash gives an empty first line, // gives an empty line
  // between the two texts, and a trailing slash gives an empty last line.
  EXPECT_EQ(lines("(/' a'//' b'/)"), (std::vector<std::string>{"", " a", "", " b", ""}));
}

TEST(Format, BannerOfTheProgram) {
  EXPECT_EQ(
      lines(
          "(/' ========================='/'    DRAVIK Version', F4.1/' =========================')",
          {6.4f}),
      (std::vector<std::string>{"", " =========================", "    DRAVIK Version 6.4",
                                " ========================="}));
}

// The first record takes eleven of the twelve values. With no groups, reversion restarts the whole
// format on a new record: 1X, then 12.0 as "     12.000" in F11.3.
TEST(Format, RevertsToStartWithoutGroups) {
  FmtList v;
  for (int k = 1; k <= 12; ++k) v.push_back(static_cast<float>(k));
  const Records r = formatRecords("(1X,11F11.3)", v.data(), v.size());
  ASSERT_EQ(r.lines.size(), 2u);
  EXPECT_EQ(r.lines[1], "      12.000");
}

// ' head' is written once. Reversion repeats only the last top-level group, (1X,I2), with a new
// record for each further value.
TEST(Format, RevertsToLastTopLevelGroup) {
  const auto l = lines("(' head'/(1X,I2))", {1, 2, 3});
  EXPECT_EQ(l, (std::vector<std::string>{" head", "  1", "  2", "  3"}));
}

// The second I3 has no value, so writing stops there, after ' b=' and before ' end'.
TEST(Format, StopsAtFirstDataDescriptorWithoutValue) {
  // Text before the descriptor is written; the rest of the format is skipped.
  EXPECT_EQ(lines("(' a=',I3,' b=',I3,' end')", {5}), (std::vector<std::string>{" a=  5 b="}));
}

// Three rows use the nine values. The final empty line comes from the slash that opens the fourth
// repetition; it is written before that repetition's I4 finds no value.
TEST(Format, BladeAngleTablePrintsOneLinePerRowThenEndsTheOpenRecord) {
  const auto l = lines("(/' Blade angle changes'/'  i    r/R   d(beta)',40(/1X,I4,F7.3,F9.3))",
                       {1, 0.25f, 1.5f, 2, 0.5f, -0.25f, 3, 0.75f, 0.125f});
  EXPECT_EQ(l, (std::vector<std::string>{"", " Blade angle changes", "  i    r/R   d(beta)",
                                         "    1  0.250    1.500", "    2  0.500   -0.250",
                                         "    3  0.750    0.125", ""}));
}

// The first // ends the r/R line and then writes an empty line. The slash that ends the group
// closes the one row, and the next repetition stops at I3, which leaves the empty last record.
TEST(Format, GroupEndingInSlashLeavesAnEmptyLineAfterRows) {
  const auto l =
      lines("(/' r/R:', F10.3 //'   i      u/U        r/R'/ 50(1X, I3, F11.5, F10.3 /) )",
            {0.2f, 1, 0.01f, 0.3f});
  EXPECT_EQ(l, (std::vector<std::string>{"", " r/R:     0.200", "", "   i      u/U        r/R",
                                         "   1    0.01000     0.300", ""}));
}

// Both $ and backslash leave the record open, so a later write can continue on the same line.
TEST(Format, DollarLeavesTheRecordOpen) {
  const Records r = fmt("(' ...station',I3,' :  ',$)", {4});
  ASSERT_EQ(r.lines.size(), 1u);
  EXPECT_EQ(r.lines[0], " ...station  4 :  ");
  EXPECT_TRUE(r.openEnded);
  EXPECT_TRUE(fmt("(1X,A\\)", {"x"}).openEnded);
  // Stopping at a data descriptor ends the record even before a trailing $.
  EXPECT_FALSE(fmt("(' station ',I2,'   > ',$)").openEnded);
}

TEST(Format, SolutionSummaryBlock) {
  const auto l = lines(
      "(' no. blades :',I3,  11X,'radius(m)  :',F8.3, 5X,                   'adv. ratio:',F10.4/"
      "                                            ' thrust(N)  "
      ":',F10.2,4X,'torque(N-m):',F10.3,3X,"
      "                   'power(W)  :',F10.2/                                            ' "
      "Efficiency :',F7.3, 7X,'speed(m/s) :',F8.2, 5X,                   'rpm       :',F10.2/   "
      "                                         ' Eff induced:',F7.3, 7X,'Eff ideal  :',F8.3, 5X,  "
      "                 'Tcoef     :',F10.4/                                            ' "
      "Tnacel(N) "
      " :',F10.3,4X,'root rad(m):',F8.3, 5X,                   'disp. rad.:',F9.3 /               "
      "                             ' rho(kg/m3) :',F10.5,4X,'Vsound(m/s):',F8.2, 5X,             "
      "      'mu(kg/m-s):',E10.4/                                             /1X,72('-'))",
      {2, 0.8f, 0.4f, 500.25f, 40.5f, 8000.0f, 0.8125f, 30.0f, 2387.32f, 0.875f, 0.9f, 0.35f, 0.0f,
       0.12f, 0.12f, 1.226f, 340.0f, 1.78e-5f});
  ASSERT_EQ(l.size(), 8u);
  EXPECT_EQ(l[0], " no. blades :  2           radius(m)  :   0.800     adv. ratio:    0.4000");
  EXPECT_EQ(l[1], " thrust(N)  :    500.25    torque(N-m):    40.500   power(W)  :   8000.00");
  EXPECT_EQ(l[2], " Efficiency :  0.813       speed(m/s) :   30.00     rpm       :   2387.32");
  EXPECT_EQ(l[5], " rho(kg/m3) :   1.22600    Vsound(m/s):  340.00     mu(kg/m-s):0.1780E-04");
  EXPECT_EQ(l[6], "");
  EXPECT_EQ(l[7], " " + std::string(72, '-'));
}

TEST(Format, StationRowWithStallFlagAndReynoldsInThousands) {
  const auto l =
      lines("(1X,I2,F6.3,F7.4,F7.2,F7.3,1X,A1,F7.4,I5,'000',3F6.3,F8.4)",
            {3, 0.25f, 0.1234f, 35.5f, 0.812f, "s", 0.0123f, 123, 0.2f, 0.85f, 0.9f, -0.0123f});
  EXPECT_EQ(l[0], "  3 0.250 0.1234  35.50  0.812 s 0.0123  123000 0.200 0.850 0.900 -0.0123");
}

// 2I4 writes the two integers 3 and 4, each in four columns.
TEST(Format, JmapLine) {
  EXPECT_EQ(lines("(1X,2I4,'  J =', F7.4,'  Cp =', F7.4,'      eff =', F7.4,'  Btip =', F6.2 )",
                  {3, 4, 0.5f, 0.0625f, 0.75f, 25.5f})[0],
            "    3   4  J = 0.5000  Cp = 0.0625      eff = 0.7500  Btip = 25.50");
}

// ---- List-directed writing ----

TEST(ListWrite, LeadingBlankAndSeparatedItems) {
  // A list-directed record starts with one blank and separates items with single blanks. The real
  // 0.5 carries seven significant digits: "0.5000000".
  const FmtList v{"Iterations:", 12, 0.5f};
  EXPECT_EQ(listRecord(v.data(), v.size()), " Iterations: 12 0.5000000");
}

// A single-blank item gives a one-character record, which reads as an empty line.
TEST(ListWrite, SingleBlankIsAnEmptyLine) {
  const FmtList v{" "};
  EXPECT_EQ(listRecord(v.data(), v.size()), " ");
}

// In fixed form, the decimals shrink as integer digits grow, so seven significant digits remain:
// 340 has three integer digits and four decimals. Magnitudes as small as 1.78e-5 or as large as
// 2.5e9 switch to the exponent form with seven mantissa digits.
TEST(ListWrite, RealsCarrySevenSignificantDigits) {
  EXPECT_EQ(listReal(340.0f), "340.0000");
  EXPECT_EQ(listReal(-1.5f), "-1.500000");
  EXPECT_EQ(listReal(0.0f), "0.000000");
  EXPECT_EQ(listReal(1.78e-5f), "0.1780000E-04");
  EXPECT_EQ(listReal(2.5e9f), "0.2500000E+10");
}

// ---- List-directed reading ----

class Lines : public LineSource {
 public:
  // Serves the given strings in order as a LineSource. nextLine returns false once all of them are
  // used.
  explicit Lines(std::initializer_list<std::string> l) : q_(l) {}
  bool nextLine(std::string &line) override {
    if (q_.empty()) return false;
    line = q_.front();
    q_.pop_front();
    return true;
  }
  // Counts the unread lines, so a test can check how many lines a read consumed.
  size_t left() const { return q_.size(); }

 private:
  std::deque<std::string> q_;
};

// A comma, blanks and a line end each separate values, so the three values span two lines. "3e2"
// reads as 300.
TEST(ListRead, BlanksCommasAndLineEndsSeparate) {
  Lines src{"1.5, 2", "  3e2"};
  float a = 0, b = 0, c = 0;
  ASSERT_EQ(readList(src, {a, b, c}), ReadStatus::Ok);
  EXPECT_EQ(a, 1.5f);
  EXPECT_EQ(b, 2.0f);
  EXPECT_EQ(c, 300.0f);
}

TEST(ListRead, EmptyLinesSupplyNothing) {
  Lines src{"", "", "7"};
  int32_t n = 0;
  ASSERT_EQ(readList(src, {n}), ReadStatus::Ok);
  EXPECT_EQ(n, 7);
}

// An empty value between commas, or a leading comma, leaves its variable as it was. A slash ends
// the read and keeps every variable after it.
TEST(ListRead, SlashAndNullValuesKeepVariables) {
  Lines src{"1,,3"};
  float a = 9, b = 9, c = 9;
  ASSERT_EQ(readList(src, {a, b, c}), ReadStatus::Ok);
  EXPECT_EQ(a, 1.0f);
  EXPECT_EQ(b, 9.0f);
  EXPECT_EQ(c, 3.0f);

  Lines slash{"4 /"};
  float x = 8, y = 8;
  ASSERT_EQ(readList(slash, {x, y}), ReadStatus::Ok);
  EXPECT_EQ(x, 4.0f);
  EXPECT_EQ(y, 8.0f);

  Lines lead{",5"};
  float p = 1, q = 1;
  ASSERT_EQ(readList(lead, {p, q}), ReadStatus::Ok);
  EXPECT_EQ(p, 1.0f);
  EXPECT_EQ(q, 5.0f);
}

// A read takes whole lines: the text after the last value is dropped with its line, and "2" stays
// queued.
TEST(ListRead, RestOfLineIsDiscarded) {
  Lines src{"1.226   fluid density", "2"};
  float a = 0;
  ASSERT_EQ(readList(src, {a}), ReadStatus::Ok);
  EXPECT_EQ(a, 1.226f);
  EXPECT_EQ(src.left(), 1u);
}

// Logicals accept .TRUE., F and lower-case t. Text that is no value gives Error, and running out
// of lines before any value gives End.
TEST(ListRead, LogicalsAndErrors) {
  Lines src{".TRUE. F t"};
  bool a = false, b = true, c = false;
  ASSERT_EQ(readList(src, {a, b, c}), ReadStatus::Ok);
  EXPECT_TRUE(a);
  EXPECT_FALSE(b);
  EXPECT_TRUE(c);

  Lines bad{"abc"};
  float x = 0;
  EXPECT_EQ(readList(bad, {x}), ReadStatus::Error);
  Lines none{};
  EXPECT_EQ(readList(none, {x}), ReadStatus::End);
}

struct RealToken {
  const char *tok;
  bool ok;
  float value;
};
[[maybe_unused]] inline void PrintTo(const RealToken &c, std::ostream *os) { *os << c.tok; }

class RealTokens : public ::testing::TestWithParam<RealToken> {};

// The value is checked only for accepted tokens. Accepted forms include a D exponent and a signed
// exponent without a letter ("2.0+1" is 20). Tokens outside the float range, nan and trailing text
// are refused.
TEST_P(RealTokens, ParseAsFortranReals) {
  const RealToken &c = GetParam();
  float v = -123.0f;
  EXPECT_EQ(parseReal(c.tok, v), c.ok) << c.tok;
  if (c.ok) {
    EXPECT_EQ(v, c.value) << c.tok;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RealTokens,
    ::testing::Values(RealToken{"2", true, 2.0f}, RealToken{"-.5", true, -0.5f},
                      RealToken{"+3.", true, 3.0f}, RealToken{"1.5E3", true, 1500.0f},
                      RealToken{"1.5d-2", true, 0.015f}, RealToken{"2.0+1", true, 20.0f},
                      RealToken{"0.1", true, 0.1f}, RealToken{"abc", false, 0},
                      RealToken{"?", false, 0}, RealToken{"1.2.3", false, 0},
                      RealToken{"1e", false, 0}, RealToken{".", false, 0},
                      RealToken{"1e99", false, 0}, RealToken{"nan", false, 0},
                      RealToken{"2abc", false, 0}));

// Integers accept a sign but refuse a fraction and any value outside int32.
TEST(ListRead, IntegersRejectFractions) {
  int32_t n = 0;
  EXPECT_TRUE(parseInt("-42", n));
  EXPECT_EQ(n, -42);
  EXPECT_FALSE(parseInt("2.5", n));
  EXPECT_FALSE(parseInt("99999999999", n));
}

// Unlike editA, readField pads short input on the right. Longer input keeps its first w
// characters, and empty input becomes w blanks.
TEST(FormattedRead, FieldIsCutOrPadded) {
  EXPECT_EQ(readField("oper", 4), "oper");
  EXPECT_EQ(readField("OPERATE", 4), "OPER");
  EXPECT_EQ(readField("", 4), "    ");
}

}  // namespace
}  // namespace dravik
