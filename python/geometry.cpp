// The blade geometry between its stations for the Python module (INTE).
#include <cmath>
#include <sstream>

#include "format/records.h"
#include "model/geometry/blade_table.h"
#include "program.h"
#include "text/geometry_table.h"

namespace dravik::python {

// The path and the count of radii are checked before rotor.call, so these two refusals never reach
// the rotor state. Inside the call, the radii are checked, the blade splines are fitted once, each
// radius is evaluated, and the table is written only when every value has been computed.
Interpolated interpolate(Rotor &rotor, const std::vector<float> &radii,
                         const std::optional<std::string> &path) {
  if (path && path->find('\0') != std::string::npos)
    refuse("File name with a NUL character not accepted");
  // Caps the input at the number of rows the saved table holds.
  if (radii.size() > static_cast<size_t>(kBladeTableRows))
    refuse("at most " + std::to_string(kBladeTableRows) + " radii");
  return rotor.call([&](auto &run) {
    const RotorState &s = run.s;
    if (!(s.geometry.tipRadius > 0.0f && s.geometry.stationCount >= 1))
      refuse("Must define rotor geometry first");
    // INTE's checks of each radius, in its words.
    for (size_t k = 0; k < radii.size(); ++k) {
      const float x = radii[k];
      // The negated test also refuses a NaN radius, which fails both comparisons.
      if (!(x >= s.geometry.hubRadiusRatio && x <= s.geometry.tipRadiusRatio)) {
        std::ostringstream w;
        w << "Radii must be between " << s.geometry.hubRadiusRatio << " and "
          << s.geometry.tipRadiusRatio;
        refuse(w.str());
      }
      // The test is strict, so a repeated radius such as 0.5 then 0.5 is refused.
      if (k > 0 && x <= radii[k - 1]) refuse("Radii must monotonically increase");
    }
    BladeSplines splines;
    // A fit failure refuses before any radius is evaluated.
    if (const SplineStatus st = fitBladeSplines(s.geometry, splines); st != SplineStatus::Ok)
      refuse(std::string(splineFailure(st)));
    Interpolated out;
    for (float x : radii) {
      const BladeSection b = bladeSectionAt(s.geometry, splines, x, run.sink);
      out.radius.push_back(x);
      out.chordM.push_back(b.chordM);
      out.angleDeg.push_back(b.angleDeg);
    }
    if (path) {
      // The file INTE writes when asked to save the table.
      std::vector<GeometryTableRow> rows;
      for (size_t k = 0; k < out.radius.size(); ++k)
        rows.push_back({out.radius[k], out.chordM[k], out.angleDeg[k]});
      OutFile f;
      // A file that cannot be opened refuses the whole call, and the interpolated values are
      // discarded with it.
      if (!f.open(*path)) refuse("File  " + *path + " could not be created");
      writeGeometryTable(f, s.geometry.tipRadius, rows);
      if (!f.close()) refuse("Error writing file " + *path);
    }
    out.messages = rotor.messages();
    return out;
  });
}

}  // namespace dravik::python
