// A rotation typed as an advance ratio or an rpm: the size of the typed
// number decides the kind, once; a value set with its kind keeps it.
#include "model/advance_or_rpm.h"

#include <gtest/gtest.h>

#include <numbers>
#include <string>

#include "support/case_names.h"

namespace dravik {
namespace {

struct TypedCase {
  const char *name;
  float typed;
  bool rpm;
};
DRAVIK_PRINT_CASE_NAME(TypedCase)

class TypedRotation : public ::testing::TestWithParam<TypedCase> {};

TEST_P(TypedRotation, SizeOfTheNumberDecidesTheKind) {
  const TypedCase c = GetParam();
  const AdvanceOrRpm v = AdvanceOrRpm::typed(c.typed);
  EXPECT_EQ(v.isRpm(), c.rpm);
  EXPECT_EQ(v.value, c.typed);
}

INSTANTIATE_TEST_SUITE_P(Values, TypedRotation,
                         ::testing::Values(TypedCase{"SmallAdvanceRatio", 0.2f, false},
                                           TypedCase{"FiveIsAnAdvanceRatio", 5.0f, false},
                                           TypedCase{"JustAboveFiveIsAnRpm", 5.0000005f, true},
                                           TypedCase{"FivePointZeroOne", 5.01f, true},
                                           TypedCase{"CruiseRpm", 2400.0f, true},
                                           // Refused later by the callers' positivity checks.
                                           TypedCase{"Zero", 0.0f, false},
                                           TypedCase{"Negative", -3000.0f, false}),
                         [](const auto &info) { return std::string(info.param.name); });

// lambda = V / (Omega R), Omega = 2 pi rpm / 60, in double.
double lambdaOf(double speed, double radius, double rpm) {
  return speed / (2.0 * std::numbers::pi * rpm / 60.0 * radius);
}

TEST(AdvanceOrRpmValue, AdvanceRatioAtTheFlightCondition) {
  // An advance ratio is taken as it is, bit for bit.
  EXPECT_EQ(AdvanceOrRpm::typed(0.1965f).advanceRatioAt(50.0f, 0.9f), 0.1965f);
  // An rpm is converted with the flight speed and tip radius.
  EXPECT_NEAR(AdvanceOrRpm::typed(2400.0f).advanceRatioAt(50.0f, 0.9f), lambdaOf(50.0, 0.9, 2400.0),
              3e-7 * lambdaOf(50.0, 0.9, 2400.0));
  EXPECT_NEAR(AdvanceOrRpm::typed(133.65f).advanceRatioAt(10.0f, 5.0f), lambdaOf(10.0, 5.0, 133.65),
              3e-7 * lambdaOf(10.0, 5.0, 133.65));
}

// A value the program sets states its kind: an rpm of 3 (the Python
// module's keyword) stays an rpm, and an advance ratio above 5 (preset from
// a very slow rotor's solution) stays an advance ratio.
TEST(AdvanceOrRpmValue, StatedKindIsKeptWhateverTheSize) {
  const AdvanceOrRpm slow = AdvanceOrRpm::rpm(3.0f);
  EXPECT_TRUE(slow.isRpm());
  EXPECT_NEAR(slow.advanceRatioAt(10.0f, 5.0f), lambdaOf(10.0, 5.0, 3.0),
              3e-7 * lambdaOf(10.0, 5.0, 3.0));
  const AdvanceOrRpm high = AdvanceOrRpm::advanceRatio(6.5f);
  EXPECT_FALSE(high.isRpm());
  EXPECT_EQ(high.advanceRatioAt(10.0f, 5.0f), 6.5f);
  // A default value is an advance ratio of zero, which the design refuses.
  EXPECT_FALSE(AdvanceOrRpm{}.isRpm());
  EXPECT_EQ(AdvanceOrRpm{}.value, 0.0f);
}

}  // namespace
}  // namespace dravik
