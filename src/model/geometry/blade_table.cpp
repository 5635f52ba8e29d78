// A blade from a table of stations.
#include "model/geometry/blade_table.h"

#include <cmath>
#include <utility>

#include "model/geometry/stations.h"

namespace dravik {

// Each table radius is mapped through TINVRT to the grid's spacing parameter, so the chord and
// angle splines share the axis of stationAngle and can be evaluated directly at every station. If
// either fit fails, the function returns at once and leaves `chord` and `angle` unwritten.
BladeTableFit interpolateBladeTable(const RotorGeometry &geometry, const BladeTable &table,
                                    StationArray &chord, StationArray &angle, MessageSink &sink) {
  using RowArray = FArray<float, 1, kBladeTableRows>;
  const int n = table.n;
  RowArray tRow, rad, chordSlope, angleSlope;
  for (int i = 1; i <= n; ++i) {
    // Table angles are converted to radians before fitting, so the interpolated station angles
    // come out in radians.
    rad(i) = radians(table.angle(i));
    tRow(i) = TINVRT(geometry, table.radius(i), sink);
  }
  BladeTableFit fit;
  fit.status = SPLINE(table.chord.at(1), chordSlope.at(1), tRow.at(1), n);
  if (fit.status != SplineStatus::Ok) return fit;
  fit.status = SPLINE(rad.at(1), angleSlope.at(1), tRow.at(1), n);
  if (fit.status != SplineStatus::Ok) return fit;
  for (int i = 1; i <= geometry.stationCount; ++i) {
    const float t = geometry.stationAngle(i);
    // fabs keeps a spline undershoot between table rows from giving a negative chord.
    chord(i) = std::fabs(SPLVAL(t, table.chord.at(1), chordSlope.at(1), tRow.at(1), n));
    angle(i) = SPLVAL(t, rad.at(1), angleSlope.at(1), tRow.at(1), n);
    // The check uses the chord in metres and the angle in degrees, so a finite c/R that overflows
    // once scaled still fails. Once false, it stays false.
    fit.finite = fit.finite && std::isfinite(chord(i) * geometry.tipRadius) &&
                 std::isfinite(degrees(angle(i)));
  }
  return fit;
}

void applyBladeTable(RotorState &s, const StationArray &chord, const StationArray &angle) {
  for (int i = 1; i <= s.geometry.stationCount; ++i) {
    s.geometry.chord(i) = chord(i);
    s.geometry.bladeAngle(i) = angle(i);
    // The static angle starts equal to the working angle, so later pitch changes begin from the
    // table blade.
    s.geometry.bladeAngleRef(i) = s.geometry.bladeAngle(i);
    s.external.nacelleAxialVel(i) = 0.0f;
  }
  // Starting advance ratio from the mid-blade section at zero lift.
  const int m = s.geometry.stationCount / 2 + 1;
  const float a = s.geometry.bladeAngle(m) - s.section.alphaZeroLift;
  // r·tan(a) is the advance ratio at which that section sits at zero lift. For example, r = 0.5
  // and a = 0.2 rad give about 0.101. The 0.1 floor also catches a negative a.
  s.op.advanceRatio = std::fmax(0.1f, s.geometry.stationRadius(m) * std::sin(a) / std::cos(a));
  // This must follow the line above, since it scales the new advance ratio.
  s.op.wakeAdvanceRatio = s.op.advanceRatio * s.op.ductVelRatio;
}

SplineStatus fitBladeSplines(const RotorGeometry &g, BladeSplines &sp) {
  const int ns = g.stationCount;
  const SplineStatus st = SPLINE(g.chord.at(1), sp.chordSlope.at(1), g.stationAngle.at(1), ns);
  if (st != SplineStatus::Ok) return st;
  // These splines are over the static angle, not the working one. They must be refit whenever the
  // stations or the blade change, before bladeSectionAt uses the slopes.
  return SPLINE(g.bladeAngleRef.at(1), sp.angleSlope.at(1), g.stationAngle.at(1), ns);
}

BladeSection bladeSectionAt(const RotorGeometry &g, const BladeSplines &sp, float x,
                            MessageSink &sink) {
  const int ns = g.stationCount;
  const float t = TINVRT(g, x, sink);
  BladeSection b;
  b.chordM = SPLVAL(t, g.chord.at(1), sp.chordSlope.at(1), g.stationAngle.at(1), ns) * g.tipRadius;
  b.angleDeg =
      degrees(SPLVAL(t, g.bladeAngleRef.at(1), sp.angleSlope.at(1), g.stationAngle.at(1), ns));
  return b;
}

RegridResult regridBlade(const OperatingPoint &op, const ExternalFlow &flow, int oldCount,
                         RotorGeometry &geometry, BladeSolution &solution, SolverWorkspace &work,
                         MessageSink &sink) {
  RotorGeometry &g = geometry;
  StationArray t, chord, chordSlope, angle, angleSlope, angleRef, angleRefSlope;
  // The old values are copied first because SETGRID rewrites stationAngle, and the splines need
  // the old grid's parameters.
  for (int i = 1; i <= oldCount; ++i) {
    t(i) = g.stationAngle(i);
    chord(i) = g.chord(i);
    angle(i) = g.bladeAngle(i);
    angleRef(i) = g.bladeAngleRef(i);
  }
  RegridResult r;
  for (auto [values, slopes] : {std::pair{&chord, &chordSlope}, std::pair{&angle, &angleSlope},
                                std::pair{&angleRef, &angleRefSlope}}) {
    r.spline = SPLINE(values->at(1), slopes->at(1), t.at(1), oldCount);
    if (r.spline != SplineStatus::Ok) return r;
  }
  r.grid = SETGRID(g, sink);
  if (r.grid != GridStatus::Ok) return r;
  // FARWAKE reads only the new radii and widths, not the blade arrays, so it can run before they
  // are refilled.
  FARWAKE(g, op, flow, solution, work);
  for (int i = 1; i <= g.stationCount; ++i) {
    const float ti = g.stationAngle(i);
    // Old and new grids both span t from 0 to π/2, so old splines evaluate at every new station.
    g.chord(i) = std::fabs(SPLVAL(ti, chord.at(1), chordSlope.at(1), t.at(1), oldCount));
    g.bladeAngle(i) = SPLVAL(ti, angle.at(1), angleSlope.at(1), t.at(1), oldCount);
    g.bladeAngleRef(i) = SPLVAL(ti, angleRef.at(1), angleRefSlope.at(1), t.at(1), oldCount);
  }
  return r;
}

}  // namespace dravik
