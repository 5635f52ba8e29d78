// Solution report on the console and in report files.
#include "menus/oper/report.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "model/oper/driver.h"
#include "model/oper/wake.h"

namespace dravik {

namespace {

// Reynolds number in thousands, rounded to the nearest thousand. A value
// that does not fit the five-digit field (or is not a number) is handed on
// as one that overflows it, so the field shows asterisks.
int32_t reynoldsThousands(float re) {
  const float k = re / 1000.0f + 0.5f;
  if (!(k > -1.0e6f && k < 1.0e6f)) return std::numeric_limits<int32_t>::max();
  return static_cast<int32_t>(k);  // truncation toward zero
}

}  // namespace

ReportStation reportStation(const Context &ctx, int i) {
  const RotorState &s = ctx.s;
  return {sectionMach(s, i), wakeInducedEfficiency(s, s, s, s, i)};
}

namespace {

void writeStation(const Context &ctx, RecordWriter &out, int i) {
  const RotorState &s = ctx.s;
  const float x = s.stationRadius(i);
  const auto [mach, effi] = reportStation(ctx, i);

  out.write("(1X,I2,F6.3,F7.4,F7.2,F7.3,1X,A1,F7.4,I5,'000',3F6.3,F8.4)",
            FmtList{int32_t{i}, x, s.chord(i), 180.0f * s.bladeAngle(i) / kPi, s.sectionCl(i),
                    s.stalled(i) ? 's' : ' ', s.sectionCd(i), reynoldsThousands(s.reynolds(i)),
                    mach, effi, s.profileEfficiency(i), s.nacelleAxialVel(i)});
}

// The report itself; `show` selects the console's opening and closing lines.
void writeReport(Context &ctx, RecordWriter &out, int stride, bool show) {
  const RotorState &s = ctx.s;

  if (show) {
    out.list({" "});
    out.write("(1X,72('='))");
  } else {
    out.write("(/1X,72('='))");
  }

  if (!s.converged) out.write("(/19X,'********** NOT CONVERGED **********'/)");

  const std::string_view name = s.caseName.view();
  if (s.ductOn) {
    if (s.influenceKind == Influence::GradedMomentum)
      out.write("(' Ducted Graded Mom. Formulation Solution:  ', A32)", {name});
    if (s.influenceKind == Influence::Potential)
      out.write("(' Ducted Potential Formulation Solution:  ', A32)", {name});
  } else {
    if (s.influenceKind == Influence::GradedMomentum)
      out.write("(' Free Tip Graded Mom. Formulation Solution:  ', A32)", {name});
    if (s.influenceKind == Influence::Potential)
      out.write("(' Free Tip Potential Formulation Solution:  ', A32)", {name});
  }

  if (s.slipProfileCount >= 2) {
    out.write(
        "(' (External slipstream present)',17X,"
        "                                 'Wake adv. ratio:',F10.4)",
        {s.wakeAdvanceRatio});
  } else if (s.ductOn) {
    out.write(
        "(' Vdisk/Vslip:',F10.4,24X,"
        "                                            'Wake adv. ratio:',F10.4)",
        {s.ductVelRatio, s.wakeAdvanceRatio});
  } else {
    out.write("(47X,'Wake adv. ratio:',F10.4)", {s.wakeAdvanceRatio});
  }

  if (0.5f * s.advanceRatio * s.ductVelRatio > s.wakeAdvanceRatio)
    out.write(
        "(' Reverse far-slipstream velocity implied.',"
        "                  ' Interpret results carefully !')");

  const ReportSummary m = reportSummary(s);
  const float r = s.tipRadius;
  out.write(
      "(' no. blades :',I3,  11X,'radius(m)  :',F8.3, 5X,"
      "                   'adv. ratio:',F10.4/"
      "                                            ' thrust(N)  "
      ":',F10.2,4X,'torque(N-m):',F10.3,3X,"
      "                   'power(W)  :',F10.2/"
      "                                            ' Efficiency :',F7.3, 7X,'speed(m/s) :',F8.2, "
      "5X,"
      "                   'rpm       :',F10.2/"
      "                                            ' Eff induced:',F7.3, 7X,'Eff ideal  :',F8.3, "
      "5X,"
      "                   'Tcoef     :',F10.4/"
      "                                            ' Tnacel(N)  :',F10.3,4X,'root rad(m):',F8.3, "
      "5X,"
      "                   'disp. rad.:',F9.3 /"
      "                                            ' rho(kg/m3) :',F10.5,4X,'Vsound(m/s):',F8.2, "
      "5X,"
      "                   'mu(kg/m-s):',E10.4/"
      "                                             /1X,72('-'))",
      FmtList{s.bladeCount, r, s.advanceRatio, m.thrust, m.torque, m.power, m.efficiency,
              s.flightSpeed, m.rpm, m.effInduced, m.effIdeal, m.thrustCoef, m.thrustNacelle,
              s.hubRadiusRatio * r, s.wakeBodyRadius * r, s.density, s.speedOfSound, s.viscosity});

  out.write("(' Ct:', F10.4, '    Cp:', F10.4, '    J:', F10.4)", {m.ct, m.cp, m.j});

  if (s.terseOutput) return;

  out.write(
      "(/'  i  r/R   c/R  beta(deg)',"
      "                               '  CL      Cd      Re    Mach  effi  effp  na.u/U')");
  const int step = std::max(1, stride);
  for (int i = 1; i <= s.stationCount; i += step) writeStation(ctx, out, i);

  if (show)
    out.write("(1X,72('='))");
  else
    out.write("(/1X,72('='))");
  out.list({" "});
}

}  // namespace

void SOLREPT(Context &ctx, int unit, RecordWriter &out) {
  writeReport(ctx, out, unit == kConsoleUnit ? ctx.s.consoleStationStride : 1, false);
}

void showReportOnly(Context &ctx) { writeReport(ctx, ctx.con, ctx.s.consoleStationStride, true); }

void SOLSHOW(Context &ctx) {
  showReportOnly(ctx);
  // Sections past the Mach range of the section model: the numbers above
  // hold no drag rise there.
  if (const auto r = highMachRadius(ctx.s)) warnHighMach(*r, ctx.sink);
}

bool solutionShowable(const RotorState &s) {
  const auto positive = [](float v) { return std::isfinite(v) && v > 0.0f; };
  const auto nonzero = [](float v) { return std::isfinite(v) && v != 0.0f; };
  return positive(s.tipRadius) && s.stationCount >= 1 && s.stationCount <= IX &&
         positive(s.flightSpeed) && positive(s.density) && positive(s.speedOfSound) &&
         nonzero(s.advanceRatio) && nonzero(s.powerCoef) && nonzero(s.powerInv) &&
         iterateIsSolution(s);  // never a report of NaNs or infinities
}

}  // namespace dravik
