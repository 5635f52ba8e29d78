// Unit conversions: each against the conversion carried out in double
// precision from the definitions (180 degrees = pi radians, Omega = 2 pi
// rpm / 60, lambda = V / (Omega R), J = V / (n D)), and the two orders of
// the rpm-to-advance-ratio product against each other over the whole range
// of rotors the program meets.
#include "numeric/units.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <vector>

namespace dravik {
namespace {

constexpr double kPiD = std::numbers::pi;
// The program's pi, named in full: the unity build of this folder also sees
// a double pi of the spline tests' reference.
constexpr float kPiF = ::dravik::kPi;

// |got - want| in units of the float spacing at want.
double ulpsFrom(float got, double want) {
  const float w = static_cast<float>(want);
  const double ulp =
      std::nextafter(std::fabs(w), std::numeric_limits<float>::infinity()) - std::fabs(w);
  return std::fabs(static_cast<double>(got) - want) / ulp;
}

TEST(UnitsPi, IsTheFloatNearestPi) {
  EXPECT_EQ(kPiF, static_cast<float>(kPiD));
  // The literal the plot back end and the polar tables wrote before.
  EXPECT_EQ(kPiF, 3.14159265f);
  EXPECT_EQ(kPiF, 4.0f * std::atan(1.0f));
}

TEST(UnitsAngle, DegreesAndRadiansWithinTwoRoundings) {
  for (const float a : {1.0f, -0.3f, 0.7853982f, 1.0e-30f, 2.5e3f, -1.0e20f, kPiF}) {
    EXPECT_LE(ulpsFrom(degrees(a), a * 180.0 / kPiD), 2.0) << a;
    EXPECT_LE(ulpsFrom(radians(a), a * kPiD / 180.0), 2.0) << a;
  }
  EXPECT_FLOAT_EQ(degrees(kPiF), 180.0f);
  EXPECT_FLOAT_EQ(radians(90.0f), kPiF / 2.0f);
  EXPECT_FLOAT_EQ(kRadiansPerDegree * 180.0f, kPiF);
  EXPECT_FLOAT_EQ(kDegreesPerRadian * kPiF, 180.0f);
  EXPECT_EQ(degrees(0.0f), 0.0f);
}

// The product a 180 is formed first: an angle whose degrees would leave
// single precision overflows there, which is how the restart and blade
// readers tell that an angle cannot be shown in degrees.
TEST(UnitsAngle, DegreesOfAHugeAngleOverflow) {
  EXPECT_TRUE(std::isinf(degrees(3.0e36f)));
  EXPECT_TRUE(std::isfinite(degrees(1.0e36f)));
}

// Flight speed, tip radius and rpm across propellers and windmills.
struct RotorPoint {
  float speed, radius, rpm;
};

std::vector<RotorPoint> rotorPoints() {
  std::vector<RotorPoint> p;
  for (const float v : {0.5f, 10.0f, 50.0f, 133.7f, 300.0f})
    for (const float r : {0.05f, 0.9f, 1.7f, 5.0f, 60.0f})
      for (const float rpm : {5.01f, 119.37f, 1061.03f, 2400.0f, 2652.58f, 3081.0f, 20000.0f})
        p.push_back({v, r, rpm});
  return p;
}

double advanceOfRpmD(const RotorPoint &p) {
  const double omega = 2.0 * kPiD * p.rpm / 60.0;
  return p.speed / (omega * p.radius);
}

// Both orders of the product, and the order V / ((rpm pi / 30) R) that the
// operating sweep used to write, stay within a few roundings of the exact
// advance ratio and so of each other.
TEST(UnitsAdvanceRatio, OrdersOfTheRpmProductAgree) {
  for (const RotorPoint &p : rotorPoints()) {
    const double want = advanceOfRpmD(p);
    const float a = advanceRatioOfRpm(p.speed, p.radius, p.rpm);
    const float c = advanceRatioOfRpmPiR(p.speed, p.radius, p.rpm);
    const float b = p.speed / (p.rpm * kPiF / 30.0f * p.radius);
    EXPECT_LE(ulpsFrom(a, want), 3.0) << p.speed << " " << p.radius << " " << p.rpm;
    EXPECT_LE(ulpsFrom(c, want), 3.0) << p.speed << " " << p.radius << " " << p.rpm;
    EXPECT_LE(ulpsFrom(b, want), 3.0) << p.speed << " " << p.radius << " " << p.rpm;
    EXPECT_LE(ulpsFrom(a, c), 4.0);
  }
}

TEST(UnitsAdvanceRatio, RpmAndShaftRateOfAnAdvanceRatio) {
  for (const RotorPoint &p : rotorPoints()) {
    const float lam = static_cast<float>(advanceOfRpmD(p));
    const double lamD = lam;
    // rpm = 60 Omega / (2 pi) with Omega = V / (lambda R).
    const double omega = p.speed / (lamD * p.radius);
    EXPECT_LE(ulpsFrom(rpmOfAdvanceRatio(p.speed, p.radius, lam), 30.0 * omega / kPiD), 3.0);
    EXPECT_LE(ulpsFrom(omegaOfAdvanceRatio(p.speed, p.radius, lam), omega), 1.5);
  }
}

TEST(UnitsAdvanceRatio, JIsPiLambda) {
  for (const float lam : {0.01f, 0.1965f, 0.25f, 1.0f, 4.9f}) {
    EXPECT_LE(ulpsFrom(advanceJ(lam), kPiD * lam), 1.0) << lam;
    EXPECT_LE(ulpsFrom(lambdaOfJ(advanceJ(lam)), lam), 1.0) << lam;
  }
  // A propeller at 2400 rpm, 0.9 m, 50 m/s: J = V / (n D) with n in rev/s.
  const double j = 50.0 / ((2400.0 / 60.0) * 1.8);
  EXPECT_LE(ulpsFrom(advanceJ(advanceRatioOfRpm(50.0f, 0.9f, 2400.0f)), j), 3.0);
}

}  // namespace
}  // namespace dravik
