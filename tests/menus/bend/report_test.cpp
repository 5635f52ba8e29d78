// The strains of the structural report, against a blade bent, stretched and
// twisted into known uniform curvatures: a beam bent to curvature kappa has
// the strain kappa d at its outer fibre d, whatever its station widths.
#include "menus/bend/report.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "support/rotor_fixture.h"

namespace dravik {
namespace {

using testing::TestRotor;

// Radius of node k (inner edge of station k, n+1 the tip), r/R.
float nodeRadiusOf(const RotorState &s, int k) {
  return k <= s.geometry.stationCount ? s.geometry.stationRadius(k) - s.geometry.stationWidth(k) / 2.0f
                             : s.geometry.stationRadius(k - 1) + s.geometry.stationWidth(k - 1) / 2.0f;
}

// Rows of the strain table: the lines after its title, two heading lines
// and the blank line.
std::vector<std::vector<double>> strainRows(const std::string &text) {
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line) && line.find("Emax") == std::string::npos) {
  }
  std::getline(in, line);  // units
  std::getline(in, line);  // blank
  std::vector<std::vector<double>> rows;
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    std::vector<double> row;
    double v;
    while (fields >> v) row.push_back(v);
    if (!row.empty()) rows.push_back(row);
  }
  return rows;
}

// Curvatures about z (kz) and x (kx), 1/m, extension e, twist rate tau,
// rad/m, and the outer-fibre distance d: the strains in thousandths are
// Ex = kz d, Ez = -kx d (the rotation about x bends the other way in the
// report's sign), Ey = e, Emax = sqrt(Ex^2 + Ez^2) + Ey and g = tau d.
TEST(BendReport, StrainsOfUniformCurvaturesAreCurvatureTimesFibreDistance) {
  TestRotor r(12);
  RotorState &s = r.s;
  const float kz = 0.05f, kx = 0.0375f, e = 2.0e-4f, tau = 0.1f, d = 0.008f;
  const float rad = s.geometry.tipRadius;
  for (int k = 1; k <= s.geometry.stationCount + 1; ++k) {
    const float x = nodeRadiusOf(s, k);  // r/R
    s.structure.rotZ(k) = kz * x * rad;
    s.structure.rotX(k) = kx * x * rad;
    s.structure.deflY(k) = e * x;  // v/R
    s.structure.rotY(k) = tau * x * rad;
  }
  for (int i = 1; i <= s.geometry.stationCount; ++i) s.structure.fibreDistance(i) = d;

  std::istringstream in;
  std::ostringstream out;
  Console console(in, out);
  STRREPT(s, console, 1);
  const auto rows = strainRows(out.str());
  ASSERT_EQ(rows.size(), static_cast<size_t>(s.geometry.stationCount));
  for (const auto &row : rows) {
    ASSERT_EQ(row.size(), 7u);
    EXPECT_NEAR(row[2], 0.400, 0.0015) << "Ex at station " << row[0];
    EXPECT_NEAR(row[3], -0.300, 0.0015) << "Ez at station " << row[0];
    EXPECT_NEAR(row[4], 0.200, 0.0015) << "Ey at station " << row[0];
    EXPECT_NEAR(row[5], 0.700, 0.0015) << "Emax at station " << row[0];
    EXPECT_NEAR(row[6], 0.800, 0.0015) << "g at station " << row[0];
  }
}

}  // namespace
}  // namespace dravik
