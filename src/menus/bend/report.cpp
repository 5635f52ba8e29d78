// Structural solution report.
#include "menus/bend/report.h"

#include <cmath>

namespace dravik {

// Stations run from 1 in steps of increment, where zero or a negative increment means 1: n = 10
// with increment 3 prints stations 1, 4, 7 and 10.
void STRREPT(const RotorState &s, RecordWriter &out, int increment) {
  const int n = s.stationCount;
  const int step = increment > 0 ? increment : 1;
  const float rad = s.tipRadius;
  // Stored loads are non-dimensional: rho = 1.2, V = 10 and R = 2 give s2 = 480 N and s3 = 960 N
  // m.
  const float s2 = s.density * s.flightSpeed * s.flightSpeed * rad * rad;  // force scale, N
  const float s3 = s2 * rad;                                               // moment scale, N m

  if (s.deflectionUnconverged) out.write("(/19X,'********** NOT CONVERGED **********')");
  out.write(
      "(/' i    r/R    u/R    w/R     t      Mz       Mx        T   ','     P   '/'                "
      "          (deg)   (N-m)    (N-m)    (N-m) ','    (N)  ')");
  // Rotation about y is held in radians and printed in degrees.
  for (int i = 1; i <= n; i += step)
    out.write("(1X,I2,F7.3,F7.3,F7.3,F7.2,F9.2,F9.2,F9.2,F9.1)",
              {i, s.stationRadius(i), s.deflX(i), s.deflZ(i), s.rotY(i) * 180.0f / kPi,
               s.momentZ(i) * s3, s.momentX(i) * s3, s.momentY(i) * s3, s.forceY(i) * s2});

  // Strains from the change of rotation and extension across each station,
  // in thousandths.
  out.write(
      "(/' i    r/R     Ex      Ez      Ey     Emax     g   '/'             /1e3    /1e3    /1e3   "
      " /1e3    /1e3 ')");
  out.list({" "});
  for (int i = 1; i <= n; i += step) {
    const float dr = s.stationWidth(i);
    const float fibre = s.fibreDistance(i) / rad;
    // Each strain is the difference between station i+1 and station i, so the arrays are read one
    // entry past station n.
    const float ex = (s.rotZ(i + 1) - s.rotZ(i)) * fibre / dr * 1000.0f;
    const float ez = -(s.rotX(i + 1) - s.rotX(i)) * fibre / dr * 1000.0f;
    const float ey = (s.deflY(i + 1) - s.deflY(i)) / dr * 1000.0f;
    // The two bending strains combine as a vector and the extension adds on top: ex = 3, ez = 4
    // and ey = 1 give 6.
    const float emax = std::sqrt(ex * ex + ez * ez) + ey;
    const float shear = (s.rotY(i + 1) - s.rotY(i)) * fibre / dr * 1000.0f;
    out.write("(1X,I2,F7.3,F8.3,F8.3,F8.3,F8.3,F8.3)",
              {i, s.stationRadius(i), ex, ez, ey, emax, shear});
  }
}

}  // namespace dravik
