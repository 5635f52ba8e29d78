// Structural solution report.
#include "text/bend_report.h"

#include <cmath>

#include "model/bend/columns.h"

namespace dravik {

// Goes over every station from 1 to stationCount, whatever increment the report is printed with.
// It checks the same load and strain columns the two tables print and returns false at the first
// NaN or infinity. With no stations the loop does not run and true comes back.
bool structReportFinite(const RotorState &s) {
  for (int i = 1; i <= s.geometry.stationCount; ++i) {
    const StructuralLoadRow a = structuralLoadRow(s, i);
    const StructuralStrainRow b = structuralStrainRow(s.geometry, s.structure, i);
    for (float v :
         {a.u, a.w, a.twist, a.mz, a.mx, a.torsion, a.tension, b.ex, b.ez, b.ey, b.emax, b.shear})
      if (!std::isfinite(v)) return false;
  }
  return true;
}

void STRREPT(const RotorState &s, RecordWriter &out, int increment) {
  const int n = s.geometry.stationCount;
  // A zero or negative increment counts as 1, so both loops still advance. For example, increment
  // 3 with 10 stations prints stations 1, 4, 7 and 10.
  const int step = increment > 0 ? increment : 1;

  if (s.structure.deflectionUnconverged) out.write("(/19X,'********** NOT CONVERGED **********')");
  out.write(
      "(/' i    r/R    u/R    w/R     t      Mz       Mx        T   ','     P   '/'                "
      "          (deg)   (N-m)    (N-m)    (N-m) ','    (N)  ')");
  for (int i = 1; i <= n; i += step) {
    const StructuralLoadRow a = structuralLoadRow(s, i);
    out.write(
        "(1X,I2,F7.3,F7.3,F7.3,F7.2,F9.2,F9.2,F9.2,F9.1)",
        {i, s.geometry.stationRadius(i), a.u, a.w, a.twist, a.mz, a.mx, a.torsion, a.tension});
  }

  out.write(
      "(/' i    r/R     Ex      Ez      Ey     Emax     g   '/'             /1e3    /1e3    /1e3   "
      " /1e3    /1e3 ')");
  // A list-directed write of a single blank comes out as an empty line between the strain header
  // and its rows.
  out.list({" "});
  for (int i = 1; i <= n; i += step) {
    const StructuralStrainRow b = structuralStrainRow(s.geometry, s.structure, i);
    out.write("(1X,I2,F7.3,F8.3,F8.3,F8.3,F8.3,F8.3)",
              {i, s.geometry.stationRadius(i), b.ex, b.ez, b.ey, b.emax, b.shear});
  }
}

}  // namespace dravik
