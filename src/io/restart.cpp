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

#include "format/utf8.h"
#include "io/section_block.h"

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

// The lines of a restart file up to the section block: a read ends there as
// at the end of the file, and the block's opening line is kept.
class UpToSections : public LineSource {
 public:
  explicit UpToSections(LineSource &in) : in_(in) {}
  bool nextLine(std::string &line) override {
    if (opened_) return false;
    if (!in_.nextLine(line)) return false;
    if (opensSectionBlock(line)) {
      opening_ = line;
      opened_ = true;
      return false;
    }
    return true;
  }
  bool refused() const override { return !opened_ && in_.refused(); }
  bool opened() const { return opened_; }
  const std::string &opening() const { return opening_; }

 private:
  LineSource &in_;
  bool opened_ = false;
  std::string opening_;
};

RestartRead refused(const RestartRead &sofar, std::string why) {
  RestartRead r = sofar;
  r.status = RestartStatus::Refused;
  r.why = std::move(why);
  return r;
}

}  // namespace

std::string restartRefusal(const RotorState &s) {
  if (s.geometry.stationCount < 4 || s.geometry.stationCount > IX) return "Number of stations out of range";
  if (const std::string_view fault = bladeCountFault(s.geometry.bladeCount); !fault.empty())
    return std::string(fault);
  // Every real of the file must read back: the reader takes finite numbers only.
  struct Named {
    const char *name;
    float v;
  };
  const Named reals[] = {{"Density", s.fluid.density},
                         {"Speed of sound", s.fluid.speedOfSound},
                         {"Viscosity", s.fluid.viscosity},
                         {"Tip radius", s.geometry.tipRadius},
                         {"Flight speed", s.op.flightSpeed},
                         {"Advance ratio", s.op.advanceRatio},
                         {"Hub radius ratio", s.geometry.hubRadiusRatio},
                         {"Wake body radius", s.external.wakeBodyRadius},
                         {"Zero-lift angle", s.section.alphaZeroLift},
                         {"Lift-curve slope", s.section.liftSlope},
                         {"Maximum Cl", s.section.clMax},
                         {"Minimum Cl", s.section.clMin},
                         {"Minimum Cd", s.section.cdMin},
                         {"Cl at minimum Cd", s.section.clAtCdMin},
                         {"d(Cd)/d(Cl**2)", s.section.dCdDCl2},
                         {"Reference Re number", s.section.reynoldsRef},
                         {"Re scaling exponent", s.section.reynoldsExp},
                         {"Vdisk/Vslipstream", s.op.ductVelRatio}};
  for (const Named &r : reals)
    if (!std::isfinite(r.v)) return std::string(r.name) + " is not a finite number";
  for (int i = 1; i <= s.geometry.stationCount; ++i)
    if (!std::isfinite(s.geometry.stationRadius(i)) || !std::isfinite(s.geometry.chord(i)) ||
        !std::isfinite(s.geometry.bladeAngleRef(i)) || !std::isfinite(s.external.nacelleAxialVel(i)))
      return "Station " + std::to_string(i) + " holds a value that is not a finite number";
  if (s.external.slipProfileCount >= 2)
    for (int k = 1; k <= s.external.slipProfileCount; ++k)
      if (!std::isfinite(s.external.slipRadius(k)) || !std::isfinite(s.external.slipAxialVel(k)) ||
          !std::isfinite(s.external.slipTanVel(k)))
        return "Slipstream profile holds a value that is not a finite number";
  if (!(s.fluid.density > 0.0f && s.fluid.speedOfSound > 0.0f && s.fluid.viscosity > 0.0f))
    return "Fluid density, speed of sound and viscosity must be positive";
  if (!(s.geometry.tipRadius > 0.0f && s.op.flightSpeed > 0.0f && s.op.advanceRatio > 0.0f))
    return "Tip radius, flight speed and advance ratio must be positive";
  if (!(s.geometry.hubRadiusRatio >= 0.0f && s.geometry.hubRadiusRatio < 1.0f && s.external.wakeBodyRadius >= 0.0f))
    return "Hub radius must lie inside the tip, body radius must not be negative";
  if (!(s.section.liftSlope > 0.0f && s.section.reynoldsRef > 0.0f))
    return "Lift-curve slope and reference Re number must be positive";
  for (int i = 1; i <= s.geometry.stationCount; ++i)
    if (!(s.geometry.chord(i) >= 0.0f)) return "Chord must not be negative";
  // The force and moment scales go with R^2 and R^3, the chord in metres
  // with c R, the angle in degrees with 180 / pi: none may leave single
  // precision.
  if (!tipRadiusInRange(s.geometry.tipRadius)) return "Tip radius out of range";
  for (int i = 1; i <= s.geometry.stationCount; ++i)
    if (!std::isfinite(s.geometry.chord(i) * s.geometry.tipRadius) ||
        !std::isfinite(degrees(s.geometry.bladeAngleRef(i))))
      return "Station " + std::to_string(i) + " chord or blade angle out of range";
  if (!(s.op.ductVelRatio > 0.0f)) return "Vdisk/Vslipstream must be positive";
  for (int i = 1; i <= s.geometry.stationCount; ++i)
    if (!(s.op.ductVelRatio + s.external.nacelleAxialVel(i) > 0.0f))
      return "Nacelle velocities reverse the flow";
  return sectionBlockRefusal(s.section);
}

void writeRestart(RecordWriter &f, const RotorState &s) {
  f.write("(1X,A32)", {s.report.caseName.view()});
  f.list({s.geometry.stationCount, s.geometry.bladeCount});
  f.list({exactRecord({s.fluid.density, s.fluid.speedOfSound, s.fluid.viscosity})});
  f.list({exactRecord({s.geometry.tipRadius, s.op.flightSpeed, s.op.advanceRatio})});
  f.list({exactRecord({s.geometry.hubRadiusRatio, s.external.wakeBodyRadius})});
  f.list({exactRecord({s.section.alphaZeroLift, s.section.liftSlope, s.section.clMax, s.section.clMin})});
  f.list({exactRecord({s.section.cdMin, s.section.clAtCdMin, s.section.dCdDCl2})});
  f.list({exactRecord({s.section.reynoldsRef, s.section.reynoldsExp})});

  // The wake flag records whether the saved wake deformed, not the switch.
  const float d = std::fabs(s.op.wakeAdvanceRatio - s.op.advanceRatio * s.op.ductVelRatio);
  const bool deformed = !(d < kWakeDeformedTol);
  f.list({deformed ? "T" : "F", s.op.ductOn ? "T" : "F"});

  for (int i = 1; i <= s.geometry.stationCount; ++i)
    f.list(
        {exactRecord({s.geometry.stationRadius(i), s.geometry.chord(i), s.geometry.bladeAngleRef(i), s.external.nacelleAxialVel(i)})});
  f.list({exactRecord({s.op.ductVelRatio})});

  const int n = s.external.slipProfileCount;
  if (n >= 2) {
    SlipProfile p;
    p.n = n;
    for (int k = 1; k <= n; ++k) {
      p.radius(k) = s.external.slipRadius(k);
      p.axial(k) = s.external.slipAxialVel(k);
      p.tangential(k) = s.external.slipTanVel(k);
    }
    writeSlipProfile(f, p);
  }
  writeSectionBlock(f, s.section);
}

RestartRead readRestart(LineSource &file, RotorState &s) {
  RestartRead r;
  UpToSections f(file);
  const auto gridUsable = [&]() {
    return s.geometry.hubRadiusRatio >= 0.0f && s.geometry.hubRadiusRatio < 1.0f && s.external.wakeBodyRadius >= 0.0f;
  };
  const auto sectionUsable = [&]() { return s.section.liftSlope > 0.0f && s.section.reynoldsRef > 0.0f; };

  // Case name: SAVE writes it after one blank, so it starts in column 2. A
  // line without the leading blank (typed by hand) starts in column 1.
  std::string line;
  if (!f.nextLine(line)) return incompatible(r);
  const size_t first = !line.empty() && line[0] == ' ' ? 1 : 0;
  // Whole UTF-8 characters only: an old file's latin-1 name is kept with
  // replacement characters, so that every name shown and saved is UTF-8.
  s.report.caseName.assign(
      utf8Field(readField(std::string_view(line).substr(std::min(first, line.size())), 32), 32));

  // The station count sizes every blade array: a count the grid cannot hold
  // is refused before it is stored.
  int32_t stations = s.geometry.stationCount;
  int32_t blades = s.geometry.bladeCount;
  if (readList(f, {stations, blades}) != ReadStatus::Ok) return incompatible(r);
  if (stations < 4 || stations > IX) return incompatible(r);
  if (const std::string_view fault = bladeCountFault(blades); !fault.empty())
    return refused(r, std::string(fault));
  s.geometry.stationCount = stations;
  s.geometry.bladeCount = blades;

  if (readList(f, {s.fluid.density, s.fluid.speedOfSound, s.fluid.viscosity}) != ReadStatus::Ok)
    return incompatible(r);
  if (!(s.fluid.density > 0.0f && s.fluid.speedOfSound > 0.0f && s.fluid.viscosity > 0.0f))
    return refused(r, "Fluid density, speed of sound and viscosity must be positive");
  if (readList(f, {s.geometry.tipRadius, s.op.flightSpeed, s.op.advanceRatio}) != ReadStatus::Ok)
    return incompatible(r);
  if (!(s.geometry.tipRadius > 0.0f && s.op.flightSpeed > 0.0f && s.op.advanceRatio > 0.0f))
    return refused(r, "Tip radius, flight speed and advance ratio must be positive");
  if (readList(f, {s.geometry.hubRadiusRatio, s.external.wakeBodyRadius}) != ReadStatus::Ok) return incompatible(r);
  // The stations lie between the hub and the tip; the innermost stream tube
  // of the far wake lies outside the displacement body.
  if (!gridUsable()) return refused(r, kGridWhy);
  if (readList(f, {s.section.alphaZeroLift, s.section.liftSlope, s.section.clMax, s.section.clMin}) != ReadStatus::Ok ||
      readList(f, {s.section.cdMin, s.section.clAtCdMin, s.section.dCdDCl2}) != ReadStatus::Ok ||
      readList(f, {s.section.reynoldsRef, s.section.reynoldsExp}) != ReadStatus::Ok)
    return incompatible(r);
  // The stall angles divide by the lift slope; the drag scales with a real
  // power of Re over the reference Re.
  if (!sectionUsable()) return refused(r, kSectionWhy);
  if (readList(f, {s.op.freeWake, s.op.ductOn}) != ReadStatus::Ok) return incompatible(r);
  r.optionsRead = true;

  for (int i = 1; i <= stations; ++i) {
    if (readList(f, {s.geometry.stationRadius(i), s.geometry.chord(i), s.geometry.bladeAngle(i), s.external.nacelleAxialVel(i)}) !=
        ReadStatus::Ok)
      return incompatible(r);
    if (!(s.geometry.chord(i) >= 0.0f)) return refused(r, kChordWhy);
    s.geometry.bladeAngleRef(i) = s.geometry.bladeAngle(i);
  }

  // Optional: the duct velocity ratio (1.0 when the file ends here) and the
  // external slipstream profile.
  s.op.ductVelRatio = 1.0f;
  if (readList(f, {s.op.ductVelRatio}) == ReadStatus::Error) return incompatible(r);
  // The far-wake stream tubes scale with 1 / Ud, and every annulus of the
  // disk needs flow through it, nacelle velocity included.
  if (!(s.op.ductVelRatio > 0.0f)) return refused(r, "Vdisk/Vslipstream must be positive");
  for (int i = 1; i <= stations; ++i)
    if (!(s.op.ductVelRatio + s.external.nacelleAxialVel(i) > 0.0f))
      return refused(r, "Nacelle velocities reverse the flow");
  if (readSlipProfile(f, r.slip) == ReadStatus::Error) return incompatible(r);
  // The sections along the span: those of the block, or the one section of
  // the records above.
  if (f.opened()) {
    std::string why = readSectionBlock(f.opening(), file, s.section);
    if (!why.empty()) return refused(r, std::move(why));
  } else {
    s.section.span = SectionSpan{};
  }
  // Whatever the checks above did not name (a station radius or a nacelle
  // velocity past single precision in a derived value...) is refused here
  // by the same rules SAVE keeps.
  std::string why = restartRefusal(s);
  if (!why.empty()) return refused(r, std::move(why));
  return r;
}

}  // namespace dravik
