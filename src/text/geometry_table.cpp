// The table of the blade between its stations.
#include "text/geometry_table.h"

namespace dravik {

void writeGeometryTable(RecordWriter &out, float tipRadius,
                        std::span<const GeometryTableRow> rows) {
  // The leading slash in the format writes an empty record before each rule, so the same empty
  // record also comes before the closing rule.
  const char *rule = "(/' =========================================================')";
  out.write(rule);
  out.write(
      "('   r/R  radius   chord  beta0   Moutplane  Minplane  T/blade wt'"
      "/'          (m)     (m)   (deg)     (N-m)      (N-m)')");
  // The radius column is r/R times tipRadius: r/R 0.500 on a 2.0 m tip prints 1.000. The three
  // trailing zeros fill the moment and tension fields that the header names.
  for (const GeometryTableRow &r : rows)
    out.write("(1X,F6.3,F7.3,F8.4,F7.2,F11.3,F11.3,F10.2)",
              {r.rOverR, r.rOverR * tipRadius, r.chordM, r.angleDeg, 0.0f, 0.0f, 0.0f});
  out.write(rule);
}

}  // namespace dravik
