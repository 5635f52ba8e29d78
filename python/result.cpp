// Results of the Python module's rotor library.
#include "result.h"

#include <cmath>
#include <sstream>
#include <stdexcept>

#include "format/utf8.h"
#include "io/dump.h"
#include "model/oper/station_loads.h"
#include "text/console_sink.h"

namespace dravik::python {

// The words become a Python str: UTF-8 whatever bytes a name held.
void refuse(const std::string &words) { throw std::invalid_argument(validUtf8(words)); }

// The whole state of the snapshot, for the quantities the report recomputes.
struct Result::Replay {
  RotorState s;
};

namespace {

// The warning line of warnHighMach as the console shows it.
std::string highMachLine(float radius) {
  std::istringstream in;
  std::ostringstream out;
  Console con(in, out);
  WriterSink sink(con);
  warnHighMach(radius, sink);
  std::string line = out.str();
  while (!line.empty() && line.back() == '\n') line.pop_back();
  return line;
}

}  // namespace

Result::Result(const RotorState &s, std::vector<std::string> msgs)
    : converged(s.op.converged && solutionShowable(s)),
      showable(solutionShowable(s)),
      messages(std::move(msgs)) {
  // A solve that met its tolerance at a point with no figures to show (no
  // power, or a figure not finite) is no result: it counts as failed.
  if (s.op.converged && !showable)
    messages.push_back("Solution has no figures to show (zero power or not finite): not converged");
  // A result whose sections pass the section model's Mach range carries the
  // warning the console prints after its report.
  if (converged && showable)
    if (const auto r = highMachRadius(s)) messages.push_back(highMachLine(*r));
  auto p = std::make_shared<ReportParts>();
  static_cast<ReportSettings &>(*p) = s.report;
  static_cast<Fluid &>(*p) = s.fluid;
  static_cast<RotorGeometry &>(*p) = s.geometry;
  static_cast<OperatingPoint &>(*p) = s.op;
  static_cast<ExternalFlow &>(*p) = s.external;
  static_cast<BladeSolution &>(*p) = s.solution;
  static_cast<Coefficients &>(*p) = s.coef;
  parts_ = std::move(p);
  if (showable) summary = reportSummary(s);
}

const Result::Replay &Result::replay() const {
  if (!replay_) {
    auto r = std::make_shared<Replay>();
    RotorState &s = r->s;
    const ReportParts &p = *parts_;
    s.report = p;
    s.fluid = p;
    s.geometry = p;
    s.op = p;
    s.external = p;
    s.solution = p;
    s.coef = p;
    replay_ = std::move(r);
  }
  return *replay_;
}

std::vector<float> Result::column(StationColumn c) const {
  const ReportParts &p = *parts_;
  const int n = p.stationCount;
  std::vector<float> v(static_cast<size_t>(n));
  for (int i = 1; i <= n; ++i) {
    float x = 0.0f;
    switch (c) {
      case StationColumn::Radius:
        x = p.stationRadius(i);
        break;
      case StationColumn::Chord:
        x = p.chord(i);
        break;
      case StationColumn::AngleDeg:
        x = degrees(p.bladeAngle(i));  // as the report forms it
        break;
      case StationColumn::Cl:
        x = p.sectionCl(i);
        break;
      case StationColumn::Cd:
        x = p.sectionCd(i);
        break;
      case StationColumn::Reynolds:
        x = p.reynolds(i);
        break;
      case StationColumn::Mach:
        x = showable ? reportStation(replay().s, i).mach : NAN;
        break;
      case StationColumn::EffInduced:
        x = showable ? reportStation(replay().s, i).effInduced : NAN;
        break;
      case StationColumn::EffProfile:
        x = p.profileEfficiency(i);
        break;
      case StationColumn::NacelleVel:
        x = p.nacelleAxialVel(i);
        break;
      case StationColumn::Circulation:
        x = p.gam(i);
        break;
      default:
        x = showable ? dimensional(c, i) : NAN;
        break;
    }
    v[static_cast<size_t>(i - 1)] = x;
  }
  return v;
}

// The station quantities in SI units, from the snapshot's velocity
// triangles: velocities by V, span loads by rho V^2 R (thrust) and
// rho V^2 R^2 lambda (torque: power over Omega = V / (lambda R)).
float Result::dimensional(StationColumn c, int i) const {
  const RotorState &s = replay().s;
  const StationLoads q = stationLoads(s, i);
  const float v = s.op.flightSpeed, rho = s.fluid.density, r = s.geometry.tipRadius;
  switch (c) {
    case StationColumn::AlphaDeg:
      return degrees(q.alpha);
    case StationColumn::PhiDeg:
      return degrees(q.phi);
    case StationColumn::RelSpeed:
      return q.w * v;
    case StationColumn::InducedAxial:
      return q.inducedAxial * v;
    case StationColumn::InducedTangential:
      return q.inducedTan * v;
    case StationColumn::ThrustPerSpan:
      return q.thrustPerSpan * rho * (v * v) * r;
    case StationColumn::TorquePerSpan:
      return q.powerPerSpan * rho * (v * v) * (r * r) * s.op.advanceRatio;
    case StationColumn::CirculationDim:
      return s.solution.gam(i) * v * r;
    default:
      return NAN;
  }
}

std::vector<bool> Result::stalled() const {
  std::vector<bool> v;
  for (int i = 1; i <= parts_->stationCount; ++i) v.push_back(parts_->stalled(i));
  return v;
}

std::string Result::report(bool everyStation) const {
  if (!showable) refuse("No operating point calculated yet");
  const RotorState &s = replay().s;
  if (everyStation) {
    TextImage f;
    writeSolutionReport(s, f, 1, false);
    return f.text;
  }
  // The console's form; the Mach warning is among the messages.
  std::istringstream in;
  std::ostringstream out;
  Console con(in, out);
  writeSolutionReport(s, con, s.report.consoleStationStride, true);
  return out.str();
}

OperatingMap readMap(const std::string &path, std::optional<float> entryAdvanceRatio) {
  if (path.find('\0') != std::string::npos) refuse("File name with a NUL character not accepted");
  const auto d = readMapDump(path);
  if (!d) refuse("Dump file " + path + " could not be read");
  OperatingMap m;
  m.caseName = validUtf8(d->caseName);  // the file's 32 bytes may be any
  m.reynoldsPerJ = d->reynoldsPerJ;
  m.machPerJ = d->machPerJ;
  m.tipKnown = entryAdvanceRatio.has_value();
  if (entryAdvanceRatio) {
    if (!(std::isfinite(*entryAdvanceRatio) && *entryAdvanceRatio > 0.0f))
      refuse("entry_advance_ratio must be positive");
    const float j0 = advanceJ(*entryAdvanceRatio);
    m.reynoldsTip = d->reynoldsPerJ * j0;
    m.machTip = d->machPerJ * j0;
  }
  m.jCount = d->jCount;
  m.cpCount = d->cpCount;
  m.j = d->jValue;
  m.cp = d->cpValue;
  m.firstIndex = d->firstIndex;
  m.lastIndex = d->lastIndex;
  const auto nj = static_cast<size_t>(d->jCount), nc = static_cast<size_t>(d->cpCount);
  m.efficiency.resize(nj * nc);
  m.beta75Deg.resize(nj * nc);
  for (size_t k = 0; k < nc; ++k)
    for (size_t i = 0; i < nj; ++i) {
      m.efficiency[i * nc + k] = d->efficiency[k][i];
      m.beta75Deg[i * nc + k] = d->bladeAngle[k][i];
    }
  return m;
}

}  // namespace dravik::python
