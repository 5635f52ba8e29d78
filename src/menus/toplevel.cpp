// Main program, start-up defaults and the standard atmosphere.
#include "menus/toplevel.h"

#include <cmath>
#include <string>

#include "io/defaults_file.h"
#include "menus/aero/aero.h"
#include "menus/bend/bend.h"
#include "menus/design/desi.h"
#include "menus/files/save_load.h"
#include "menus/geometry/arbi.h"
#include "menus/map/jmap.h"
#include "menus/menu.h"
#include "menus/noise/noise.h"
#include "menus/oper/oper.h"
#include "menus/plot_commands.h"
#include "menus/prompts.h"
#include "model/aero/section.h"
#include "model/fluid/atmosphere.h"
#include "model/geometry/blade_table.h"
#include "model/geometry/stations.h"
#include "model/startup.h"
#include "plot/libplot.h"
#include "plot/plot.h"

namespace dravik {

namespace {

// Reads the start-up file value by value; a value that cannot be read stops
// the program with a message naming the file and the value. Values no rotor
// can use are replaced, with a note.
void readDefaultsFile(Context &ctx, InFile &f) {
  RotorState &s = ctx.s;
  const DefaultsRead read = readDefaults(f, s);
  if (read.status != ReadStatus::Ok) {
    f.close();
    const std::string what = read.status == ReadStatus::End ? "ends before" : "has an unreadable";
    fatalStop(ctx, "Start-up file dravik.def " + what + " value " + std::to_string(read.item) +
                       " of 19 (" + read.name + ")");
  }
  f.close();
  const StartupCorrections c = correctStartupValues(s);
  if (c.stations)
    ctx.con.list({"dravik.def: number of stations", c.stationsRead, "below 4 refused, 30 used"});
  if (c.liftSlope)
    ctx.con.list({"dravik.def: lift-curve slope", c.liftSlopeRead, "not positive, 6.28 used"});
  if (c.reynoldsRef)
    ctx.con.list(
        {"dravik.def: reference Reynolds number", c.reynoldsRefRead, "not positive, 200000 used"});
}

// Duct velocity ratio Vdisk/Vslipstream. The far-wake stream tubes are
// scaled by its inverse, so only a positive ratio is taken.
void readDuctRatio(Context &ctx) {
  RotorState &s = ctx.s;
  for (;;) {
    float r = s.op.ductVelRatio;
    READREAL(ctx, "Enter Vdisk/Vslipstream^", r);
    if (!(r > 0.0f)) {
      ctx.con.list({"Vdisk/Vslipstream must be positive"});
    } else if (!ductRatioInRange(r)) {
      ctx.con.list({"Vdisk/Vslipstream must lie between 0.1 and 10"});
    } else if (s.geometry.tipRadius > 0.0f &&
               !farWakeFinite(s.geometry, s.op, s.external.nacelleAxialVel,
                              s.external.wakeBodyRadius, r)) {
      // The far-wake stream tubes scale with the ratio, the swirl with its
      // inverse: past single precision either way no wake can be built.
      ctx.con.list({"Vdisk/Vslipstream out of range"});
    } else {
      s.op.ductVelRatio = r;
      return;
    }
  }
}

// A fluid property: the coefficients of every solution divide by the
// density, the Mach and Reynolds numbers by the speed of sound and the
// viscosity, so a value that is not positive is refused at the prompt.
void readPositive(Context &ctx, std::string_view prompt, float &value, const char *refusal) {
  readRealUntil(
      ctx, prompt, value, [](float v) { return v > 0.0f; }, refusal);
}

// Far-wake displacement body radius in metres. The innermost stream tube
// starts at this radius, so a negative one would make it straddle the axis.
// A radius whose far wake overflows single precision is refused as well.
void readBodyRadius(Context &ctx) {
  const RotorState &s = ctx.s;
  for (;;) {
    float r = ctx.kept.wakeBodyRadiusM;
    READREAL(ctx, "far wake displacement body radius (m)^", r);
    if (!(r >= 0.0f)) {
      ctx.con.list({"Displacement body radius must not be negative"});
    } else if (!farWakeFinite(s.geometry, s.op, s.external.nacelleAxialVel,
                              r / s.geometry.tipRadius, s.op.ductVelRatio)) {
      ctx.con.list({"Displacement body radius too large"});
    } else {
      ctx.kept.wakeBodyRadiusM = r;
      return;
    }
  }
}

void quit(Context &ctx) {
  if (ctx.plotSettings.plotOpen) PLMOVE(ctx.plot, 0.0f, 0.0f, PenCode::EndOfPlotting);
  ctx.con.plainLine("Stop - Program terminated.");
}

void setAltitude(Context &ctx) {
  RotorState &s = ctx.s;
  float altitude = s.fluid.altitudeKm;
  READREAL(ctx, "flight altitude (km)^", altitude);
  // The atmosphere model extrapolates: far outside it the fluid properties
  // leave single precision or turn negative. Such an altitude is refused.
  Fluid fluid = s.fluid;
  ATMO(altitude, fluid, ctx.sink);
  if (!(std::isfinite(fluid.speedOfSound) && fluid.speedOfSound > 0.0f &&
        std::isfinite(fluid.density) && fluid.density > 0.0f && std::isfinite(fluid.viscosity) &&
        fluid.viscosity > 0.0f)) {
    ctx.con.list({"Altitude out of range: fluid properties not changed"});
    return;
  }
  s.fluid = fluid;
  s.fluid.altitudeKm = altitude;
  s.fluid.altitudeKnown = true;
  ctx.con.write(
      "(/' Speed of sound (m/s)  :',F10.3/' Air density   (kg/m^3):',F10.5"
      "/' Air viscosity (kg/m-s):',E11.4 )",
      {s.fluid.speedOfSound, s.fluid.density, s.fluid.viscosity});
}

// The Mach numbers of a solution divide by the speed of sound and square
// the quotient: a speed of sound whose square, or the square of the flight
// Mach number it gives, leaves single precision is refused.
void setSpeedOfSound(Context &ctx) {
  RotorState &s = ctx.s;
  for (;;) {
    float a = s.fluid.speedOfSound;
    READREAL(ctx, "fluid speed of sound (m/s)^", a);
    if (!(a > 0.0f)) {
      ctx.con.list({"Speed of sound must be positive"});
    } else if (!speedOfSoundInRange(a, s.op.flightSpeed)) {
      ctx.con.list({"Speed of sound out of range"});
    } else {
      s.fluid.speedOfSound = a;
      break;
    }
  }
  s.fluid.altitudeKnown = false;
}

void setDensity(Context &ctx) {
  readPositive(ctx, "fluid density (kg/m**3)^", ctx.s.fluid.density,
               "Fluid density must be positive");
  ctx.s.fluid.altitudeKnown = false;
}

void setViscosity(Context &ctx) {
  readPositive(ctx, "fluid dynamic viscosity (kg/m-s)^", ctx.s.fluid.viscosity,
               "Fluid viscosity must be positive");
  ctx.s.fluid.altitudeKnown = false;
}

void setBodyRadius(Context &ctx) {
  RotorState &s = ctx.s;
  if (!rotorDefined(ctx)) return;
  readBodyRadius(ctx);
  s.external.wakeBodyRadius = ctx.kept.wakeBodyRadiusM / s.geometry.tipRadius;
  FARWAKE(s.geometry, s.op, s.external, s.solution, ctx.work);
}

void toggleDuct(Context &ctx) {
  RotorState &s = ctx.s;
  s.op.ductOn = !s.op.ductOn;
  if (s.op.ductOn) {
    ctx.con.list({"Duct option selected"});
    readDuctRatio(ctx);
  } else {
    ctx.con.list({"Free-tip option selected"});
    s.op.ductVelRatio = 1.0f;
  }
}

void changeDuctRatio(Context &ctx) {
  if (ctx.s.op.ductOn)
    readDuctRatio(ctx);
  else
    ctx.con.list({"*** Select duct option first"});
}

void clearSlipstream(Context &ctx) { ctx.s.external.slipProfileCount = 0; }

void reset(Context &ctx) {
  RotorState &s = ctx.s;
  const int oldCount = s.geometry.stationCount;
  SETDEFS(ctx);
  // RESE takes the station count of the start-up file. A rotor in memory
  // that was defined or loaded on another count keeps its chords and blade
  // angles: they are interpolated in the spacing parameter onto the
  // stations of the new grid, as ARBI does, instead of being read on the
  // old grid's indices (which would cut off or pad the blade).
  if (s.geometry.tipRadius > 0.0f && s.geometry.stationCount != oldCount && oldCount >= 1) {
    const RegridResult r =
        regridBlade(s.op, s.external, oldCount, s.geometry, s.solution, ctx.work, ctx.sink);
    stopOnSplineFailure(ctx, r.spline);
    stopOnGridFailure(ctx, r.grid);
  }
}

constexpr MenuCommand kTopCommands[] = {
    {"QUIT", "Exit program", quit, true},
    {"AERO", "Display or change airfoil characteristics", AEROMENU},
    {"ATMO", "Set fluid properties from standard atmosphere", setAltitude},
    {"VSOU", "Set/change fluid speed of sound", setSpeedOfSound},
    {"DENS", "Set/change fluid density", setDensity},
    {"VISC", "Set/change fluid viscosity", setViscosity},
    {"WAKR", "Set/change far wake displacement body radius", setBodyRadius},
    {"NACE", "Specify nacelle geometry file", NACE},
    {"DUCT", "Duct/free-tip option toggle", toggleDuct},
    {"VRAT", "Change duct velocity ratio", changeDuctRatio},
    {"ARBI", "Input arbitrary rotor geometry", ARBI},
    {"DESI", "Design minimum loss rotor", DESMENU},
    {"OPER", "Calculate off-design operating points", OPERMENU},
    {"BEND", "Calculate structural loads and deflections", BENDMENU},
    {"INTE", "Interpolate geometry to specified radii", INTE},
    {"SAVE", "Write rotor to restart file", SAVEROT},
    {"LOAD", "Read rotor from restart file", LOADROT},
    {"VSAV", "Save  slipstream velocity profiles", VELSAVE},
    {"VLOA", "Read  slipstream velocity profiles", VELLOAD},
    {"VCLR", "Clear slipstream velocity profiles", clearSlipstream},
    {"JMAP", "Calculate operating map field", JMAPRUN},
    {"NOIS", "Calculate and plot acoustic signature", NOISSIG},
    {"RESE", "Reset everything by re-reading default file", reset},
    {"HARD", "Hardcopy plot file enable/disable toggle", toggleHardcopy},
};

// The top level lists its commands without a return line; an empty word is
// passed over.
constexpr Menu kTopMenu{" DRAVIK^", kTopCommands, ""};

}  // namespace

void SETDEFS(Context &ctx, const char *startupFile) {
  RotorState &s = ctx.s;
  s.fluid.altitudeKm = 0.0f;
  s.fluid.altitudeKnown = true;
  ATMO(s.fluid.altitudeKm, s.fluid, ctx.sink);

  setBuiltInValues(s);
  s.op.ductVelRatio = 1.0f;

  InFile f;
  if (startupFile == nullptr) {
    // Built-in values only: a caller that keeps start-up files out.
  } else if (f.open(startupFile)) {
    readDefaultsFile(ctx, f);
  } else {
    ctx.con.list({" "});
    ctx.con.list({"DRAVIK.DEF start-up file OPEN error"});
    ctx.con.list({"Hard-wired defaults used"});
  }

  if (const StartupFault fault = finishStartup(s); fault != StartupFault::None)
    fatalStop(ctx, startupFaultMessage(fault));
  ctx.session.terseOutput = false;
  ctx.plotSettings.plotOpen = false;
  ctx.plotSettings.hardcopyState = false;
}

int DRAVIK(Context &ctx) {
  try {
    ctx.session.fileUnit = 3;
    SETDEFS(ctx);
    ctx.con.write(
        "(/' ========================='/'    DRAVIK Version', F4.1/' =========================')",
        {kProgramVersion});
    showMenuCommands(ctx, kTopMenu);
    runMenu(ctx, kTopMenu);
    ctx.con.finish();
    return 0;
  } catch (const ProgramStop &stop) {
    return stop.status;
  }
}

}  // namespace dravik
