// Restart file (SAVE, LOAD) and slipstream velocity profiles (VSAV, VLOA).
//
// Both files are plain text read list-directed. Reals are written with nine
// significant digits, enough for every single-precision value to come back
// bit for bit through the list-directed reader, so a rotor saved and loaded
// again is the same rotor and a profile handed from one rotor to the next
// loses nothing.
#include "io/restart.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "io/io.h"
#include "io/slipstream_file.h"
#include "menus/oper/report.h"
#include "model/aero/section.h"
#include "model/geometry/stations.h"
#include "model/oper/driver.h"
#include "model/oper/slipstream.h"
#include "numeric/spline.h"
#include "text/prompts.h"

namespace dravik {

namespace {

constexpr int kSlipUnit = 9;  // unit number shown when a profile file name is asked again

// A wake advance ratio this close to lambda * Ud counts as the undeformed wake.
constexpr float kWakeDeformedTol = 5.0e-5f;

// The name of the file actually opened, as the 32-character text the
// messages print.
FText<32> nameText(const std::string &name) {
  FText<32> t;
  t.assign(name);
  return t;
}

// Tenth power, the weight that picks out the stations far from a blade end.
float pow10(float d) {
  const float d2 = d * d;
  const float d4 = d2 * d2;
  const float d8 = d4 * d4;
  return d8 * d2;
}

// Closes a written file and reports a write that did not reach the disk.
bool closeWritten(Context &ctx, OutFile &f, const std::string &name, std::string_view what) {
  if (f.close()) return true;
  ctx.con.write("(' File  ',A,' could not be written completely'/1X,A/)",
                {name, std::string(what)});
  return false;
}

}  // namespace

std::string restartRefusal(const RotorState &s) {
  if (s.stationCount < 4 || s.stationCount > IX) return "Number of stations out of range";
  if (s.bladeCount < 1) return "Number of blades must be at least 1";
  // Every real of the file must read back: the reader takes finite numbers only.
  struct Named {
    const char *name;
    float v;
  };
  const Named reals[] = {{"Density", s.density},
                         {"Speed of sound", s.speedOfSound},
                         {"Viscosity", s.viscosity},
                         {"Tip radius", s.tipRadius},
                         {"Flight speed", s.flightSpeed},
                         {"Advance ratio", s.advanceRatio},
                         {"Hub radius ratio", s.hubRadiusRatio},
                         {"Wake body radius", s.wakeBodyRadius},
                         {"Zero-lift angle", s.alphaZeroLift},
                         {"Lift-curve slope", s.liftSlope},
                         {"Maximum Cl", s.clMax},
                         {"Minimum Cl", s.clMin},
                         {"Minimum Cd", s.cdMin},
                         {"Cl at minimum Cd", s.clAtCdMin},
                         {"d(Cd)/d(Cl**2)", s.dCdDCl2},
                         {"Reference Re number", s.reynoldsRef},
                         {"Re scaling exponent", s.reynoldsExp},
                         {"Vdisk/Vslipstream", s.ductVelRatio}};
  for (const Named &r : reals)
    if (!std::isfinite(r.v)) return std::string(r.name) + " is not a finite number";
  for (int i = 1; i <= s.stationCount; ++i)
    if (!std::isfinite(s.stationRadius(i)) || !std::isfinite(s.chord(i)) ||
        !std::isfinite(s.bladeAngleRef(i)) || !std::isfinite(s.nacelleAxialVel(i)))
      return "Station " + std::to_string(i) + " holds a value that is not a finite number";
  if (s.slipProfileCount >= 2)
    for (int k = 1; k <= s.slipProfileCount; ++k)
      if (!std::isfinite(s.slipRadius(k)) || !std::isfinite(s.slipAxialVel(k)) ||
          !std::isfinite(s.slipTanVel(k)))
        return "Slipstream profile holds a value that is not a finite number";
  if (!(s.density > 0.0f && s.speedOfSound > 0.0f && s.viscosity > 0.0f))
    return "Fluid density, speed of sound and viscosity must be positive";
  if (!(s.tipRadius > 0.0f && s.flightSpeed > 0.0f && s.advanceRatio > 0.0f))
    return "Tip radius, flight speed and advance ratio must be positive";
  if (!(s.hubRadiusRatio >= 0.0f && s.hubRadiusRatio < 1.0f && s.wakeBodyRadius >= 0.0f))
    return "Hub radius must lie inside the tip, body radius must not be negative";
  if (!(s.liftSlope > 0.0f && s.reynoldsRef > 0.0f))
    return "Lift-curve slope and reference Re number must be positive";
  for (int i = 1; i <= s.stationCount; ++i)
    if (!(s.chord(i) >= 0.0f)) return "Chord must not be negative";
  if (!(s.ductVelRatio > 0.0f)) return "Vdisk/Vslipstream must be positive";
  for (int i = 1; i <= s.stationCount; ++i)
    if (!(s.ductVelRatio + s.nacelleAxialVel(i) > 0.0f))
      return "Nacelle velocities reverse the flow";
  return "";
}

void SAVEROT(Context &ctx) {
  RotorState &s = ctx.s;
  if (!s.converged) {
    ctx.con.write("(/' *** Converged operating solution does not exist ***')");
    return;
  }

  READSTR(ctx, "Enter filename^", s.inputFileName);
  const std::string name = fileNameForOpen(ctx, s.inputFileName, s.fileUnit);
  // Only a rotor that LOAD would take back is written: a refused one leaves
  // no file behind (not even an empty one).
  const std::string why = restartRefusal(s);
  if (!why.empty()) {
    ctx.con.list({why});
    ctx.con.write("(' File  ',A,' not written'/' Rotor not saved'/)", {name});
    return;
  }
  OutFile f;
  if (!f.open(name)) {
    ctx.con.write("(' File  ',A,' could not be created'/' Rotor not saved'/)", {name});
    return;
  }

  f.write("(1X,A32)", {s.caseName.view()});
  f.list({s.stationCount, s.bladeCount});
  f.list({exactRecord({s.density, s.speedOfSound, s.viscosity})});
  f.list({exactRecord({s.tipRadius, s.flightSpeed, s.advanceRatio})});
  f.list({exactRecord({s.hubRadiusRatio, s.wakeBodyRadius})});
  f.list({exactRecord({s.alphaZeroLift, s.liftSlope, s.clMax, s.clMin})});
  f.list({exactRecord({s.cdMin, s.clAtCdMin, s.dCdDCl2})});
  f.list({exactRecord({s.reynoldsRef, s.reynoldsExp})});

  // The wake flag records whether the saved wake deformed, not the switch.
  const float d = std::fabs(s.wakeAdvanceRatio - s.advanceRatio * s.ductVelRatio);
  const bool deformed = !(d < kWakeDeformedTol);
  f.list({deformed ? "T" : "F", s.ductOn ? "T" : "F"});

  for (int i = 1; i <= s.stationCount; ++i)
    f.list(
        {exactRecord({s.stationRadius(i), s.chord(i), s.bladeAngleRef(i), s.nacelleAxialVel(i)})});
  f.list({exactRecord({s.ductVelRatio})});

  const int n = s.slipProfileCount;
  if (n >= 2) {
    SlipProfile p;
    p.n = n;
    for (int k = 1; k <= n; ++k) {
      p.radius(k) = s.slipRadius(k);
      p.axial(k) = s.slipAxialVel(k);
      p.tangential(k) = s.slipTanVel(k);
    }
    writeSlipProfile(f, p);
  }
  if (!closeWritten(ctx, f, name, "Restart file is incomplete")) return;
  if (n >= 2) ctx.con.list({"External slipstream included in save file"});
}

namespace {

// Derived values, station grid and unloaded far wake of a rotor whose
// station count, geometry and section values were just read.
void rebuildRotor(Context &ctx) {
  RotorState &s = ctx.s;
  SETSTALL(ctx);
  s.converged = false;
  s.wakeStationCount = s.stationCount + s.stationCount / 2;
  s.bladeCountReal = static_cast<float>(s.bladeCount);
  // The loaded rotor carries no circulation yet: the first far wake is that
  // of the unloaded rotor, whatever the previous rotor left behind.
  for (int i = 1; i <= s.stationCount; ++i) {
    s.gam(i) = 0.0f;
    s.inducedTan(i) = 0.0f;
  }
  stopOnGridFailure(ctx, SETGRID(s, ctx.sink));
  FARWAKE(ctx);
}

}  // namespace

void LOADROT(Context &ctx) {
  RotorState &s = ctx.s;

  READSTR(ctx, "Enter filename^", s.inputFileName);
  const std::string name = fileNameForOpen(ctx, s.inputFileName, s.fileUnit);
  InFile f;
  if (!f.open(name)) {
    ctx.con.write("(' File  ',A32,' not found'/)", {nameText(name).view()});
    return;
  }

  // A file that fails to read or is refused leaves everything as it was
  // before the LOAD: the rotor, its solution and the options. Only a file
  // read and accepted whole replaces the rotor.
  const auto incompatibleMessage = [&]() {
    ctx.con.write(
        "(' File  ',A32,' has incompatible format'/"
        "                         ' Loading not completed'/)",
        {nameText(name).view()});
  };
  const RotorState before = s;
  const auto incompatible = [&]() {
    f.close();
    s = before;
    incompatibleMessage();
  };
  // A value that reads as a number but that no rotor can have (a zero tip
  // radius, a negative chord, a reversed flow...) would only give a solution
  // of NaNs: such a file is refused whole with the reason.
  const auto refused = [&](const std::string &why) {
    f.close();
    s = before;
    ctx.con.list({why});
    incompatibleMessage();
  };
  const auto gridUsable = [&]() {
    return s.hubRadiusRatio >= 0.0f && s.hubRadiusRatio < 1.0f && s.wakeBodyRadius >= 0.0f;
  };
  const auto sectionUsable = [&]() { return s.liftSlope > 0.0f && s.reynoldsRef > 0.0f; };
  constexpr const char *kGridWhy =
      "Hub radius must lie inside the tip, body radius must not be negative";
  constexpr const char *kSectionWhy = "Lift-curve slope and reference Re number must be positive";
  constexpr const char *kChordWhy = "Chord must not be negative";

  // Case name: SAVE writes it after one blank, so it starts in column 2. A
  // line without the leading blank (typed by hand) starts in column 1.
  std::string line;
  if (!f.nextLine(line)) return incompatible();
  const size_t first = !line.empty() && line[0] == ' ' ? 1 : 0;
  s.caseName.assign(readField(std::string_view(line).substr(std::min(first, line.size())), 32));

  // The station count sizes every blade array: a count the grid cannot hold
  // is refused before it is stored.
  int32_t ii = s.stationCount;
  int32_t blades = s.bladeCount;
  if (readList(f, {ii, blades}) != ReadStatus::Ok) return incompatible();
  if (ii < 4 || ii > IX) return incompatible();
  if (blades < 1) return refused("Number of blades must be at least 1");
  s.stationCount = ii;
  s.bladeCount = blades;

  if (readList(f, {s.density, s.speedOfSound, s.viscosity}) != ReadStatus::Ok)
    return incompatible();
  if (!(s.density > 0.0f && s.speedOfSound > 0.0f && s.viscosity > 0.0f))
    return refused("Fluid density, speed of sound and viscosity must be positive");
  if (readList(f, {s.tipRadius, s.flightSpeed, s.advanceRatio}) != ReadStatus::Ok)
    return incompatible();
  if (!(s.tipRadius > 0.0f && s.flightSpeed > 0.0f && s.advanceRatio > 0.0f))
    return refused("Tip radius, flight speed and advance ratio must be positive");
  if (readList(f, {s.hubRadiusRatio, s.wakeBodyRadius}) != ReadStatus::Ok) return incompatible();
  // The stations lie between the hub and the tip; the innermost stream tube
  // of the far wake lies outside the displacement body.
  if (!gridUsable()) return refused(kGridWhy);
  if (readList(f, {s.alphaZeroLift, s.liftSlope, s.clMax, s.clMin}) != ReadStatus::Ok ||
      readList(f, {s.cdMin, s.clAtCdMin, s.dCdDCl2}) != ReadStatus::Ok ||
      readList(f, {s.reynoldsRef, s.reynoldsExp}) != ReadStatus::Ok)
    return incompatible();
  // The stall angles divide by the lift slope; the drag scales with a real
  // power of Re over the reference Re.
  if (!sectionUsable()) return refused(kSectionWhy);
  if (readList(f, {s.freeWake, s.ductOn}) != ReadStatus::Ok) return incompatible();

  ctx.con.list({s.freeWake ? "Self-deforming wake option set" : "Rigid wake option set"});
  ctx.con.list({s.ductOn ? "Duct option set" : "Free-tip option set"});
  ctx.con.list({" "});

  for (int i = 1; i <= ii; ++i) {
    if (readList(f, {s.stationRadius(i), s.chord(i), s.bladeAngle(i), s.nacelleAxialVel(i)}) !=
        ReadStatus::Ok)
      return incompatible();
    if (!(s.chord(i) >= 0.0f)) return refused(kChordWhy);
    s.bladeAngleRef(i) = s.bladeAngle(i);
  }

  // Optional: the duct velocity ratio (1.0 when the file ends here) and the
  // external slipstream profile.
  s.ductVelRatio = 1.0f;
  if (readList(f, {s.ductVelRatio}) == ReadStatus::Error) return incompatible();
  // The far-wake stream tubes scale with 1 / Ud, and every annulus of the
  // disk needs flow through it, nacelle velocity included.
  if (!(s.ductVelRatio > 0.0f)) return refused("Vdisk/Vslipstream must be positive");
  for (int i = 1; i <= ii; ++i)
    if (!(s.ductVelRatio + s.nacelleAxialVel(i) > 0.0f))
      return refused("Nacelle velocities reverse the flow");
  SlipProfile w;
  if (readSlipProfile(f, w) == ReadStatus::Error) return incompatible();
  f.close();
  // Whatever the checks above did not name (a station radius or a nacelle
  // velocity past single precision in a derived value...) is refused here
  // by the same rules SAVE keeps.
  const std::string why = restartRefusal(s);
  if (!why.empty()) return refused(why);
  if (w.n >= 2) {
    if (!radiiIncrease(w)) {
      ctx.con.list({"Slipstream profile radii do not increase; profile not loaded"});
    } else {
      stopOnSplineFailure(ctx, storeSlipstream(s, w));
      ctx.con.list({" "});
      ctx.con.list({"Slipstream profiles read in"});
    }
  }

  s.altitudeKnown = false;  // fluid properties given directly
  rebuildRotor(ctx);

  OPDRIVE(ctx, 4, 2);
  if (s.converged)
    SOLSHOW(ctx);
  else
    ctx.con.list({"Rotor loaded, but no solution found for its operating point"});

  // Design parameters preset from the loaded rotor and its operating point.
  const float r = s.tipRadius;
  const float v = s.flightSpeed;
  const float rho = s.density;
  s.desTipRadius = r;
  s.desSpeed = v;
  s.desAdvOrRpm = s.advanceRatio;
  s.desHubRadius = s.hubRadiusRatio * r;
  s.desWakeBodyRadius = s.wakeBodyRadius * r;
  s.desThrust = s.thrustCoef * rho * (v * v) * (r * r);
  s.desPower = s.powerCoef * rho * (v * v * v) * (r * r);
  s.thrustPrescribed = false;
  s.powerPrescribed = true;
  // Lift coefficients near the tip and near the hub: means weighted by the
  // tenth power of the distance from the other end of the blade.
  float tipNum = 0.0f, tipDen = 0.0f, hubNum = 0.0f, hubDen = 0.0f;
  for (int i = 1; i <= ii; ++i) {
    const float x = s.stationRadius(i);
    const float dx = s.stationWidth(i);
    const float wTip = dx * pow10(s.hubRadiusRatio - x);
    const float wHub = dx * pow10(s.tipRadiusRatio - x);
    tipNum = tipNum + s.sectionCl(i) * wTip;
    tipDen = tipDen + wTip;
    hubNum = hubNum + s.sectionCl(i) * wHub;
    hubDen = hubDen + wHub;
  }
  s.desTipCl = tipNum / tipDen;
  s.desHubCl = hubNum / hubDen;
}

void VELSAVE(Context &ctx) {
  RotorState &s = ctx.s;
  if (s.tipRadius == 0.0f || !s.converged) {
    ctx.con.list({"Must define operating point first."});
    return;
  }

  READSTR(ctx, "Enter output filename^", s.inputFileName);
  const std::string name = fileNameForOpen(ctx, s.inputFileName, kSlipUnit);
  OutFile f;
  if (!f.open(name)) {
    ctx.con.write("(' File  ',A,' could not be created'/' Slipstream profiles not saved'/)",
                  {name});
    return;
  }

  SlipProfile p;
  developedSlipstream(s, s, s, s, p);
  writeSlipProfile(f, p);
  closeWritten(ctx, f, name, "Slipstream profile file is incomplete");
}

void VELLOAD(Context &ctx) {
  RotorState &s = ctx.s;

  READSTR(ctx, "Enter input filename^", s.inputFileName);
  const std::string name = fileNameForOpen(ctx, s.inputFileName, kSlipUnit);
  InFile f;
  SlipProfile w;
  const bool opened = f.open(name);
  if (!opened || readSlipProfile(f, w) == ReadStatus::Error) {
    if (opened) f.close();
    ctx.con.list({"File read error"});
    ctx.con.list({"New wake velocities not read"});
    return;
  }
  f.close();
  if (w.n < 2) {
    ctx.con.list({"New wake velocities not read"});
    return;
  }
  // The spline through the profile needs strictly increasing radii.
  if (!radiiIncrease(w)) {
    ctx.con.list({"Profile radii must increase from line to line"});
    ctx.con.list({"New wake velocities not read"});
    return;
  }

  if (s.slipProfileCount >= 2) {
    ctx.con.list({" "});
    ctx.con.list({"*** Current slipstream profiles overwritten"});
  }

  // The profile is weighted before it is stored: a weight that drives a
  // velocity beyond single precision leaves the store as it was.
  float &wa = ctx.kept.slipAxialWeight;
  float &wt = ctx.kept.slipTanWeight;
  READREAL(ctx, "Enter axial velocity weight (0 ===> 1)^", wa);
  READREAL(ctx, "Enter tang. velocity weight (0 , +/-1)^", wt);
  for (int k = 1; k <= w.n; ++k) {
    w.axial(k) = wa * w.axial(k);
    w.tangential(k) = wt * w.tangential(k);
    if (!std::isfinite(w.axial(k)) || !std::isfinite(w.tangential(k))) {
      ctx.con.list({"Weighted velocities overflow"});
      ctx.con.list({"New wake velocities not read"});
      return;
    }
  }
  stopOnSplineFailure(ctx, storeSlipstream(s, w));
  const int m = s.slipProfileCount;

  ctx.con.write(
      "(/' External slipstream velocity profiles:'"
      "                        /'      r (m)     Vaxi (m/s)  Vrot (m/s)')");
  for (int k = 1; k <= m; ++k)
    ctx.con.write("(1X, 3F12.5)", {s.slipRadius(k), s.slipAxialVel(k), s.slipTanVel(k)});
}

}  // namespace dravik
