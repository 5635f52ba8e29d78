// The standard atmosphere: table rows, interpolation, water and the orbit end.
#include "model/fluid/atmosphere.h"

#include <gtest/gtest.h>

#include "support/session.h"

namespace dravik {
namespace {

using testing::Harness;

// One altitude with the speed of sound, density and viscosity expected there; the tests below take
// the altitude in kilometres.
struct AtmoCase {
  float h, a, rho, mu;
};
[[maybe_unused]] inline void PrintTo(const AtmoCase &c, std::ostream *os) {
  *os << "altitude " << c.h;
}

class Atmosphere : public ::testing::TestWithParam<AtmoCase> {};

// Each row must come within a fixed tolerance per quantity, and ATMO must write nothing to the
// sink inside the table.
TEST_P(Atmosphere, InterpolatesTheTable) {
  const AtmoCase &c = GetParam();
  Harness h;
  Fluid f;
  ATMO(c.h, f, h.ctx->sink);
  const float a = f.speedOfSound, rho = f.density, mu = f.viscosity;
  EXPECT_NEAR(a, c.a, 1e-3f) << c.h;
  EXPECT_NEAR(rho, c.rho, 1e-6f) << c.h;
  EXPECT_NEAR(mu, c.mu, 1e-10f) << c.h;
  EXPECT_EQ(h.output(), "") << c.h;
}

// Altitudes on table rows and between them, including one just below sea level and the 75 km top.
INSTANTIATE_TEST_SUITE_P(Rows, Atmosphere,
                         ::testing::Values(AtmoCase{0.0f, 340.0f, 1.226f, 1.78e-5f},
                                           AtmoCase{1.0f, 336.0f, 1.112f, 1.749e-5f},
                                           AtmoCase{10.5f, 297.0f, 0.3885f, 1.4325e-5f},
                                           AtmoCase{-0.5f, 342.0f, 1.283f, 1.7955e-5f},
                                           AtmoCase{42.5f, 336.5f, 0.003f, 1.806e-5f},
                                           AtmoCase{75.0f, 325.0f, 0.00008f, 1.667e-5f}));

// An altitude of -1 selects water: fixed values and two lines of output. The first line's 'o' must
// stand in the column where the double space opens in the second, so it sits above that gap.
TEST(Atmosphere, WaterCodeWithRaisedDegreeSign) {
  Harness h;
  Fluid f;
  ATMO(-1.0f, f, h.ctx->sink);
  const float a = f.speedOfSound, rho = f.density, mu = f.viscosity;
  EXPECT_EQ(a, 1500.0f);
  EXPECT_EQ(rho, 1000.0f);
  EXPECT_EQ(mu, 0.00115f);
  const auto l = testing::splitLines(h.output());
  ASSERT_EQ(l.size(), 2u);
  EXPECT_EQ(l[1], "ATMO: You are underwater at 15  Celsius");
  EXPECT_EQ(l[0].find('o'), l[1].find("  Celsius"));
}

// Above 75 km the values stay at the 75 km row, and the note is printed after a blank line.
TEST(Atmosphere, OrbitNoteAbove75Km) {
  Harness h;
  Fluid f;
  ATMO(80.0f, f, h.ctx->sink);
  EXPECT_EQ(f.speedOfSound, 325.0f);
  EXPECT_EQ(f.density, 0.00008f);
  EXPECT_EQ(f.viscosity, 1.667f * 1.0e-5f);
  EXPECT_EQ(h.output(), "\nATMO: You're in low earth orbit.  Good luck.\n");
}

}  // namespace
}  // namespace dravik
