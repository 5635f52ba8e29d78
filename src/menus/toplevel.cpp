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
#include "menus/prompts.h"
#include "model/aero/section.h"
#include "model/fluid/atmosphere.h"
#include "model/geometry/stations.h"
#include "numeric/spline.h"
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
  if (s.stationCount < 4) {
    ctx.con.list({"dravik.def: number of stations", s.stationCount, "below 4 refused, 30 used"});
    s.stationCount = 30;
  }
  if (s.consoleStationStride < 1) s.consoleStationStride = 1;
  // Any stride above the station limit shows station 1 only; a bigger one
  // would overflow the station index of the table loops.
  if (s.consoleStationStride > IX) s.consoleStationStride = IX;
  // The stall angles divide by the lift slope and the drag scales with a
  // real power of Re / reference Re: both must be positive.
  if (!(s.liftSlope > 0.0f)) {
    ctx.con.list({"dravik.def: lift-curve slope", s.liftSlope, "not positive, 6.28 used"});
    s.liftSlope = 6.28f;
  }
  if (!(s.reynoldsRef > 0.0f)) {
    ctx.con.list(
        {"dravik.def: reference Reynolds number", s.reynoldsRef, "not positive, 200000 used"});
    s.reynoldsRef = 200000.0f;
  }
}

// Duct velocity ratio Vdisk/Vslipstream. The far-wake stream tubes are
// scaled by its inverse, so only a positive ratio is taken.
void readDuctRatio(Context &ctx) {
  RotorState &s = ctx.s;
  for (;;) {
    float r = s.ductVelRatio;
    READREAL(ctx, "Enter Vdisk/Vslipstream^", r);
    if (!(r > 0.0f)) {
      ctx.con.list({"Vdisk/Vslipstream must be positive"});
    } else if (!ductRatioInRange(r)) {
      ctx.con.list({"Vdisk/Vslipstream must lie between 0.1 and 10"});
    } else if (s.tipRadius > 0.0f && !farWakeFinite(s, s, s.nacelleAxialVel, s.wakeBodyRadius, r)) {
      // The far-wake stream tubes scale with the ratio, the swirl with its
      // inverse: past single precision either way no wake can be built.
      ctx.con.list({"Vdisk/Vslipstream out of range"});
    } else {
      s.ductVelRatio = r;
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
    } else if (!farWakeFinite(s, s, s.nacelleAxialVel, r / s.tipRadius, s.ductVelRatio)) {
      ctx.con.list({"Displacement body radius too large"});
    } else {
      ctx.kept.wakeBodyRadiusM = r;
      return;
    }
  }
}

// RESE takes the station count of the start-up file. A rotor in memory
// that was defined or loaded on another count keeps its chords and blade
// angles: they are interpolated in the spacing parameter onto the stations
// of the new grid, as ARBI does, instead of being read on the old grid's
// indices (which would cut off or pad the blade).
void regridRotor(Context &ctx, int oldCount) {
  RotorState &s = ctx.s;
  StationArray t, chord, chordSlope, angle, angleSlope, angleRef, angleRefSlope;
  for (int i = 1; i <= oldCount; ++i) {
    t(i) = s.stationAngle(i);
    chord(i) = s.chord(i);
    angle(i) = s.bladeAngle(i);
    angleRef(i) = s.bladeAngleRef(i);
  }
  stopOnSplineFailure(ctx, SPLINE(chord.at(1), chordSlope.at(1), t.at(1), oldCount));
  stopOnSplineFailure(ctx, SPLINE(angle.at(1), angleSlope.at(1), t.at(1), oldCount));
  stopOnSplineFailure(ctx, SPLINE(angleRef.at(1), angleRefSlope.at(1), t.at(1), oldCount));
  stopOnGridFailure(ctx, SETGRID(s, ctx.sink));
  FARWAKE(s, s, s, s, s);
  for (int i = 1; i <= s.stationCount; ++i) {
    const float ti = s.stationAngle(i);
    s.chord(i) = std::fabs(SPLVAL(ti, chord.at(1), chordSlope.at(1), t.at(1), oldCount));
    s.bladeAngle(i) = SPLVAL(ti, angle.at(1), angleSlope.at(1), t.at(1), oldCount);
    s.bladeAngleRef(i) = SPLVAL(ti, angleRef.at(1), angleRefSlope.at(1), t.at(1), oldCount);
  }
}

void quit(Context &ctx) {
  if (ctx.s.plotOpen) PLMOVE(ctx, 0.0f, 0.0f, 999);
  ctx.con.plainLine("Stop - Program terminated.");
}

void setAltitude(Context &ctx) {
  RotorState &s = ctx.s;
  float altitude = s.altitudeKm;
  READREAL(ctx, "flight altitude (km)^", altitude);
  // The atmosphere model extrapolates: far outside it the fluid properties
  // leave single precision or turn negative. Such an altitude is refused.
  Fluid fluid = s;
  ATMO(altitude, fluid, ctx.sink);
  if (!(std::isfinite(fluid.speedOfSound) && fluid.speedOfSound > 0.0f &&
        std::isfinite(fluid.density) && fluid.density > 0.0f && std::isfinite(fluid.viscosity) &&
        fluid.viscosity > 0.0f)) {
    ctx.con.list({"Altitude out of range: fluid properties not changed"});
    return;
  }
  static_cast<Fluid &>(s) = fluid;
  s.altitudeKm = altitude;
  s.altitudeKnown = true;
  ctx.con.write(
      "(/' Speed of sound (m/s)  :',F10.3/' Air density   (kg/m^3):',F10.5"
      "/' Air viscosity (kg/m-s):',E11.4 )",
      {s.speedOfSound, s.density, s.viscosity});
}

// The Mach numbers of a solution divide by the speed of sound and square
// the quotient: a speed of sound whose square, or the square of the flight
// Mach number it gives, leaves single precision is refused.
void setSpeedOfSound(Context &ctx) {
  RotorState &s = ctx.s;
  for (;;) {
    float a = s.speedOfSound;
    READREAL(ctx, "fluid speed of sound (m/s)^", a);
    if (!(a > 0.0f)) {
      ctx.con.list({"Speed of sound must be positive"});
    } else if (!speedOfSoundInRange(a, s.flightSpeed)) {
      ctx.con.list({"Speed of sound out of range"});
    } else {
      s.speedOfSound = a;
      break;
    }
  }
  s.altitudeKnown = false;
}

void setDensity(Context &ctx) {
  readPositive(ctx, "fluid density (kg/m**3)^", ctx.s.density, "Fluid density must be positive");
  ctx.s.altitudeKnown = false;
}

void setViscosity(Context &ctx) {
  readPositive(ctx, "fluid dynamic viscosity (kg/m-s)^", ctx.s.viscosity,
               "Fluid viscosity must be positive");
  ctx.s.altitudeKnown = false;
}

void setBodyRadius(Context &ctx) {
  RotorState &s = ctx.s;
  if (!rotorDefined(ctx)) return;
  readBodyRadius(ctx);
  s.wakeBodyRadius = ctx.kept.wakeBodyRadiusM / s.tipRadius;
  FARWAKE(s, s, s, s, s);
}

void toggleDuct(Context &ctx) {
  RotorState &s = ctx.s;
  s.ductOn = !s.ductOn;
  if (s.ductOn) {
    ctx.con.list({"Duct option selected"});
    readDuctRatio(ctx);
  } else {
    ctx.con.list({"Free-tip option selected"});
    s.ductVelRatio = 1.0f;
  }
}

void changeDuctRatio(Context &ctx) {
  if (ctx.s.ductOn)
    readDuctRatio(ctx);
  else
    ctx.con.list({"*** Select duct option first"});
}

void clearSlipstream(Context &ctx) { ctx.s.slipProfileCount = 0; }

void reset(Context &ctx) {
  RotorState &s = ctx.s;
  const int oldCount = s.stationCount;
  SETDEFS(ctx);
  if (s.tipRadius > 0.0f && s.stationCount != oldCount && oldCount >= 1) regridRotor(ctx, oldCount);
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

void setBuiltInValues(RotorState &s) {
  s.liftSlope = 6.28f;
  s.alphaZeroLift = 0.0f;
  s.cdMin = 0.013f;
  s.clAtCdMin = 0.5f;
  s.dCdDCl2 = 0.004f;
  s.reynoldsRef = 200000.0f;
  s.reynoldsExp = -0.4f;
  s.clMax = 1.5f;
  s.clMin = -0.5f;
  s.cmConst = -0.1f;
  s.pitchAxis = 0.3f;
  s.stationCount = 30;
  s.consoleStationStride = 3;
  s.gradedMomentum = false;
  s.freeWake = true;
  s.ductOn = false;
  s.clStallDelta = 0.1f;
}

void SETDEFS(Context &ctx, const char *startupFile) {
  RotorState &s = ctx.s;
  s.altitudeKm = 0.0f;
  s.altitudeKnown = true;
  ATMO(s.altitudeKm, s, ctx.sink);

  setBuiltInValues(s);
  s.ductVelRatio = 1.0f;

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

  s.outerRadiusRatio = 3.0f;
  s.nxLimitCount = 32;
  // Checked before the far-wake count is formed: the sum for a count far
  // above IX would overflow.
  if (s.stationCount > IX) fatalStop(ctx, "Array overflow.  IX too small");
  s.wakeStationCount = s.stationCount + s.stationCount / 2;
  s.terseOutput = false;
  s.converged = false;
  s.plotOpen = false;
  s.hardcopyState = -999;
  s.aeroReflected = false;
  s.structLoaded = false;
  s.caseName.fill(' ');

  if (s.wakeStationCount > JX) fatalStop(ctx, "Array overflow.  JX too small");
  if (s.nxLimitCount > NX) fatalStop(ctx, "Array overflow.  NX too small");

  s.tipRadiusRatio = 1.0f;
  for (int i = 1; i <= s.stationCount; ++i) s.nacelleAxialVel(i) = 0.0f;
  s.slipProfileCount = 0;
  SETSTALL(s);
  copyCmToStations(s, s);
  s.caseCount = 0;
}

int DRAVIK(Context &ctx) {
  RotorState &s = ctx.s;
  try {
    s.fileUnit = 3;
    s.versionNumber = 6.4f;
    SETDEFS(ctx);
    ctx.con.write(
        "(/' ========================='/'    DRAVIK Version', F4.1/' =========================')",
        {s.versionNumber});
    showMenuCommands(ctx, kTopMenu);
    runMenu(ctx, kTopMenu);
    ctx.con.finish();
    return 0;
  } catch (const ProgramStop &stop) {
    return stop.status;
  }
}

}  // namespace dravik
