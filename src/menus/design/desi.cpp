// Design of minimum-induced-loss rotors: the DESI menu, its parameter editor,
// the design path and the twist re-design of an existing planform.
#include "menus/design/desi.h"

#include <cmath>
#include <memory>
#include <string>

#include "menus/geometry/arbi.h"
#include "menus/menu.h"
#include "menus/oper/oper_plots.h"
#include "menus/oper/report.h"
#include "menus/options.h"
#include "menus/prompts.h"
#include "model/aero/span.h"
#include "model/design/design.h"
#include "model/geometry/blade_edits.h"
#include "model/oper/driver.h"
#include "plot/design_page.h"
#include "plot/plot.h"

namespace dravik {

namespace {

// ---- Design path ----

// Design lift coefficients inside the lift range of the section at the hub
// and at the tip; a value equal to a limit passes. The limits shown are
// those of the section the first failing value belongs to.
bool withinStallLimits(Context &ctx) {
  const RotorState &s = ctx.s;
  const SectionParams hub =
      sectionParamsAt(s.section, s.design.desHubRadius / s.design.desTipRadius);
  const SectionParams tip = sectionParamsAt(s.section, 1.0f);
  const bool hubOut = s.design.desHubCl > hub.clMax || hub.clMin > s.design.desHubCl;
  if (hubOut || s.design.desTipCl > tip.clMax || tip.clMin > s.design.desTipCl) {
    const SectionParams &shown = hubOut ? hub : tip;
    ctx.con.list({" "});
    ctx.con.list({"Design CL is past stall limit(s):"});
    ctx.con.list({"CLmin = ", shown.clMin, "CLmax = ", shown.clMax});
    ctx.con.list({"Try again"});
    return false;
  }
  return true;
}

// Design inputs the design can be formed from: each refusal names what is
// wrong, and the editor asks again. The chord is 2 gam / (W CL), so the
// design lift coefficient must keep one sign from hub to tip.
bool designInputsUsable(Context &ctx) {
  const RotorState &s = ctx.s;
  const char *why = nullptr;
  if (const std::string_view fault = bladeCountFault(s.geometry.bladeCount); !fault.empty())
    why = fault.data();
  else if (!(s.design.desTipRadius > 0.0f))
    why = "Tip radius must be positive";
  else if (!tipRadiusInRange(s.design.desTipRadius))
    why = "Tip radius out of range";
  else if (!(s.design.desHubRadius >= 0.0f && s.design.desHubRadius < s.design.desTipRadius))
    why = "Hub radius must lie between 0 and the tip radius";
  else if (!(s.design.desWakeBodyRadius >= 0.0f &&
             s.design.desWakeBodyRadius < s.design.desTipRadius))
    why = "Wake displacement body radius must lie between 0 and the tip radius";
  else if (!(s.design.desSpeed > 0.0f))
    why = "Design airspeed must be positive";
  else if (!(s.design.desAdvanceOrRpm.value > 0.0f))
    why = "Design advance ratio or rpm must be positive";
  else if (!(s.design.desHubCl * s.design.desTipCl > 0.0f))
    why = "Design hub and tip CL must be non-zero and of one sign";
  else if (!s.design.thrustPrescribed && !s.design.powerPrescribed)
    why = "Prescribe a thrust (THRU) or a power (POWE)";
  if (why == nullptr) return true;
  ctx.con.list({why});
  return false;
}

// The ultimate momentum limits of a windmill: thrust and power that no
// actuator disk of this radius can extract from the stream. Returns false
// when the user declines to go on beyond them.
bool betzAccepted(Context &ctx) {
  RotorState &s = ctx.s;
  const float rho = s.fluid.density;
  const float v = s.op.flightSpeed;
  const float r = s.geometry.tipRadius;
  const float tLim = -0.5f * rho * kPi * (v * v) * (r * r);
  const float pLim = -(16.0f / 27.0f) * 0.5f * rho * kPi * (v * v * v) * (r * r);
  if (!((s.design.thrustPrescribed && tLim > s.design.desThrust) ||
        (s.design.powerPrescribed && pLim > s.design.desPower)))
    return true;
  ctx.con.list({" "});
  ctx.con.list({"*** Disk loading above ultimate Betz limits ***"});
  ctx.con.list({" Limiting windmill thrust = ", tLim, " (N)"});
  ctx.con.list({" Limiting windmill power  = ", pLim, " (W)"});
  ctx.con.list({" "});
  READYN(ctx, "Continue with design anyway ?^", ctx.session.answerYes);
  return ctx.session.answerYes;
}

// From the design inputs to a designed rotor. Returns false to go back to
// the start of the editor.
bool designRotor(Context &ctx) {
  RotorState &s = ctx.s;
  if (!withinStallLimits(ctx) || !designInputsUsable(ctx)) return false;

  // The rotor as it stands before the design, put back if the design fails.
  const auto before = std::make_unique<RotorState>(s);
  s.op.converged = false;
  s.geometry.bladeCountReal = static_cast<float>(s.geometry.bladeCount);
  s.geometry.tipRadius = s.design.desTipRadius;
  s.op.flightSpeed = s.design.desSpeed;
  s.op.advanceRatio =
      s.design.desAdvanceOrRpm.advanceRatioAt(s.op.flightSpeed, s.geometry.tipRadius);

  if (!betzAccepted(ctx)) return false;

  stopOnGridFailure(ctx, setDesignPoint(ctx));
  DESINIT(s, ctx.sink);
  DESDRIVE(ctx, DesignMode::ChordFromCl);
  if (s.op.converged) {
    SOLSHOW(ctx);
  } else {
    // No design: the rotor and its operating point are those of before.
    s = *before;
    ctx.con.list({"Rotor not changed"});
  }
  return true;
}

// ---- Parameter input and editor ----

// Blade count of the design, asked again while it lies outside 1 to 100; the
// count held before stays until one is taken.
void readBladeCount(Context &ctx) {
  RotorState &s = ctx.s;
  for (;;) {
    int32_t n = s.geometry.bladeCount;
    READINT(ctx, "number of blades     ^", n);
    const std::string_view fault = bladeCountFault(n);
    if (fault.empty()) {
      s.geometry.bladeCount = n;
      return;
    }
    ctx.con.list({fault});
  }
}

// A design advance ratio or rpm: the number typed decides which it is, and
// an answer that keeps the number keeps it by the same rule.
void readAdvanceOrRpm(Context &ctx, std::string_view prompt) {
  AdvanceOrRpm &held = ctx.s.design.desAdvanceOrRpm;
  float v = held.value;
  READREAL(ctx, prompt, v);
  held = AdvanceOrRpm::typed(v);
}

void readThrust(Context &ctx) { READREAL(ctx, "Enter thrust (N)^", ctx.s.design.desThrust); }
void readPower(Context &ctx) { READREAL(ctx, "Enter power (W)^", ctx.s.design.desPower); }

// One parameter each, under the prompt INPU asks it with (a shorter one for
// the wake body radius).
void editTipRadius(Context &ctx) {
  READREAL(ctx, "tip radius (m)       ^", ctx.s.design.desTipRadius);
}
void editHubRadius(Context &ctx) {
  READREAL(ctx, "hub radius (m)       ^", ctx.s.design.desHubRadius);
}
void editBodyRadius(Context &ctx) {
  READREAL(ctx, "wake disp. body radius (m)^", ctx.s.design.desWakeBodyRadius);
}
void editSpeed(Context &ctx) { READREAL(ctx, "design airspeed(m/s) ^", ctx.s.design.desSpeed); }
// ADVA and RPM fill the same field; the number typed decides its kind.
void editAdvanceRatio(Context &ctx) { readAdvanceOrRpm(ctx, "design advance ratio ^"); }
void editRpm(Context &ctx) { readAdvanceOrRpm(ctx, "design rpm           ^"); }
void editTipCl(Context &ctx) {
  READREAL(ctx, "design tip lift coefficient^", ctx.s.design.desTipCl);
}
void editHubCl(Context &ctx) {
  READREAL(ctx, "design hub lift coefficient^", ctx.s.design.desHubCl);
}
void prescribeThrust(Context &ctx) {
  readThrust(ctx);
  ctx.s.design.thrustPrescribed = true;
  ctx.s.design.powerPrescribed = false;
}
void prescribePower(Context &ctx) {
  readPower(ctx);
  ctx.s.design.thrustPrescribed = false;
  ctx.s.design.powerPrescribed = true;
}

constexpr MenuCommand kParameterCommands[] = {
    {"BLAD", "number of blades", readBladeCount},
    {"TIPR", "tip radius", editTipRadius},
    {"HUBR", "hub radius", editHubRadius},
    {"WAKR", "wake displacement body radius", editBodyRadius},
    {"VELO", "design airspeed", editSpeed},
    {"ADVA", "design advance ratio", editAdvanceRatio},
    {"RPM", "design rpm", editRpm},
    {"TIPC", "design tip lift coefficient", editTipCl},
    {"HUBC", "design hub lift coefficient", editHubCl},
    {"THRU", "prescribed thrust", prescribeThrust},
    {"POWE", "prescribed power", prescribePower},
};

// The parameter list, then a word per parameter to change until an empty
// answer, which goes on to the design.
constexpr Menu kParameterEditor{.prompt = "Change what ?   ^",
                                .commands = kParameterCommands,
                                .returnHelp = "nothing else... go design rotor",
                                .style = MenuStyle::Editor};

// The parameter editor, then the design; a design refused for its inputs
// starts the editor over.
void editDesign(Context &ctx) {
  do {
    runMenu(ctx, kParameterEditor);
  } while (!designRotor(ctx));
}

void inputDesign(Context &ctx) {
  RotorState &s = ctx.s;
  readBladeCount(ctx);
  READREAL(ctx, "tip radius (m)       ^", s.design.desTipRadius);
  READREAL(ctx, "hub radius (m)       ^", s.design.desHubRadius);
  READREAL(ctx, "wake displacement body radius (m) ^", s.design.desWakeBodyRadius);
  READREAL(ctx, "design airspeed(m/s) ^", s.design.desSpeed);
  readAdvanceOrRpm(ctx, "design advance ratio OR rpm^");
  READREAL(ctx, "design tip lift coefficient^", s.design.desTipCl);
  READREAL(ctx, "design hub lift coefficient^", s.design.desHubCl);
  std::string word;
  do {
    READCMD(ctx, "THRUST or POWER prescribed?^", word);
    s.design.thrustPrescribed = word == "THRU";
    s.design.powerPrescribed = word == "POWE";
  } while (!s.design.thrustPrescribed && !s.design.powerPrescribed);
  if (s.design.thrustPrescribed)
    readThrust(ctx);
  else
    readPower(ctx);
  editDesign(ctx);
}

// ---- Twist re-design of the current planform ----

void optimizeTwist(Context &ctx) {
  RotorState &s = ctx.s;
  if (!rotorDefined(ctx)) return;
  if (!solutionShowable(s)) {
    ctx.con.list({"No operating point calculated yet"});
    return;
  }
  if (s.coef.thrustInv == 0.0f) {
    ctx.con.list({"Current solution has no thrust: blade twist cannot be optimized"});
    return;
  }

  s.design.desThrustCoef = s.coef.thrustCoef;
  s.design.desPowerCoef = s.coef.powerCoef;
  if (s.design.thrustPrescribed) ctx.con.list({"Thrust will be held fixed"});
  if (s.design.powerPrescribed) ctx.con.list({"Power  will be held fixed"});

  // A re-twist that fails (the design, or the re-solve after an
  // underrelaxation) leaves the rotor and its operating point as they were.
  const auto before = std::make_unique<RotorState>(s);
  const auto restore = [&] {
    s = *before;
    ctx.con.list({"Blade twist distribution restored"});
  };
  retwistDesign(ctx);
  if (!s.op.converged) {
    restore();
    return;
  }

  FmtList rows;
  for (int i = 1; i <= s.geometry.stationCount; ++i) {
    rows.emplace_back(int32_t{i});
    rows.emplace_back(s.geometry.stationRadius(i));
    rows.emplace_back(degrees(s.geometry.bladeAngle(i) - s.design.savedBladeAngle(i)));
  }
  ctx.con.write("(/' Blade angle changes'/'  i    r/R   d(beta)', 40(/ 1X, I4, F7.3, F9.3) )",
                rows);
  ctx.con.list({" "});

  READYN(ctx, "Underrelax blade angle changes ?^", ctx.session.answerYes);
  if (!ctx.session.answerYes) return;

  float &omega = ctx.kept.twistUnderrelax;
  READREAL(ctx, "Enter underrelaxation factor^", omega);
  // Fixed-pitch re-solve at the thrust or power the design held: the advance
  // ratio moves to suit the underrelaxed twist.
  underrelaxTwist(ctx, omega);
  if (s.op.converged)
    SOLSHOW(ctx);
  else
    restore();
}

// ---- Blade geometry by simple rules ----

void scaleChords(Context &ctx) {
  ctx.con.list({" "});
  ctx.con.list({"(Chord)new = (Chord)old * [A + B(r/R)]"});
  READREAL(ctx, "Enter constant chord scaling factor A^", ctx.kept.chordScaleConst);
  READREAL(ctx, "Enter  linear  chord scaling factor B^", ctx.kept.chordScaleLinear);
  // A factor that makes a chord negative or carries it past single
  // precision gives no blade: the chords stay as they are.
  const int bad = dravik::scaleChords(ctx.s.geometry, ctx.s.op, ctx.kept.chordScaleConst,
                                      ctx.kept.chordScaleLinear);
  if (bad != 0) {
    ctx.con.list({kChordScaleRefused, int32_t{bad}});
    ctx.con.list({kChordsKept});
  }
}

void addTwist(Context &ctx) {
  READREAL(ctx, "Tip angle change (deg)^", ctx.kept.tipTwistDeg);
  // A twist past single precision leaves the blade angles as they are.
  if (!addLinearTwist(ctx.s.geometry, ctx.s.op, ctx.kept.tipTwistDeg))
    ctx.con.list({kTwistRefused});
}

// ---- Display, name, plot ----

void showDesign(Context &ctx) {
  if (!rotorDefined(ctx)) return;
  if (!solutionShowable(ctx.s)) {
    ctx.con.list({"No operating point calculated yet"});
    return;
  }
  SOLSHOW(ctx);
}

void setDesignCaseName(Context &ctx) {
  READSTR(ctx, "Enter case name (32 charaters max)^", ctx.s.report.caseName);
}

// The designed blade in the view asked for.
void plotGeometry(Context &ctx) {
  if (!rotorDefined(ctx)) return;
  PLOTSET(ctx.plotSettings);
  PLOTDESI(ctx.plot, ctx.plotSettings, ctx.s, askBladeView(ctx));
}

constexpr MenuCommand kDesignCommands[] = {
    {"FORM", "Toggle between Graded Mom. and Potential Form.", toggleFormulation},
    {"WAKE", "Toggle between rigid and self-deforming wake", toggleWake},
    {"TERS", "Toggle between terse and verbose output", toggleTerse},
    {"INPU", "Input design parameters", inputDesign},
    {"EDIT", "Change design parameter(s)", editDesign},
    {"OPTI", "Optimize blade twist with current planform", optimizeTwist},
    {"SCAL", "Scale current chords", scaleChords},
    {"TWIS", "Add linear blade twist (proportional to r/R)", addTwist},
    {"DISP", "Display current design point", showDesign},
    {"NAME", "Set or change case name", setDesignCaseName},
    {"PLOT", "Plot rotor geometry", plotGeometry},
};

constexpr Menu kDesignMenu{".DESI^", kDesignCommands};

}  // namespace

void DESMENU(Context &ctx) { runMenu(ctx, kDesignMenu); }

}  // namespace dravik
