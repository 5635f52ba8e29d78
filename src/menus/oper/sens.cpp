// OPER SENS: the sensitivity table.
#include "menus/oper/sens.h"

#include "menus/file_prompts.h"
#include "menus/geometry/arbi.h"
#include "menus/prompts.h"

namespace dravik {

// Writes the table as format records, so the console and a disk file get the same lines; rows run
// from station 1 to stationCount.
void writeSensitivities(const RotorSensitivities &d, RecordWriter &out) {
  // The blade-angle and pitch derivatives are held per radian, and multiplying by radians per
  // degree gives the N/deg and W/deg columns: 57.3 N/rad, for example, prints as about 1.0 N/deg.
  // The chord and rpm derivatives are printed as held.
  const float perDeg = kRadiansPerDegree;
  out.write("(/1X,72('='))");
  out.write("(' Derivatives of thrust and power at the operating point')");
  out.write("(' thrust',E13.5,' N      power',E13.5,' W')", {d.thrust, d.power});
  out.write(
      "(/'   i   r/R    dT/dbeta    dP/dbeta       dT/dc       dP/dc'"
      "/'               (N/deg)     (W/deg)       (N/m)       (W/m)')");
  for (int i = 1; i <= d.stationCount; ++i)
    out.write("(1X,I3,F7.3,4E12.4)",
              {int32_t{i}, d.radius(i), d.dThrust.beta(i) * perDeg, d.dPower.beta(i) * perDeg,
               d.dThrust.chord(i), d.dPower.chord(i)});
  // Each of the pitch, rpm and speed lines prints either its two derivatives or a line saying why
  // there are none, so the table always ends with three such lines.
  if (d.pitchIsInput)
    out.write("(/' pitch  dT/dbeta =',E12.4,' N/deg     dP/dbeta =',E12.4,' W/deg')",
              {d.dThrust.pitch * perDeg, d.dPower.pitch * perDeg});
  else
    out.write("(/' pitch  found by the solve (rpm held)')");
  if (d.rpmIsInput)
    out.write("(' rpm    dT/drpm  =',E12.4,' N/rpm     dP/drpm  =',E12.4,' W/rpm')",
              {d.dThrust.rpm, d.dPower.rpm});
  else
    out.write("(' rpm    found by the solve (pitch held)')");
  if (d.speedDerivatives)
    out.write("(' speed  dT/dV    =',E12.4,' N/(m/s)   dP/dV    =',E12.4,' W/(m/s)')",
              {d.dThrust.speed, d.dPower.speed});
  else
    out.write("(' speed  no derivative with an external slipstream profile')");
  out.write("(1X,72('='))");
}

void SENSREPT(Context &ctx) {
  if (!rotorDefined(ctx)) return;
  RotorSensitivities d;
  const SensSummary sum = SENSITIV(ctx.s, d);
  // Any end other than Computed prints its message instead of the table, and nothing is asked
  // about a file.
  if (sum.end != SensEnd::Computed) {
    ctx.con.list({sum.message});
    return;
  }
  ConsoleSession &session = ctx.session;
  // The answer stays in the session flag. The file copy is written before the console copy, and a
  // file that fails to open returns at once, so the console table is not shown then either.
  READYN(ctx, "Save to disk file ?^", session.saveToDisk);
  if (session.saveToDisk) {
    OutFile file;
    if (!OPENOUT(ctx, session.fileUnit, file)) return;
    writeSensitivities(d, file);
    CLOSEOUT(ctx, file);
  }
  writeSensitivities(d, ctx.con);
}

}  // namespace dravik
