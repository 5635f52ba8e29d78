// Rotor geometry typed by the user (ARBI), re-interpolated at chosen radii
// (INTE), and the axial velocity a nacelle induces at the blade (NACE).
#include "menus/geometry/arbi.h"

#include <cmath>
#include <string>
#include <vector>

#include "io/nacelle_file.h"
#include "menus/file_prompts.h"
#include "menus/prompts.h"
#include "model/geometry/blade_table.h"
#include "model/geometry/nacelle.h"
#include "model/geometry/stations.h"
#include "numeric/spline.h"
#include "text/geometry_table.h"

namespace dravik {

namespace {

constexpr int kMaxRows = kBladeTableRows;  // rows of the ARBI and INTE tables

using RowArray = FArray<float, 1, kMaxRows>;

// The ARBI input table: r/R, chord/R and blade angle per typed station.
using ArbiTable = BladeTable;

// Reads row k of the table at its station prompt, asking again after a
// failed read, a radius outside hub-to-tip or a radius out of order, a
// negative chord or an angle that overflows in radians.
void readArbiRow(Context &ctx, ArbiTable &tab, int k) {
  const RotorState &s = ctx.s;
  for (;;) {
    ctx.con.write("( ' station ',I2,'   > ',$)", {k});
    float r = tab.radius(k);
    float c = tab.chord(k);
    float a = tab.angle(k);
    const ReadStatus st = readList(ctx.con, {r, c, a});
    if (st == ReadStatus::End) ctx.con.endOfInput();
    if (st == ReadStatus::Error) continue;
    if (r < s.geometry.hubRadiusRatio || r > s.geometry.tipRadiusRatio) {
      ctx.con.list({"Radii must be between ", s.geometry.hubRadiusRatio, " and  1.0"});
      continue;
    }
    // A corrected row must also stay below the row after it, or the spline
    // parameter would not increase.
    if ((k > 1 && r <= tab.radius(k - 1)) || (k < tab.n && r >= tab.radius(k + 1))) {
      ctx.con.list({"Radii must monotonically increase"});
      continue;
    }
    if (c < 0.0f) {
      ctx.con.list({"Chord must not be negative"});
      continue;
    }
    // The angle is kept in radians: one that overflows there is no angle.
    if (!std::isfinite(radians(a))) {
      ctx.con.list({"Blade angle out of range"});
      continue;
    }
    tab.radius(k) = r;
    tab.chord(k) = c;
    tab.angle(k) = a;
    return;
  }
}

// Chord and blade angle (rad) of every blade station from the table. False
// when a value, the chord in metres or the angle in degrees is not finite; a
// spline that cannot be fitted stops the program.
bool interpolateTable(Context &ctx, const ArbiTable &tab, StationArray &chord,
                      StationArray &angle) {
  const BladeTableFit fit = interpolateBladeTable(ctx.s.geometry, tab, chord, angle, ctx.sink);
  stopOnSplineFailure(ctx, fit.status);
  return fit.finite;
}

// Sets every blade station's nacelle velocity to zero after a failed NACE.
void clearNacelle(Context &ctx) {
  RotorState &s = ctx.s;
  for (int i = 1; i <= s.geometry.stationCount; ++i) s.external.nacelleAxialVel(i) = 0.0f;
  s.op.converged = false;
  ctx.con.list({"Nacelle perturbation velocities set to zero"});
}

}  // namespace

void ARBI(Context &ctx) {
  RotorState &s = ctx.s;
  s.op.converged = false;

  // A rotor without blades gives no solution (every solve would end in a
  // non-finite iterate), and the blade sums of the report and the acoustic
  // signature run over every blade: a count outside 1 to 100 is asked
  // again, as LOAD refuses it.
  for (;;) {
    READINT(ctx, "number of blades   ^", s.geometry.bladeCount);
    const std::string_view fault = bladeCountFault(s.geometry.bladeCount);
    if (fault.empty()) break;
    ctx.con.list({fault});
  }
  s.geometry.bladeCountReal = static_cast<float>(s.geometry.bladeCount);
  READREAL(ctx, "flight speed (m/s) ^", s.op.flightSpeed);

  // The hub must lie inside a tip of positive radius, and the tip radius
  // must keep the force and moment scales (R^2, R^3) in single precision.
  for (;;) {
    READREAL(ctx, "tip radius (m)     ^", s.geometry.tipRadius);
    READREAL(ctx, "hub radius (m)     ^", ctx.kept.arbiHubRadius);
    if (s.geometry.tipRadius > 0.0f && !tipRadiusInRange(s.geometry.tipRadius)) {
      ctx.con.list({"Tip radius out of range"});
      continue;
    }
    if (s.geometry.tipRadius > 0.0f && ctx.kept.arbiHubRadius >= 0.0f &&
        ctx.kept.arbiHubRadius < s.geometry.tipRadius)
      break;
  }

  s.geometry.hubRadiusRatio = ctx.kept.arbiHubRadius / s.geometry.tipRadius;
  s.external.wakeBodyRadius = s.geometry.hubRadiusRatio;  // displacement body starts as the hub
  stopOnGridFailure(ctx, SETGRID(s.geometry, ctx.sink));
  FARWAKE(s.geometry, s.op, s.external, s.solution, ctx.work);

  ArbiTable tab;
  int n = 0;
  for (;;) {
    READINT(ctx, "number of radial stations^", n);
    if (n < 3) {
      ctx.con.list({"number of stations must be .GE. 3"});
    } else if (n > kMaxRows) {
      ctx.con.list({"number of stations must be .LE. 40"});
    } else {
      break;
    }
  }

  ctx.con.write("(/' For each station input:   r/R   chord/R   angle(deg)')");
  for (int i = 1; i <= n; ++i) {
    // Rows not yet typed place no upper limit on the row before them.
    tab.n = i;
    readArbiRow(ctx, tab, i);
  }
  tab.n = n;

  bool fix = false;
  READYN(ctx, "Any corrections?^", fix);
  StationArray chord, angle;
  for (;;) {
    if (fix) {
      for (;;) {
        int k = 0;
        READINT(ctx, "station number (0=quit)?^", k);
        if (k <= 0) break;
        if (k > n) continue;
        readArbiRow(ctx, tab, k);
      }
    }
    if (interpolateTable(ctx, tab, chord, angle)) break;
    // Rows of finite but extreme values can still carry the splines, or the
    // chord in metres, past single precision: the table is corrected first.
    ctx.con.list({"Chord or blade angle out of range at the blade stations: correct the table"});
    fix = true;
  }

  applyBladeTable(s, chord, angle);

  ctx.con.write("(/' New rotor geometry created.'/)");
}

void INTE(Context &ctx) {
  RotorState &s = ctx.s;
  // Without a rotor the stations carry no spline parameter to fit over.
  if (!rotorDefined(ctx)) return;

  BladeSplines splines;
  stopOnSplineFailure(ctx, fitBladeSplines(s.geometry, splines));

  RowArray rr, chordM, angleDeg;
  int n = 0;
  ctx.con.list({"Enter radius (r/R) for each station (enter 0 to terminate)..."});
  float x = 0.0f;
  while (n < kMaxRows) {
    const int i = n + 1;
    ctx.con.write("(' ...station',I3,' :  ',$)", {i});
    const ReadStatus st = readList(ctx.con, {x});
    if (st == ReadStatus::End) ctx.con.endOfInput();
    if (st == ReadStatus::Error) continue;
    if (x == 0.0f) break;
    if (x < s.geometry.hubRadiusRatio || x > s.geometry.tipRadiusRatio) {
      ctx.con.list(
          {"Radii must be between ", s.geometry.hubRadiusRatio, " and", s.geometry.tipRadiusRatio});
      continue;
    }
    if (i > 1 && x <= rr(i - 1)) {
      ctx.con.list({"Radii must monotonically increase"});
      continue;
    }
    const BladeSection b = bladeSectionAt(s.geometry, splines, x, ctx.sink);
    rr(i) = x;
    chordM(i) = b.chordM;
    angleDeg(i) = b.angleDeg;
    n = i;
  }

  READYN(ctx, "Save to disk file ?^", ctx.session.saveToDisk);
  OutFile file;
  if (ctx.session.saveToDisk && !OPENOUT(ctx, ctx.session.fileUnit, file)) return;

  std::vector<GeometryTableRow> rows;
  for (int i = 1; i <= n; ++i) rows.push_back({rr(i), chordM(i), angleDeg(i)});
  writeGeometryTable(ctx.con, s.geometry.tipRadius, rows);
  if (ctx.session.saveToDisk) writeGeometryTable(file, s.geometry.tipRadius, rows);
  if (ctx.session.saveToDisk) CLOSEOUT(ctx, file);
}

void NACE(Context &ctx) {
  RotorState &s = ctx.s;
  if (!rotorDefined(ctx)) return;

  const auto name = askFileName(ctx, "Enter nacelle cross-sectional area data file^",
                                ctx.session.inputFileName, ctx.session.fileUnit);
  if (!name) return;
  InFile f;
  if (!f.open(*name)) {
    ctx.con.list({"Nacelle data file OPEN error"});
    clearNacelle(ctx);
    return;
  }

  NacelleBody body;
  const ReadStatus read = readNacelleFile(f, body);
  f.close();
  if (read != ReadStatus::Ok) {
    ctx.con.list({"Nacelle data file READ error"});
    clearNacelle(ctx);
    return;
  }
  StationArray u;
  const NacelleResult r = nacelleVelocities(body, s.geometry, s.op.ductVelRatio, u);
  switch (r.status) {
    case NacelleStatus::Ok:
      break;
    case NacelleStatus::NegativeReferenceArea:
      ctx.con.list({"Nacelle reference area must not be negative"});
      clearNacelle(ctx);
      return;
    case NacelleStatus::NotFinite:
      // An overflow in a derived value: the body is refused and the rotor
      // keeps the nacelle it had.
      ctx.con.list({"Nacelle velocity not finite at station", r.station});
      ctx.con.list({"Nacelle data not used: previous values kept"});
      return;
    case NacelleStatus::ReversedFlow:
      ctx.con.list({"Nacelle velocities reverse the flow at station", r.station});
      clearNacelle(ctx);
      return;
  }
  // A reference area that overflows the body radius, or a body whose far
  // wake overflows, is refused the same way.
  if (!farWakeFinite(s.geometry, s.op, u, r.bodyRadius, s.op.ductVelRatio)) {
    ctx.con.list({"Nacelle reference area out of range: far wake not finite"});
    ctx.con.list({"Nacelle data not used: previous values kept"});
    return;
  }
  for (int i = 1; i <= s.geometry.stationCount; ++i) s.external.nacelleAxialVel(i) = u(i);
  s.external.wakeBodyRadius = r.bodyRadius;
  FARWAKE(s.geometry, s.op, s.external, s.solution, ctx.work);

  FmtList out{s.external.wakeBodyRadius};
  const int stride = s.report.consoleStationStride > 0 ? s.report.consoleStationStride : 1;
  for (int i = 1; i <= s.geometry.stationCount; i += stride) {
    out.emplace_back(i);
    out.emplace_back(s.external.nacelleAxialVel(i));
    out.emplace_back(s.geometry.stationRadius(i));
  }
  ctx.con.write(
      "(/' Far wake displacement body radius r/R:', F10.3 "
      "//' Radial distribution of disturbance velocity:'"
      "//'   i      u/U        r/R'/ 50(1X, I3, F11.5, F10.3 /) )",
      out);
  s.op.converged = false;
}

bool rotorDefined(Context &ctx) {
  if (ctx.s.geometry.tipRadius > 0.0f && ctx.s.geometry.stationCount >= 1) return true;
  ctx.con.list({"Must define rotor geometry first"});
  return false;
}

}  // namespace dravik
