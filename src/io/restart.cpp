// Restart file records.
//
// The file is plain text read list-directed. Reals are written with nine
// significant digits, enough for every single-precision value to come back
// bit for bit through the list-directed reader, so a rotor saved and loaded
// again is the same rotor.
#include "io/restart.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "text/utf8.h"

namespace dravik {

namespace {

// A wake advance ratio this close to lambda * Ud counts as the undeformed wake.
constexpr float kWakeDeformedTol = 5.0e-5f;

constexpr const char *kGridWhy =
    "Hub radius must lie inside the tip, body radius must not be negative";
constexpr const char *kSectionWhy = "Lift-curve slope and reference Re number must be positive";
constexpr const char *kChordWhy = "Chord must not be negative";

RestartRead incompatible(const RestartRead &sofar) {
  RestartRead r = sofar;
  r.status = RestartStatus::Incompatible;
  return r;
}

RestartRead refused(const RestartRead &sofar, std::string why) {
  RestartRead r = sofar;
  r.status = RestartStatus::Refused;
  r.why = std::move(why);
  return r;
}

}  // namespace

std::string restartRefusal(const RotorState &s) {
  if (s.stationCount < 4 || s.stationCount > IX) return "Number of stations out of range";
  if (const std::string_view fault = bladeCountFault(s.bladeCount); !fault.empty())
    return std::string(fault);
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
  // The force and moment scales go with R^2 and R^3, the chord in metres
  // with c R, the angle in degrees with 180 / pi: none may leave single
  // precision.
  if (!tipRadiusInRange(s.tipRadius)) return "Tip radius out of range";
  for (int i = 1; i <= s.stationCount; ++i)
    if (!std::isfinite(s.chord(i) * s.tipRadius) ||
        !std::isfinite(s.bladeAngleRef(i) * 180.0f / kPi))
      return "Station " + std::to_string(i) + " chord or blade angle out of range";
  if (!(s.ductVelRatio > 0.0f)) return "Vdisk/Vslipstream must be positive";
  for (int i = 1; i <= s.stationCount; ++i)
    if (!(s.ductVelRatio + s.nacelleAxialVel(i) > 0.0f))
      return "Nacelle velocities reverse the flow";
  return "";
}

void writeRestart(RecordWriter &f, const RotorState &s) {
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
}

RestartRead readRestart(LineSource &f, RotorState &s) {
  RestartRead r;
  const auto gridUsable = [&]() {
    return s.hubRadiusRatio >= 0.0f && s.hubRadiusRatio < 1.0f && s.wakeBodyRadius >= 0.0f;
  };
  const auto sectionUsable = [&]() { return s.liftSlope > 0.0f && s.reynoldsRef > 0.0f; };

  // Case name: SAVE writes it after one blank, so it starts in column 2. A
  // line without the leading blank (typed by hand) starts in column 1.
  std::string line;
  if (!f.nextLine(line)) return incompatible(r);
  const size_t first = !line.empty() && line[0] == ' ' ? 1 : 0;
  // Whole UTF-8 characters only: an old file's latin-1 name is kept with
  // replacement characters, so that every name shown and saved is UTF-8.
  s.caseName.assign(
      utf8Field(readField(std::string_view(line).substr(std::min(first, line.size())), 32), 32));

  // The station count sizes every blade array: a count the grid cannot hold
  // is refused before it is stored.
  int32_t ii = s.stationCount;
  int32_t blades = s.bladeCount;
  if (readList(f, {ii, blades}) != ReadStatus::Ok) return incompatible(r);
  if (ii < 4 || ii > IX) return incompatible(r);
  if (const std::string_view fault = bladeCountFault(blades); !fault.empty())
    return refused(r, std::string(fault));
  s.stationCount = ii;
  s.bladeCount = blades;

  if (readList(f, {s.density, s.speedOfSound, s.viscosity}) != ReadStatus::Ok)
    return incompatible(r);
  if (!(s.density > 0.0f && s.speedOfSound > 0.0f && s.viscosity > 0.0f))
    return refused(r, "Fluid density, speed of sound and viscosity must be positive");
  if (readList(f, {s.tipRadius, s.flightSpeed, s.advanceRatio}) != ReadStatus::Ok)
    return incompatible(r);
  if (!(s.tipRadius > 0.0f && s.flightSpeed > 0.0f && s.advanceRatio > 0.0f))
    return refused(r, "Tip radius, flight speed and advance ratio must be positive");
  if (readList(f, {s.hubRadiusRatio, s.wakeBodyRadius}) != ReadStatus::Ok) return incompatible(r);
  // The stations lie between the hub and the tip; the innermost stream tube
  // of the far wake lies outside the displacement body.
  if (!gridUsable()) return refused(r, kGridWhy);
  if (readList(f, {s.alphaZeroLift, s.liftSlope, s.clMax, s.clMin}) != ReadStatus::Ok ||
      readList(f, {s.cdMin, s.clAtCdMin, s.dCdDCl2}) != ReadStatus::Ok ||
      readList(f, {s.reynoldsRef, s.reynoldsExp}) != ReadStatus::Ok)
    return incompatible(r);
  // The stall angles divide by the lift slope; the drag scales with a real
  // power of Re over the reference Re.
  if (!sectionUsable()) return refused(r, kSectionWhy);
  if (readList(f, {s.freeWake, s.ductOn}) != ReadStatus::Ok) return incompatible(r);
  r.optionsRead = true;

  for (int i = 1; i <= ii; ++i) {
    if (readList(f, {s.stationRadius(i), s.chord(i), s.bladeAngle(i), s.nacelleAxialVel(i)}) !=
        ReadStatus::Ok)
      return incompatible(r);
    if (!(s.chord(i) >= 0.0f)) return refused(r, kChordWhy);
    s.bladeAngleRef(i) = s.bladeAngle(i);
  }

  // Optional: the duct velocity ratio (1.0 when the file ends here) and the
  // external slipstream profile.
  s.ductVelRatio = 1.0f;
  if (readList(f, {s.ductVelRatio}) == ReadStatus::Error) return incompatible(r);
  // The far-wake stream tubes scale with 1 / Ud, and every annulus of the
  // disk needs flow through it, nacelle velocity included.
  if (!(s.ductVelRatio > 0.0f)) return refused(r, "Vdisk/Vslipstream must be positive");
  for (int i = 1; i <= ii; ++i)
    if (!(s.ductVelRatio + s.nacelleAxialVel(i) > 0.0f))
      return refused(r, "Nacelle velocities reverse the flow");
  if (readSlipProfile(f, r.slip) == ReadStatus::Error) return incompatible(r);
  // Whatever the checks above did not name (a station radius or a nacelle
  // velocity past single precision in a derived value...) is refused here
  // by the same rules SAVE keeps.
  std::string why = restartRefusal(s);
  if (!why.empty()) return refused(r, std::move(why));
  return r;
}

}  // namespace dravik
