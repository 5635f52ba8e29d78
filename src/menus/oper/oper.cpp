// Operating points: the OPER menu and the case accumulator.
#include "menus/oper/oper.h"

#include <cmath>
#include <string>

#include "menus/file_prompts.h"
#include "menus/geometry/arbi.h"
#include "menus/menu.h"
#include "menus/oper/oper_plots.h"
#include "menus/oper/report.h"
#include "menus/oper/sens.h"
#include "menus/options.h"
#include "menus/plot_commands.h"
#include "menus/prompts.h"
#include "menus/toplevel.h"
#include "model/geometry/blade_edits.h"
#include "model/oper/cases.h"
#include "model/oper/driver.h"
#include "plot/plot.h"

namespace dravik {

namespace {

// Advance ratio of a given rpm.
float advanceOf(const RotorState &s, float rpm) {
  return advanceRatioOfRpmPiR(s.op.flightSpeed, s.geometry.tipRadius, rpm);
}

// A rotor, a flight speed, a fluid density and a speed of sound: the
// coefficients of an operating point are formed with V and rho.
bool readyToSolve(Context &ctx) {
  if (!rotorDefined(ctx)) return false;
  if (!(ctx.s.op.flightSpeed > 0.0f)) {
    ctx.con.list({"Flight speed must be positive.  Set it with VELO"});
    return false;
  }
  if (!(ctx.s.fluid.density > 0.0f)) {
    ctx.con.list({"Fluid density must be positive"});
    return false;
  }
  // The section Mach number is W V / a.
  if (!(ctx.s.fluid.speedOfSound > 0.0f)) {
    ctx.con.list({"Speed of sound must be positive"});
    return false;
  }
  return true;
}

// The current solution can be shown (DISP, WRIT, plots of the solution).
bool solutionPresent(Context &ctx) {
  if (!rotorDefined(ctx)) return false;
  if (solutionShowable(ctx.s)) return true;
  ctx.con.list({"No operating point calculated yet"});
  return false;
}

// Solves at the current advance ratio with the blade angles held and shows
// the result.
void solveAtAdvanceRatio(Context &ctx) {
  ctx.s.op.converged = false;
  OPDRIVE(ctx, Prescribed::AdvanceRatio, Held::BladeAngle);
  if (ctx.s.op.converged) SOLSHOW(ctx);
}

void setSpeed(Context &ctx) {
  float v = ctx.s.op.flightSpeed;
  READREAL(ctx, "flight speed (m/s)^", v);
  if (!(v > 0.0f)) {
    ctx.con.list({"Flight speed must be positive"});
    return;
  }
  ctx.s.op.flightSpeed = v;
  ctx.s.op.converged = false;
}

void changeAngle(Context &ctx) {
  float d = 0.0f;
  READREAL(ctx, "angle change (deg)^", d);
  // A change past single precision in radians, or one that carries a
  // blade angle past it, is refused: the blades keep their angles.
  if (!changeBladeAngle(ctx.s.geometry, ctx.s.op, d)) ctx.con.list({kAngleChangeRefused});
}

void prescribeAdvance(Context &ctx) {
  if (!readyToSolve(ctx)) return;
  float lam = ctx.s.op.advanceRatio;
  READREAL(ctx, "advance ratio     ^", lam);
  if (!(lam > 0.0f)) {
    ctx.con.list({"Advance ratio must be positive"});
    return;
  }
  ctx.s.op.advanceRatio = lam;
  ctx.kept.rpm = rotorRpm(ctx.s);
  solveAtAdvanceRatio(ctx);
}

void prescribeRpm(Context &ctx) {
  if (!readyToSolve(ctx)) return;
  float rpm = ctx.kept.rpm;
  READREAL(ctx, "rpm               ^", rpm);
  if (!(rpm > 0.0f)) {
    ctx.con.list({"rpm must be positive"});
    return;
  }
  // A tiny rpm gives an advance ratio past single precision.
  const float lam = advanceOf(ctx.s, rpm);
  if (!std::isfinite(lam)) {
    ctx.con.list({"rpm too small: advance ratio out of range"});
    return;
  }
  ctx.kept.rpm = rpm;
  ctx.s.op.advanceRatio = lam;
  solveAtAdvanceRatio(ctx);
}

// THRU, TORQ and POWE: a thrust, torque or power is met at
// fixed pitch (P), at the current rpm (R) or at a typed rpm (D).
void prescribeLoad(Context &ctx, Prescribed kind) {
  RotorState &s = ctx.s;
  if (!readyToSolve(ctx)) return;
  const int n = s.geometry.stationCount;
  const float v = s.op.flightSpeed;
  const float rho = s.fluid.density;
  const float r = s.geometry.tipRadius;

  const char *prompt = nullptr;
  float scale = 0.0f;  // dimensional value of a unit coefficient
  float coef = 0.0f;   // coefficient of the current operating point
  switch (kind) {
    case Prescribed::Thrust:
      prompt = "thrust (N)        ^";
      scale = (v * v) * rho * (r * r);
      coef = s.coef.thrustCoef;
      break;
    case Prescribed::Torque:
      prompt = "torque (N-m)      ^";
      scale = (v * v) * rho * (r * r * r);
      coef = s.coef.torqueCoef;
      break;
    default:  // the power
      prompt = "Power (W)         ^";
      scale = (v * v * v) * rho * (r * r);
      coef = s.coef.powerCoef;
      break;
  }
  // A slash keeps the value the current operating point has.
  float value = std::isfinite(coef) ? coef * scale : 0.0f;
  READREAL(ctx, prompt, value);
  s.op.prescribedValue = value / scale;

  ctx.kept.rpm = rotorRpm(s);
  ctx.con.write("(/' Current rpm:', F9.2)", {ctx.kept.rpm});

  std::string answer;
  do {
    READCMD(ctx, "fix pitch / fix rpm / fix different rpm ( P/R/D )?^", answer);
  } while (answer != "R   " && answer != "P   " && answer != "D   ");

  s.op.converged = false;
  const float tipAngle0 = s.geometry.bladeAngle(n);
  const float lam0 = s.op.advanceRatio;
  const StationArray beta0 = s.geometry.bladeAngle;
  const StationArray betaRef0 = s.geometry.bladeAngleRef;
  if (answer == "P   ") {
    OPDRIVE(ctx, kind, Held::BladeAngle);
  } else {
    if (answer == "D   ") {
      float rpm = ctx.kept.rpm;
      for (;;) {
        READREAL(ctx, "rpm:^", rpm);
        if (rpm > 0.0f) break;
        ctx.con.list({"rpm must be positive"});
      }
      ctx.kept.rpm = rpm;
      s.op.advanceRatio = advanceOf(s, rpm);
    }
    OPDRIVE(ctx, kind, Held::Rpm);
  }

  if (s.op.converged) SOLSHOW(ctx);
  const float change =
      kind == Prescribed::Thrust ? s.geometry.bladeAngle(n) - tipAngle0 : s.op.bladeAngleChange;
  if (answer != "P   " && s.op.converged)
    ctx.con.write("(' Blade angle changed',F7.3,' degrees'/)", {degrees(change)});
  if (!s.op.converged && change != 0.0f) {
    // A failed solve does not leave the blades twisted by its last iterate:
    // they get back exactly the angles they had.
    s.geometry.bladeAngle = beta0;
    s.geometry.bladeAngleRef = betaRef0;
    ctx.con.list({"Blade angles restored"});
  }
  if (!s.op.converged && answer == "P   " && s.op.advanceRatio != lam0) {
    // Nor at the advance ratio its last iterate wandered to, which the next
    // command would take as the current rpm and the case list would store.
    s.op.advanceRatio = lam0;
    ctx.con.list({"Advance ratio restored"});
  }
}

void addCase(Context &ctx) {
  RotorState &s = ctx.s;
  if (!rotorDefined(ctx)) return;
  if (s.cases.caseCount - ICASX >= 0) {
    ctx.con.list({"Case arrays too small.  Increase ICASX."});
    return;
  }
  if (!s.fluid.altitudeKnown) {
    READREAL(ctx, "Enter altitude (km) for this case^", s.fluid.altitudeKm);
    s.fluid.altitudeKnown = true;
  }
  storeCase(s.cases, s.op, s.geometry, s.fluid);
}

void recallCase(Context &ctx) {
  RotorState &s = ctx.s;
  int32_t k = 0;
  for (;;) {
    if (s.cases.caseCount <= 0) {
      ctx.con.list({" "});
      ctx.con.list({"No cases saved"});
      return;
    }
    if (!readyToSolve(ctx)) return;
    CASELIST(ctx);
    k = 0;
    READINT(ctx, "Select case number (0 to cancel)^", k);
    if (k <= 0) return;
    if (k <= s.cases.caseCount) break;
  }
  selectCase(ctx.s, k, ctx.sink);
  solveAtAdvanceRatio(ctx);
}

void showSolution(Context &ctx) {
  if (solutionPresent(ctx)) SOLSHOW(ctx);
}

void writeSolution(Context &ctx) {
  if (!solutionPresent(ctx)) return;
  OutFile f;
  if (!OPENOUT(ctx, ctx.session.fileUnit, f)) return;
  SOLREPT(ctx, ctx.session.fileUnit, f);
  CLOSEOUT(ctx, f);
}

void setPlotSize(Context &ctx) {
  ctx.con.list({" "});
  ctx.con.list({"Current plot size =", ctx.plotSettings.plotSize});
  READREAL(ctx, "Enter new plot size^", ctx.plotSettings.plotSize);
}

void plotMenu(Context &ctx) {
  RotorState &s = ctx.s;
  if (!rotorDefined(ctx)) return;
  ctx.con.write(
      "(/'  0   CANCEL'/"
      "                                                   '  1   Geometry'/"
      "                                                 '  2   CL, Circulation, and Local "
      "Efficiency  vs  Radius'/"
      "        '  3   Thrust, Power, and Efficiency  vs  Advance Ratio'/"
      "         '  4   External slipstream velocity profiles'/)");
  int32_t choice = -1;
  do {
    choice = -1;
    READINT(ctx, "select plot number^", choice);
  } while (choice < 0 || choice > 4);
  if (choice == 0) return;

  PLOTSET(ctx.plotSettings);

  switch (choice) {
    case 1:
      PLOTGEOM(ctx);
      break;
    case 2: {
      bool all = false;
      if (s.cases.caseCount >= 1) {
        CASELIST(ctx);
        READYN(ctx, "Plot all accumulated cases ?^", ctx.session.answerYes);
        all = ctx.session.answerYes;
      }
      if (all) {
        if (readyToSolve(ctx)) PLOTCASE(ctx);
      } else if (solutionPresent(ctx)) {
        PLOTDIST(ctx);
      }
      break;
    }
    case 3:
      if (readyToSolve(ctx)) PLOTSWEP(ctx);
      break;
    default:
      if (s.external.slipProfileCount < 2)
        ctx.con.list({"No slipstream profiles present"});
      else if (readyToSolve(ctx))
        PLOTSLIP(ctx);
      break;
  }
}

void setCaseName(Context &ctx) {
  READSTR(ctx, "Enter case name (32 characters max)^", ctx.s.report.caseName);
}

void setPitchAxis(Context &ctx) {
  READREAL(ctx, "Enter pitch axis x/c location^", ctx.s.geometry.pitchAxis);
}

void clearCases(Context &ctx) { ctx.s.cases.caseCount = 0; }

constexpr MenuCommand kOperCommands[] = {
    {"FORM", "Toggle between Graded Mom. and Potential Form.", toggleFormulation},
    {"WAKE", "Toggle between rigid and self-deforming wake", toggleWake},
    {"TERS", "Toggle between terse and verbose output", toggleTerse},
    {"HARD", "Hardcopy plot file enable/disable toggle", toggleHardcopy},
    {"SIZE", "Reset plot size", setPlotSize},
    {"DISP", "Display current operating state", showSolution},
    {"XPAX", "Set or change pitch axis x/c", setPitchAxis},
    {"NAME", "Set or change case name", setCaseName},
    {"WRIT", "Write current operating point to disk file", writeSolution},
    {"SENS", "Derivatives of thrust and power (adjoint)", SENSREPT},
    {"PLOT", "Plot various rotor parameters", plotMenu},
    {"VELO", "Set or change flight speed", setSpeed},
    {"ANGL", "Change blade angle", changeAngle},
    {"ADVA", "Prescribe advance ratio", prescribeAdvance},
    {"RPM", "Prescribe rpm", prescribeRpm},
    {"THRU", "Prescribe thrust", [](Context &c) { prescribeLoad(c, Prescribed::Thrust); }},
    {"TORQ", "Prescribe torque", [](Context &c) { prescribeLoad(c, Prescribed::Torque); }},
    {"POWE", "Prescribe power", [](Context &c) { prescribeLoad(c, Prescribed::Power); }},
    {"CLRC", "Clear case accumulator", clearCases},
    {"ADDC", "Add point to case accumulator", addCase},
    {"CASE", "Select previously defined case", recallCase},
};

constexpr Menu kOperMenu{".OPER^", kOperCommands, "Return to TOP LEVEL", 2};

}  // namespace

void CASELIST(Context &ctx) {
  const RotorState &s = ctx.s;
  ctx.con.write(
      "(/1X,'  n    V/wR     Btip      V       h ',"
      "                       /1X,' --   ------   -----   ------   ----')");
  for (int n = 1; n <= s.cases.caseCount; ++n)
    ctx.con.write("(1X,   I3,  F9.4,    F8.2,   F9.2,    F7.1)",
                  {int32_t{n}, s.cases.caseAdvRatio(n), degrees(s.cases.caseTipAngle(n)),
                   s.cases.caseSpeed(n), s.cases.caseAltitude(n)});
}

void OPERMENU(Context &ctx) { runMenu(ctx, kOperMenu); }

}  // namespace dravik
