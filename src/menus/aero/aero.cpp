// The AERO menu: section-parameter entry, display, reflection and polar plot.
#include "menus/aero/aero.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "menus/file_prompts.h"
#include "menus/menu.h"
#include "menus/prompts.h"
#include "model/aero/section.h"
#include "plot/plot.h"

namespace dravik {

namespace {

// The section-parameter display, on the console or in a file.
void showSection(Context &ctx, RecordWriter &out) {
  const RotorState &s = ctx.s;
  out.write("(/1X,72('=')//' Zero-lift alpha (deg):',F7.2,8X,'Minimum Cd           :',F7.4)",
            {180.0f * s.alphaZeroLift / kPi, s.cdMin});
  out.write("(' d(Cl)/d(alpha)       :',F7.3,8X,'Cl at minimum Cd     :',F6.3)",
            {s.liftSlope, s.clAtCdMin});
  out.write("(' Maximum Cl           :',F6.2,9X,'d(Cd)/d(Cl**2)       :',F7.4)",
            {s.clMax, s.dCdDCl2});
  out.write("(' Minimum Cl           :',F6.2,9X,'Reference Re number  :',F9.0)",
            {s.clMin, s.reynoldsRef});
  out.write("(' Cm                   :',F7.3,8X,'Re scaling exponent  :',F7.4//1X,72('=')/)",
            {s.cmConst, s.reynoldsExp});
}

void writeSection(Context &ctx) {
  OutFile f;
  if (!OPENOUT(ctx, ctx.s.fileUnit, f)) return;
  showSection(ctx, f);
  CLOSEOUT(ctx, f);
}

// True when every section value and derived stall angle is a finite number.
bool sectionFinite(const SectionModel &m) {
  const float v[] = {m.alphaZeroLift, m.liftSlope,       m.clMax,        m.clMin,
                     m.clStallDelta,  m.alphaStallWidth, m.alphaClMinLo, m.alphaClMinHi,
                     m.alphaClMaxLo,  m.alphaClMaxHi,    m.cmConst};
  for (float x : v)
    if (!std::isfinite(x)) return false;
  return true;
}

void enterLift(Context &ctx) {
  RotorState &s = ctx.s;
  const SectionModel before = s;
  const float zeroLiftDegBefore = ctx.kept.zeroLiftDeg;
  // A slash keeps the last degree value typed, not the current angle.
  READREAL(ctx, "Zero-lift alpha (deg)  ^", ctx.kept.zeroLiftDeg);
  s.alphaZeroLift = ctx.kept.zeroLiftDeg * kPi / 180.0f;
  // The stall angles are lift coefficients divided by the slope, so only a
  // positive slope is taken.
  readRealUntil(
      ctx, "d(Cl)/d(alpha)  (/rad) ^", s.liftSlope, [](float a) { return a > 0.0f; },
      "d(Cl)/d(alpha) must be positive");
  READREAL(ctx, "Maximum Cl             ^", s.clMax);
  READREAL(ctx, "Minimum Cl             ^", s.clMin);
  READREAL(ctx, "Cm                     ^", s.cmConst);
  SETSTALL(s);
  // An angle of 3e38 degrees, or a lift slope so small that the stall
  // angles (lift coefficients over the slope) pass single precision, makes
  // no section: the section keeps its previous values.
  if (!sectionFinite(s)) {
    static_cast<SectionModel &>(s) = before;
    ctx.kept.zeroLiftDeg = zeroLiftDegBefore;
    ctx.con.list({"Lift values out of range: section not changed"});
    return;
  }
  copyCmToStations(s, s);
  s.converged = false;
}

void enterDrag(Context &ctx) {
  RotorState &s = ctx.s;
  READREAL(ctx, "Minimum Cd             ^", s.cdMin);
  READREAL(ctx, "Cl at minimum Cd       ^", s.clAtCdMin);
  READREAL(ctx, "d(Cd)/d(Cl**2)         ^", s.dCdDCl2);
  // The drag scales with a real power of Re / reference Re: a positive
  // reference is needed.
  readRealUntil(
      ctx, "Reference Re number    ^", s.reynoldsRef, [](float re) { return re > 0.0f; },
      "Reference Re number must be positive");
  READREAL(ctx, "Re scaling exponent    ^", s.reynoldsExp);
  s.converged = false;
}

void reflectSectionCommand(Context &ctx) {
  reflectSection(ctx.s, ctx.s, ctx.s);
  showSection(ctx, ctx.con);
}

void showOnConsole(Context &ctx) { showSection(ctx, ctx.con); }

void plotPolar(Context &ctx) {
  PLOTSET(ctx);
  PLOTPOLR(ctx);
}

constexpr MenuCommand kAeroCommands[] = {
    {"DISP", "Display airfoil characteristics", showOnConsole},
    {"WRIT", "Write airfoil characteristics to disk file", writeSection},
    {"LIFT", "Input or change lift curve characteristics", enterLift},
    {"DRAG", "Input or change drag curve characteristics", enterDrag},
    {"REFL", "Reflect CL and CD curves (for windmill)", reflectSectionCommand},
    {"PLOT", "Plot airfoil characteristics", plotPolar},
};

// The section values are shown on entry.
constexpr Menu kAeroMenu{".AERO^", kAeroCommands, "Return to TOP LEVEL", 1, showOnConsole};

}  // namespace

void AEROMENU(Context &ctx) { runMenu(ctx, kAeroMenu); }

}  // namespace dravik
