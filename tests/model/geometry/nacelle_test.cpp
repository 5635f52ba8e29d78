// Nacelle source sums: one source against its closed form, superposition,
// and the refusals.
#include "model/geometry/nacelle.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "support/case_names.h"
#include "support/session.h"

namespace dravik {
namespace {

using testing::kPi;

// Three stations at r/R 0.3, 0.6, 0.9 of a rotor of 2 m tip radius.
RotorGeometry threeStations() {
  RotorGeometry g;
  g.tipRadius = 2.0f;
  g.stationCount = 3;
  g.stationRadius(1) = 0.3f;
  g.stationRadius(2) = 0.6f;
  g.stationRadius(3) = 0.9f;
  return g;
}

NacelleBody body(float disk, float ref, std::initializer_list<std::pair<float, float>> pairs) {
  NacelleBody b;
  b.diskPosition = disk;
  b.referenceArea = ref;
  for (auto [x, a] : pairs) {
    ++b.pairCount;
    b.position(b.pairCount) = x;
    b.area(b.pairCount) = a;
  }
  return b;
}

// Axial velocity of a point source of strength dA (tip radii squared) at
// axial distance xm behind the disk, at radius r, in double precision.
double source(double dA, double xm, double r) {
  return -dA * xm / (4.0 * kPi * std::pow(r * r + xm * xm, 1.5));
}

TEST(NacelleVelocities, OneIntervalIsOnePointSourceAtItsMidPoint) {
  const RotorGeometry g = threeStations();
  // From 1 m to 3 m behind a disk at 0.5 m, the area grows by 0.4 m^2:
  // xm = (0.5 + 1.5) / 2 - 0.25 = 0.75 tip radii, dA = 0.1.
  const NacelleBody b = body(0.5f, 0.2f, {{1.0f, 0.0f}, {3.0f, 0.4f}});
  StationArray u;
  const NacelleResult r = nacelleVelocities(b, g, 1.0f, u);
  ASSERT_EQ(r.status, NacelleStatus::Ok);
  for (int i = 1; i <= 3; ++i) {
    const double ref = source(0.1, 0.75, g.stationRadius(i));
    EXPECT_NEAR(u(i), ref, 1e-6 * std::fabs(ref) + 1e-8) << i;
    EXPECT_LT(u(i), 0.0f) << "a body growing behind the disk slows the flow";
  }
  EXPECT_NEAR(r.bodyRadius, std::sqrt(0.05 / kPi), 1e-7);
}

TEST(NacelleVelocities, IntervalsAddAndMirrorImagesCancel) {
  const RotorGeometry g = threeStations();
  // A body growing ahead of the disk and shrinking as far behind it: the two
  // sources are mirror images with the same sign of dA xm, so they add; a
  // body growing on both sides cancels exactly.
  StationArray grow, both;
  ASSERT_EQ(
      nacelleVelocities(body(0.0f, 0.0f, {{-2.0f, 0.0f}, {-1.0f, 0.2f}}), g, 1.0f, grow).status,
      NacelleStatus::Ok);
  ASSERT_EQ(nacelleVelocities(
                body(0.0f, 0.0f, {{-2.0f, 0.0f}, {-1.0f, 0.2f}, {1.0f, 0.2f}, {2.0f, 0.0f}}), g,
                1.0f, both)
                .status,
            NacelleStatus::Ok);
  for (int i = 1; i <= 3; ++i) {
    EXPECT_GT(grow(i), 0.0f) << i;
    EXPECT_FLOAT_EQ(both(i), 2.0f * grow(i)) << i;
  }
  StationArray cancel;
  ASSERT_EQ(nacelleVelocities(
                body(0.0f, 0.0f, {{-2.0f, 0.0f}, {-1.0f, 0.2f}, {1.0f, 0.2f}, {2.0f, 0.4f}}), g,
                1.0f, cancel)
                .status,
            NacelleStatus::Ok);
  for (int i = 1; i <= 3; ++i) EXPECT_EQ(cancel(i), 0.0f) << i;
}

struct Refusal {
  const char *name;
  NacelleBody body;
  float ductVelRatio;
  NacelleStatus status;
  int station;
};
DRAVIK_PRINT_CASE_NAME(Refusal)

class NacelleRefusals : public ::testing::TestWithParam<Refusal> {};

TEST_P(NacelleRefusals, LeaveTheVelocitiesUntouched) {
  const Refusal &c = GetParam();
  StationArray u;
  for (int i = 1; i <= 3; ++i) u(i) = 7.0f;
  const NacelleResult r = nacelleVelocities(c.body, threeStations(), c.ductVelRatio, u);
  EXPECT_EQ(r.status, c.status);
  EXPECT_EQ(r.station, c.station);
  for (int i = 1; i <= 3; ++i) EXPECT_EQ(u(i), 7.0f);
}

const float kHuge = std::numeric_limits<float>::max();

INSTANTIATE_TEST_SUITE_P(
    Cases, NacelleRefusals,
    ::testing::Values(
        Refusal{"negative_reference_area", body(0.0f, -0.1f, {{0.0f, 0.0f}, {1.0f, 0.1f}}), 1.0f,
                NacelleStatus::NegativeReferenceArea, 0},
        Refusal{"overflowing_source", body(0.0f, 0.0f, {{0.0f, -kHuge}, {1.0f, kHuge}}), 1.0f,
                NacelleStatus::NotFinite, 1},
        // A strong body growing behind the disk stops the flow at the
        // innermost station first.
        Refusal{"reversed_flow", body(0.0f, 0.0f, {{0.2f, 0.0f}, {0.8f, 30.0f}}), 1.0f,
                NacelleStatus::ReversedFlow, 1},
        Refusal{"reversed_in_a_slow_duct", body(0.0f, 0.0f, {{0.2f, 0.0f}, {0.8f, 3.0f}}), 0.05f,
                NacelleStatus::ReversedFlow, 1}),
    [](const ::testing::TestParamInfo<Refusal> &info) { return std::string(info.param.name); });

}  // namespace
}  // namespace dravik
