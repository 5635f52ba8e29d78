// The start-up file reader.
#include "io/defaults_file.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace dravik {
namespace {

// Lines of a string.
class DefaultsText : public LineSource {
 public:
  // Wraps the text in a string stream, so a test can feed a start-up file from memory instead of
  // from a file on disk.
  explicit DefaultsText(const std::string &text) : in_(text) {}
  // Gives false only once getline fails at the end of the text; a last line without its newline
  // still comes back as a line.
  bool nextLine(std::string &line) override { return static_cast<bool>(std::getline(in_, line)); }

 private:
  std::istringstream in_;
};

// The 19 values of a start-up file, one per line.
const char *const kValues[kDefaultsCount] = {
    "1.226", "1.78E-5", "340.0", "6.28", "0.0", "0.013", "0.5", "0.004", "200000.", "-0.4",
    "1.5",   "-0.3",    "-0.1",  "0.35", "25",  "3",     "T",   "F",     "T"};

// Joins the first n of the 19 values, one per line; n must not exceed kDefaultsCount, since
// kValues is indexed directly.
std::string firstValues(int n) {
  std::string text;
  for (int k = 0; k < n; ++k) text += std::string(kValues[k]) + "\n";
  return text;
}

TEST(DefaultsFile, ReadsEveryValueIntoItsField) {
  DefaultsText in(firstValues(kDefaultsCount));
  RotorState s;
  const DefaultsRead r = readDefaults(in, s);
  ASSERT_EQ(r.status, ReadStatus::Ok);
  EXPECT_EQ(s.fluid.density, 1.226f);
  EXPECT_EQ(s.fluid.viscosity, 1.78e-5f);
  EXPECT_EQ(s.fluid.speedOfSound, 340.0f);
  EXPECT_EQ(s.section.liftSlope, 6.28f);
  EXPECT_EQ(s.section.reynoldsExp, -0.4f);
  EXPECT_EQ(s.section.clMin, -0.3f);
  EXPECT_EQ(s.geometry.pitchAxis, 0.35f);
  EXPECT_EQ(s.geometry.stationCount, 25);
  EXPECT_EQ(s.report.consoleStationStride, 3);
  EXPECT_TRUE(s.op.gradedMomentum);
  EXPECT_FALSE(s.op.freeWake);
  EXPECT_TRUE(s.op.ductOn);
}

// Fourteen values end the file just before the station count, which is item 15 counted from 1.
// Fields read up to then keep their new values, and later fields keep what they held, as the
// preset 7 shows.
TEST(DefaultsFile, ShortFileNamesTheFirstMissingValue) {
  DefaultsText in(firstValues(14));
  RotorState s;
  s.geometry.stationCount = 7;
  const DefaultsRead r = readDefaults(in, s);
  EXPECT_EQ(r.status, ReadStatus::End);
  EXPECT_EQ(r.item, 15);
  EXPECT_STREQ(r.name, "number of stations");
  EXPECT_EQ(s.geometry.pitchAxis, 0.35f);  // read before the end
  EXPECT_EQ(s.geometry.stationCount, 7);   // not reached
}

// A token that is not a number gives Error, not End, and the item reported is the one holding the
// token.
TEST(DefaultsFile, UnreadableValueIsAnError) {
  DefaultsText in(firstValues(3) + "slope\n");
  RotorState s;
  const DefaultsRead r = readDefaults(in, s);
  EXPECT_EQ(r.status, ReadStatus::Error);
  EXPECT_EQ(r.item, 4);
  EXPECT_STREQ(r.name, "lift-curve slope");
}

}  // namespace
}  // namespace dravik
