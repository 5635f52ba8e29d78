// Figures of the structural solution at a station.
#include "model/bend/columns.h"

#include <cmath>

namespace dravik {

// Converts node i for printing: u and w stay as fractions of R, the twist goes from radians to
// degrees, moments scale by rho V^2 R^3 and tension by rho V^2 R^2. The torsion is momentY.
StructuralLoadRow structuralLoadRow(const RotorState &s, int i) {
  const float rad = s.geometry.tipRadius;
  const float s2 =
      s.fluid.density * s.op.flightSpeed * s.op.flightSpeed * rad * rad;  // force scale, N
  const float s3 = s2 * rad;                                              // moment scale, N m
  const StructuralData &d = s.structure;
  return {d.deflX(i),        d.deflZ(i),        degrees(d.rotY(i)), d.momentZ(i) * s3,
          d.momentX(i) * s3, d.momentY(i) * s3, d.forceY(i) * s2};
}

// Reads nodes i and i+1, so i runs over stations 1..n. For example, rotZ rising 0.001 across dr =
// 0.05 with a fibre of 0.01 R gives Ex = 0.2.
StructuralStrainRow structuralStrainRow(const RotorGeometry &g, const StructuralData &d, int i) {
  const float dr = g.stationWidth(i);
  const float fibre = d.fibreDistance(i) / g.tipRadius;
  const float ex = (d.rotZ(i + 1) - d.rotZ(i)) * fibre / dr * 1000.0f;
  const float ez = -(d.rotX(i + 1) - d.rotX(i)) * fibre / dr * 1000.0f;
  const float ey = (d.deflY(i + 1) - d.deflY(i)) / dr * 1000.0f;
  const float emax = std::sqrt(ex * ex + ez * ez) + ey;
  const float shear = (d.rotY(i + 1) - d.rotY(i)) * fibre / dr * 1000.0f;
  return {ex, ez, ey, emax, shear};
}

}  // namespace dravik
