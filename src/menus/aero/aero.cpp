// The AERO menu: section-parameter entry, display, reflection and polar plot.
#include "menus/aero/aero.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "menus/aero/sections.h"
#include "menus/file_prompts.h"
#include "menus/menu.h"
#include "menus/prompts.h"
#include "model/aero/section.h"
#include "model/aero/span.h"
#include "plot/plot.h"
#include "plot/polar_page.h"
#include "text/section_report.h"

namespace dravik {

namespace {

void writeSection(Context &ctx) {
  OutFile f;
  if (!OPENOUT(ctx, ctx.session.fileUnit, f)) return;
  writeSectionDisplay(f, ctx.s.section);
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
  const SectionModel before = s.section;
  const float zeroLiftDegBefore = ctx.kept.zeroLiftDeg;
  // A slash keeps the last degree value typed, not the current angle.
  READREAL(ctx, "Zero-lift alpha (deg)  ^", ctx.kept.zeroLiftDeg);
  s.section.alphaZeroLift = radians(ctx.kept.zeroLiftDeg);
  // The stall angles are lift coefficients divided by the slope, so only a
  // positive slope is taken.
  readRealUntil(
      ctx, "d(Cl)/d(alpha)  (/rad) ^", s.section.liftSlope, [](float a) { return a > 0.0f; },
      "d(Cl)/d(alpha) must be positive");
  READREAL(ctx, "Maximum Cl             ^", s.section.clMax);
  READREAL(ctx, "Minimum Cl             ^", s.section.clMin);
  READREAL(ctx, "Cm                     ^", s.section.cmConst);
  SETSTALL(s.section);
  // An angle of 3e38 degrees, or a lift slope so small that the stall
  // angles (lift coefficients over the slope) pass single precision, makes
  // no section: the section keeps its previous values.
  if (!sectionFinite(s.section)) {
    s.section = before;
    ctx.kept.zeroLiftDeg = zeroLiftDegBefore;
    ctx.con.list({"Lift values out of range: section not changed"});
    return;
  }
  copyCmToStations(s.geometry, s.section);
  s.op.converged = false;
  noteParametric(ctx);
}

void enterDrag(Context &ctx) {
  RotorState &s = ctx.s;
  READREAL(ctx, "Minimum Cd             ^", s.section.cdMin);
  READREAL(ctx, "Cl at minimum Cd       ^", s.section.clAtCdMin);
  READREAL(ctx, "d(Cd)/d(Cl**2)         ^", s.section.dCdDCl2);
  // The drag scales with a real power of Re / reference Re: a positive
  // reference is needed.
  readRealUntil(
      ctx, "Reference Re number    ^", s.section.reynoldsRef, [](float re) { return re > 0.0f; },
      "Reference Re number must be positive");
  READREAL(ctx, "Re scaling exponent    ^", s.section.reynoldsExp);
  s.op.converged = false;
  noteParametric(ctx);
}

void reflectSectionCommand(Context &ctx) {
  reflectSection(ctx.s.geometry, ctx.s.section, ctx.s.op);
  writeSectionDisplay(ctx.con, ctx.s.section);
}

void showOnConsole(Context &ctx) { writeSectionDisplay(ctx.con, ctx.s.section); }

void plotPolar(Context &ctx) {
  PLOTSET(ctx.plotSettings);
  PLOTPOLR(ctx);
}

constexpr MenuCommand kAeroCommands[] = {
    {"DISP", "Display airfoil characteristics", showOnConsole},
    {"WRIT", "Write airfoil characteristics to disk file", writeSection},
    {"LIFT", "Input or change lift curve characteristics", enterLift},
    {"DRAG", "Input or change drag curve characteristics", enterDrag},
    {"REFL", "Reflect CL and CD curves (for windmill)", reflectSectionCommand},
    {"PLOT", "Plot airfoil characteristics", plotPolar},
    {"SECS", "List the sections along the blade", listSections, false, sectionsListed},
    {"ADDS", "Add a section at r/R (a copy of the edited one)", addSectionCmd, false,
     sectionsListed},
    {"EDIT", "Choose the section that LIFT, DRAG, POLR edit", editSection, false, sectionsListed},
    {"DELS", "Delete a section", deleteSectionCmd, false, sectionsListed},
    {"POLR", "Read a polar table (alpha, CL, CD, CM) for it", readPolarCmd, false, sectionsListed},
};

}  // namespace

void PLOTPOLR(Context &ctx) {
  float mach = 0.0f;
  READREAL(ctx, "Enter Mach number^", mach);
  drawPolarPage(ctx.plot, ctx.plotSettings,
                sectionPolar(ctx.s.section, ctx.s.fluid, ctx.s.op, mach));
}

namespace {

// The section values are shown on entry.
constexpr Menu kAeroMenu{".AERO^", kAeroCommands, "Return to TOP LEVEL", 1, showOnConsole};

}  // namespace

void AEROMENU(Context &ctx) { runMenu(ctx, kAeroMenu); }

}  // namespace dravik
