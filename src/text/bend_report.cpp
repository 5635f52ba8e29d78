// Structural solution report.
#include "text/bend_report.h"

#include <cmath>

namespace dravik {

StructLoadRow structLoadRow(const RotorState &s, int i) {
  const float rad = s.geometry.tipRadius;
  const float s2 =
      s.fluid.density * s.op.flightSpeed * s.op.flightSpeed * rad * rad;  // force scale, N
  const float s3 = s2 * rad;                                              // moment scale, N m
  return {
      s.structure.deflX(i),        s.structure.deflZ(i),        s.structure.rotY(i) * 180.0f / kPi,
      s.structure.momentZ(i) * s3, s.structure.momentX(i) * s3, s.structure.momentY(i) * s3,
      s.structure.forceY(i) * s2};
}

StructStrainRow structStrainRow(const RotorState &s, int i) {
  const float dr = s.geometry.stationWidth(i);
  const float fibre = s.structure.fibreDistance(i) / s.geometry.tipRadius;
  const float ex = (s.structure.rotZ(i + 1) - s.structure.rotZ(i)) * fibre / dr * 1000.0f;
  const float ez = -(s.structure.rotX(i + 1) - s.structure.rotX(i)) * fibre / dr * 1000.0f;
  const float ey = (s.structure.deflY(i + 1) - s.structure.deflY(i)) / dr * 1000.0f;
  const float emax = std::sqrt(ex * ex + ez * ez) + ey;
  const float shear = (s.structure.rotY(i + 1) - s.structure.rotY(i)) * fibre / dr * 1000.0f;
  return {ex, ez, ey, emax, shear};
}

bool structReportFinite(const RotorState &s) {
  for (int i = 1; i <= s.geometry.stationCount; ++i) {
    const StructLoadRow a = structLoadRow(s, i);
    const StructStrainRow b = structStrainRow(s, i);
    for (float v :
         {a.u, a.w, a.twist, a.mz, a.mx, a.torsion, a.tension, b.ex, b.ez, b.ey, b.emax, b.shear})
      if (!std::isfinite(v)) return false;
  }
  return true;
}

void STRREPT(const RotorState &s, RecordWriter &out, int increment) {
  const int n = s.geometry.stationCount;
  const int step = increment > 0 ? increment : 1;

  if (s.structure.deflectionUnconverged) out.write("(/19X,'********** NOT CONVERGED **********')");
  out.write(
      "(/' i    r/R    u/R    w/R     t      Mz       Mx        T   ','     P   '/'                "
      "          (deg)   (N-m)    (N-m)    (N-m) ','    (N)  ')");
  for (int i = 1; i <= n; i += step) {
    const StructLoadRow a = structLoadRow(s, i);
    out.write(
        "(1X,I2,F7.3,F7.3,F7.3,F7.2,F9.2,F9.2,F9.2,F9.1)",
        {i, s.geometry.stationRadius(i), a.u, a.w, a.twist, a.mz, a.mx, a.torsion, a.tension});
  }

  out.write(
      "(/' i    r/R     Ex      Ez      Ey     Emax     g   '/'             /1e3    /1e3    /1e3   "
      " /1e3    /1e3 ')");
  out.list({" "});
  for (int i = 1; i <= n; i += step) {
    const StructStrainRow b = structStrainRow(s, i);
    out.write("(1X,I2,F7.3,F8.3,F8.3,F8.3,F8.3,F8.3)",
              {i, s.geometry.stationRadius(i), b.ex, b.ez, b.ey, b.emax, b.shear});
  }
}

}  // namespace dravik
