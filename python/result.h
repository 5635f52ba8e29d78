// Results of the Python module's rotor library: operating points as
// snapshots of the report's figures and station columns, and operating maps.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "model/state.h"
#include "text/oper_report.h"

namespace dravik::python {

// A refusal: std::invalid_argument (ValueError in Python) with `words`.
[[noreturn]] void refuse(const std::string &words);

// The parts of the state a report reads, kept with a result.
struct ReportParts : ReportSettings,
                     Fluid,
                     RotorGeometry,
                     OperatingPoint,
                     ExternalFlow,
                     BladeSolution,
                     Coefficients {};

// One station quantity along the blade.
enum class StationColumn {
  Radius,             // r/R
  Chord,              // c/R
  AngleDeg,           // blade angle, degrees
  Cl,                 // section lift coefficient
  Cd,                 // section drag coefficient
  Reynolds,           // section Reynolds number
  Mach,               // section Mach number W V / a
  EffInduced,         // induced efficiency of the station's stream tube
  EffProfile,         // profile efficiency of the section
  NacelleVel,         // nacelle axial velocity / V
  Circulation,        // bound circulation Gamma / (V R)
  AlphaDeg,           // angle of attack, degrees
  PhiDeg,             // inflow angle of the resultant, degrees
  RelSpeed,           // resultant velocity at the section, m/s
  InducedAxial,       // axial induced velocity, m/s
  InducedTangential,  // tangential induced velocity, m/s
  ThrustPerSpan,      // dT/dr of all blades, N/m
  TorquePerSpan,      // dQ/dr of all blades, N m / m
  CirculationDim,     // bound circulation Gamma, m^2/s
};

// One operating point (or designed rotor) as the report shows it.
class Result {
 public:
  Result() = default;
  // Snapshot of the rotor's present solution with the messages of the call.
  Result(const RotorState &s, std::vector<std::string> messages);

  bool converged = false;
  bool showable = false;  // a report of it divides by nothing zero
  // The figures are a result: the solve converged and they are all finite.
  // A failed result has no figures (None in Python), only its messages and
  // the report of its last iterate under the NOT CONVERGED banner.
  bool holdsFigures() const { return converged && showable; }
  std::vector<std::string> messages;
  ReportSummary summary{};

  const ReportParts &parts() const { return *parts_; }
  int stationCount() const { return parts_->stationCount; }
  std::vector<float> column(StationColumn c) const;
  std::vector<bool> stalled() const;
  // The report text: as on the console (every consoleStationStride-th
  // station) or, with `everyStation`, as in a report file.
  std::string report(bool everyStation) const;

 private:
  float dimensional(StationColumn c, int i) const;
  // A run holding the snapshot, for the quantities the report recomputes.
  struct Replay;
  const Replay &replay() const;

  std::shared_ptr<const ReportParts> parts_ = std::make_shared<ReportParts>();
  mutable std::shared_ptr<Replay> replay_;
};

// The operating map: one row per J, one column per Cp.
struct OperatingMap {
  std::string caseName;
  int32_t jCount = 0, cpCount = 0;
  std::vector<float> j, cp;
  std::vector<int32_t> firstIndex, lastIndex;
  std::vector<float> efficiency, beta75Deg;  // jCount x cpCount, row-major
  bool tipKnown = true;                      // false: read without its entry J
  float reynoldsTip = 0.0f;                  // millions
  float machTip = 0.0f;
  float reynoldsPerJ = 0.0f, machPerJ = 0.0f;
  std::vector<std::string> messages;
};

// Reads a JMAP dump file; std::invalid_argument when it cannot be read.
// The file holds the tip Reynolds and Mach numbers divided by the entry J
// (pi lambda0): with the entry advance ratio they are given back, without
// it they are unknown (tipKnown false).
OperatingMap readMap(const std::string &path, std::optional<float> entryAdvanceRatio);

}  // namespace dravik::python
