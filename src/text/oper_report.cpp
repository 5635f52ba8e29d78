// Solution report on the console and in report files.
#include "text/oper_report.h"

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
  // Adding 0.5 before truncating rounds positive values to the nearest thousand: Re 12499 gives
  // 12.999, printed as 12, and 12500 gives 13.0, printed as 13. A negative value is cut toward
  // zero instead: Re -1000 gives -0.5, printed as 0.
  const float k = re / 1000.0f + 0.5f;
  // The negated test is also true for NaN, whose comparisons are all false. The ±1e6 bound keeps
  // the cast below within int32_t.
  if (!(k > -1.0e6f && k < 1.0e6f)) return std::numeric_limits<int32_t>::max();
  return static_cast<int32_t>(k);  // truncation toward zero
}

}  // namespace

// Both values are computed from the geometry, operating point, external flow and solution for
// station i; neither is read from a stored report field.
ReportStation reportStation(const RotorState &s, int i) {
  return {sectionMach(s, i), wakeInducedEfficiency(s.geometry, s.op, s.external, s.solution, i)};
}

namespace {

// One row of the station table. I5 followed by the literal '000' shows Re in thousands as a whole
// number, and the A1 column holds 's' for a stalled section or a blank otherwise.
void writeStation(const RotorState &s, RecordWriter &out, int i) {
  const float x = s.geometry.stationRadius(i);
  const auto [mach, effi] = reportStation(s, i);

  out.write("(1X,I2,F6.3,F7.4,F7.2,F7.3,1X,A1,F7.4,I5,'000',3F6.3,F8.4)",
            FmtList{int32_t{i}, x, s.geometry.chord(i), degrees(s.geometry.bladeAngle(i)),
                    s.solution.sectionCl(i), s.solution.stalled(i) ? 's' : ' ',
                    s.solution.sectionCd(i), reynoldsThousands(s.solution.reynolds(i)), mach, effi,
                    s.solution.profileEfficiency(i), s.external.nacelleAxialVel(i)});
}

}  // namespace

void writeSolutionReport(const RotorState &s, RecordWriter &out, int stride, bool show,
                         bool terse) {
  // The console form writes a blank list record and then the rule. The file form gets its empty
  // record from the slash in front of the rule.
  if (show) {
    out.list({" "});
    out.write("(1X,72('='))");
  } else {
    out.write("(/1X,72('='))");
  }

  if (!s.op.converged) out.write("(/19X,'********** NOT CONVERGED **********'/)");

  const std::string_view name = s.report.caseName.view();
  // Only the graded-momentum and potential kinds print a title line, so any other influence kind
  // leaves the report without one.
  if (s.op.ductOn) {
    if (s.op.influenceKind == Influence::GradedMomentum)
      out.write("(' Ducted Graded Mom. Formulation Solution:  ', A32)", {name});
    if (s.op.influenceKind == Influence::Potential)
      out.write("(' Ducted Potential Formulation Solution:  ', A32)", {name});
  } else {
    if (s.op.influenceKind == Influence::GradedMomentum)
      out.write("(' Free Tip Graded Mom. Formulation Solution:  ', A32)", {name});
    if (s.op.influenceKind == Influence::Potential)
      out.write("(' Free Tip Potential Formulation Solution:  ', A32)", {name});
  }

  // With at least two external slipstream profile points, that notice replaces the duct's
  // Vdisk/Vslip line, even when the duct is on.
  if (s.external.slipProfileCount >= 2) {
    out.write(
        "(' (External slipstream present)',17X,"
        "                                 'Wake adv. ratio:',F10.4)",
        {s.op.wakeAdvanceRatio});
  } else if (s.op.ductOn) {
    out.write(
        "(' Vdisk/Vslip:',F10.4,24X,"
        "                                            'Wake adv. ratio:',F10.4)",
        {s.op.ductVelRatio, s.op.wakeAdvanceRatio});
  } else {
    out.write("(47X,'Wake adv. ratio:',F10.4)", {s.op.wakeAdvanceRatio});
  }

  // With advance ratio 0.4 and ductVelRatio 1.0, the left side is 0.2, so any wake advance ratio
  // below 0.2 prints the warning.
  if (0.5f * s.op.advanceRatio * s.op.ductVelRatio > s.op.wakeAdvanceRatio)
    out.write(
        "(' Reverse far-slipstream velocity implied.',"
        "                  ' Interpret results carefully !')");

  // The summary is computed once and feeds both the dimensional block and the Ct, Cp and J line.
  const ReportSummary m = reportSummary(s);
  const float r = s.geometry.tipRadius;
  // Root and displacement radii are held as fractions of the tip radius and scaled by r here: hub
  // ratio 0.1 on a 1.5 m tip prints 0.150.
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
      FmtList{s.geometry.bladeCount, r, s.op.advanceRatio, m.thrust, m.torque, m.power,
              m.efficiency, s.op.flightSpeed, m.rpm, m.effInduced, m.effIdeal, m.thrustCoef,
              m.thrustNacelle, s.geometry.hubRadiusRatio * r, s.external.wakeBodyRadius * r,
              s.fluid.density, s.fluid.speedOfSound, s.fluid.viscosity});

  out.write("(' Ct:', F10.4, '    Cp:', F10.4, '    J:', F10.4)", {m.ct, m.cp, m.j});

  // A terse report ends after the coefficient line, with no station table, closing rule or
  // trailing blank record.
  if (terse) return;

  out.write(
      "(/'  i  r/R   c/R  beta(deg)',"
      "                               '  CL      Cd      Re    Mach  effi  effp  na.u/U')");
  // A stride of zero or less counts as one, so the loop always advances. Stride 3 over 10 stations
  // prints stations 1, 4, 7 and 10.
  const int step = std::max(1, stride);
  for (int i = 1; i <= s.geometry.stationCount; i += step) writeStation(s, out, i);

  // The closing rule mirrors the opening one, and the blank record after it is written in both
  // forms.
  if (show)
    out.write("(1X,72('='))");
  else
    out.write("(/1X,72('='))");
  out.list({" "});
}

bool solutionShowable(const RotorState &s) {
  // Each test checks isfinite first, so NaN and infinities fail both. Zero fails positive, while a
  // negative value still passes nonzero.
  const auto positive = [](float v) { return std::isfinite(v) && v > 0.0f; };
  const auto nonzero = [](float v) { return std::isfinite(v) && v != 0.0f; };
  // The station count must lie between 1 and IX, and iterateIsSolution is the last condition
  // tested.
  return positive(s.geometry.tipRadius) && s.geometry.stationCount >= 1 &&
         s.geometry.stationCount <= IX && positive(s.op.flightSpeed) && positive(s.fluid.density) &&
         positive(s.fluid.speedOfSound) && nonzero(s.op.advanceRatio) &&
         nonzero(s.coef.powerCoef) && nonzero(s.coef.powerInv) &&
         iterateIsSolution(s);  // never a report of NaNs or infinities
}

}  // namespace dravik
