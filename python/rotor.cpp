// The rotor library behind the Python module.
#include "rotor.h"

#include <cmath>
#include <ctime>
#include <filesystem>
#include <stdexcept>
#include <system_error>

#include "format/utf8.h"
#include "io/defaults_file.h"
#include "io/dump.h"
#include "io/restart.h"
#include "io/restart_check.h"
#include "model/aero/section.h"
#include "model/aero/span.h"
#include "model/design/design.h"
#include "model/fluid/atmosphere.h"
#include "model/geometry/blade_table.h"
#include "model/map/map_threads.h"
#include "model/map/opmap.h"
#include "model/oper/driver.h"
#include "model/oper/rebuild.h"
#include "model/oper/slipstream.h"
#include "model/startup.h"

namespace dravik::python {

namespace {

// The lines a call printed, without blank lines and surrounding blanks.
std::vector<std::string> linesOf(const std::string &text) {
  std::vector<std::string> lines;
  std::istringstream is(text);
  for (std::string l; std::getline(is, l);) {
    // Only spaces are trimmed, at both ends, so "  Rotor loaded  " becomes "Rotor loaded" and a
    // line of spaces alone is dropped.
    const size_t b = l.find_first_not_of(' ');
    if (b == std::string::npos) continue;
    const size_t e = l.find_last_not_of(' ');
    lines.push_back(l.substr(b, e - b + 1));
  }
  return lines;
}

std::string joined(const std::vector<std::string> &lines) {
  std::string s;
  // A newline goes between lines and none at the end, and an empty list gives an empty string.
  for (const auto &l : lines) s += (s.empty() ? "" : "\n") + l;
  return s;
}

// A fatal stop of the core inside a call: the program would end here; the
// module puts the rotor back (the caller does) and raises the stop's words.
[[noreturn]] void stopped(const std::vector<std::string> &lines) {
  // This throws std::runtime_error rather than the std::invalid_argument of refuse, so a core stop
  // is told apart from a refused input.
  throw std::runtime_error(lines.empty() ? std::string("the core stopped") : joined(lines));
}

void requireFinite(float v, const char *what) {
  // NaN and both infinities are refused, and `what` names the argument in the message.
  if (!std::isfinite(v)) refuse(std::string(what) + " must be a finite number");
}

// A path with a NUL byte would open only the part before it.
void requireUsablePath(const std::string &path) {
  if (path.find('\0') != std::string::npos) refuse("File name with a NUL character not accepted");
}

// The parts a solve changes, kept to put the rotor back after a failure.
struct SolveParts {
  // Only these four parts are copied. Fluid, design and external-flow settings are not kept by a
  // SolveParts.
  RotorGeometry geometry;
  OperatingPoint op;
  BladeSolution solution;
  Coefficients coefficients;
  explicit SolveParts(const RotorState &s)
      : geometry(s.geometry), op(s.op), solution(s.solution), coefficients(s.coef) {}
  void restore(RotorState &s) const {
    s.geometry = geometry;
    s.op = op;
    s.solution = solution;
    s.coef = coefficients;
  }
};

}  // namespace

// ---- The rotor ----

Rotor::Rotor(const std::optional<std::string> &startupFile)
    : ctx_(std::make_unique<Run>(in_, out_)) {
  // The start-up notes taken here are dropped. A refusal in startFrom throws out of the
  // constructor, so no Rotor is made.
  begin();
  startFrom(startupFile);
  takeMessages();
}

void Rotor::startFrom(const std::optional<std::string> &startupFile) {
  // The file is opened before the state is touched, so a missing start-up file refuses with the
  // state unchanged.
  InFile f;
  if (startupFile) {
    requireUsablePath(*startupFile);
    // A directory is refused, which the start-up reader would skip.
    if (!f.open(*startupFile)) refuse("Start-up file " + *startupFile + " cannot be opened");
  }
  RotorState &s = ctx_->s;
  // Sea-level air, the built-in values, then the start-up file's.
  s.fluid.altitudeKm = 0.0f;
  s.fluid.altitudeKnown = true;
  ATMO(s.fluid.altitudeKm, s.fluid, ctx_->sink);
  setBuiltInValues(s);
  s.op.ductVelRatio = 1.0f;
  if (startupFile) {
    // The read stops at the first bad value, and `item` counts it among the 19 the file holds.
    const DefaultsRead read = readDefaults(f, s);
    f.close();
    if (read.status != ReadStatus::Ok) {
      const std::string what = read.status == ReadStatus::End ? "ends before" : "has an unreadable";
      refuse("Start-up file dravik.def " + what + " value " + std::to_string(read.item) +
             " of 19 (" + read.name + ")");
    }
    // Values out of range are replaced rather than refused, and each replacement is listed, so it
    // comes back among the messages.
    const StartupCorrections c = correctStartupValues(s);
    if (c.stations)
      ctx_->con.list(
          {"dravik.def: number of stations", c.stationsRead, "below 4 refused, 30 used"});
    if (c.liftSlope)
      ctx_->con.list({"dravik.def: lift-curve slope", c.liftSlopeRead, "not positive, 6.28 used"});
    if (c.reynoldsRef)
      ctx_->con.list({"dravik.def: reference Reynolds number", c.reynoldsRefRead,
                      "not positive, 200000 used"});
  }
  // Runs whether or not a file was read, so the built-in values pass through the same final check.
  if (const StartupFault fault = finishStartup(s); fault != StartupFault::None)
    refuse(startupFaultMessage(fault));
}

std::vector<std::string> Rotor::reset(const std::optional<std::string> &startupFile) {
  std::lock_guard<std::mutex> lock(mutex_);
  begin();
  RotorState &s = ctx_->s;
  // A full copy of the state is taken, so any exception below, a refusal included, puts everything
  // back before it is rethrown.
  const auto before = std::make_unique<RotorState>(s);
  const int oldCount = s.geometry.stationCount;
  try {
    startFrom(startupFile);
    // A blade defined on another station count is carried onto the new
    // grid, as the console's reset does.
    if (s.geometry.tipRadius > 0.0f && s.geometry.stationCount != oldCount && oldCount >= 1) {
      const RegridResult r =
          regridBlade(s.op, s.external, oldCount, s.geometry, s.solution, ctx_->work, ctx_->sink);
      if (r.spline != SplineStatus::Ok) refuse(std::string(splineFailure(r.spline)));
      if (r.grid != GridStatus::Ok) refuse(std::string(gridFailure(r.grid)));
    }
  } catch (...) {
    s = *before;
    throw;
  }
  return takeMessages();
}

Rotor::Rotor(const Rotor &other) : ctx_(std::make_unique<Run>(in_, out_)) {
  // The other rotor's mutex is locked for the copy; const_cast is needed because `other` is const.
  // The new rotor gets its own Run over its own empty streams and shares nothing with the source.
  std::lock_guard<std::mutex> lock(const_cast<std::mutex &>(other.mutex_));
  ctx_->s = other.ctx_->s;
  ctx_->kept = other.ctx_->kept;
}

void Rotor::begin() {
  // str("") empties the buffer, and clear() resets any error flags so later writes are not
  // ignored.
  out_.str("");
  out_.clear();
}

std::vector<std::string> Rotor::takeMessages() {
  // tellp is 0 when nothing was written and -1 when the stream has failed, and both return no
  // lines. Otherwise the buffer is split into lines and emptied.
  if (out_.tellp() <= 0) return {};  // nothing printed: most solves
  auto lines = linesOf(out_.str());
  begin();
  return lines;
}

void Rotor::requireRotor() {
  begin();
  // Same test as rotorPresent. The buffer is cleared first so the messages of a call start here.
  if (!(ctx_->s.geometry.tipRadius > 0.0f && ctx_->s.geometry.stationCount >= 1))
    refuse("Must define rotor geometry first");
}

// The console's checks before an operating point is solved.
void Rotor::requireReadyToSolve() {
  requireRotor();
  const RotorState &s = ctx_->s;
  // The negated comparisons refuse NaN as well as zero and negative values.
  if (!(s.op.flightSpeed > 0.0f)) refuse("Flight speed must be positive.  Set it with VELO");
  if (!(s.fluid.density > 0.0f)) refuse("Fluid density must be positive");
  if (!(s.fluid.speedOfSound > 0.0f)) refuse("Speed of sound must be positive");
}

std::vector<std::string> Rotor::setStations(int32_t blades, float tipRadius, float hubRadius,
                                            const std::vector<float> &r,
                                            const std::vector<float> &c,
                                            const std::vector<float> &betaDeg, float speed) {
  // The lengths are compared first, so the finite checks below never index past a shorter array.
  if (r.size() != c.size() || r.size() != betaDeg.size())
    refuse("r_over_R, c_over_R and beta_deg must have the same length (" +
           std::to_string(r.size()) + ", " + std::to_string(c.size()) + ", " +
           std::to_string(betaDeg.size()) + ")");
  // Finiteness is checked before the range checks, so a NaN tip radius gets the finite-number
  // message rather than a range message.
  requireFinite(tipRadius, "tip_radius");
  requireFinite(hubRadius, "hub_radius");
  requireFinite(speed, "speed");
  for (float x : r) requireFinite(x, "r_over_R");
  for (float x : c) requireFinite(x, "c_over_R");
  for (float x : betaDeg) requireFinite(x, "beta_deg");
  if (const std::string_view fault = bladeCountFault(blades); !fault.empty())
    refuse(std::string(fault));
  // ARBI asks again silently for these; here they are named.
  if (!(tipRadius > 0.0f)) refuse("Tip radius must be positive");
  if (!tipRadiusInRange(tipRadius)) refuse("Tip radius out of range");
  if (!(hubRadius >= 0.0f && hubRadius < tipRadius))
    refuse("Hub radius must lie between 0 and the tip radius");
  if (!(speed > 0.0f)) refuse("Flight speed must be positive");
  // Between 3 and 40 rows are accepted.
  if (r.size() < 3) refuse("number of stations must be .GE. 3");
  if (r.size() > 40) refuse("number of stations must be .LE. 40");

  BladeTable table;
  table.n = static_cast<int>(r.size());
  for (int i = 1; i <= table.n; ++i) {
    const size_t k = static_cast<size_t>(i - 1);
    table.radius(i) = r[k];
    table.chord(i) = c[k];
    table.angle(i) = betaDeg[k];
  }
  // ARBI's checks of each row, in its words.
  const float hubRatio = hubRadius / tipRadius;
  for (int i = 1; i <= table.n; ++i) {
    if (table.radius(i) < hubRatio || table.radius(i) > 1.0f) {
      std::ostringstream w;
      w << "Radii must be between " << hubRatio << " and 1.0 (station " << i << ")";
      refuse(w.str());
    }
    if (i > 1 && table.radius(i) <= table.radius(i - 1))
      refuse("Radii must monotonically increase (station " + std::to_string(i) + ")");
    if (table.chord(i) < 0.0f)
      refuse("Chord must not be negative (station " + std::to_string(i) + ")");
    // The angle is already finite. This refuses only an angle whose conversion to radians
    // overflows.
    if (!std::isfinite(radians(table.angle(i))))
      refuse("Blade angle out of range (station " + std::to_string(i) + ")");
  }

  // Every check above runs before the lock and before any state changes, so a refused table leaves
  // the rotor untouched.
  std::lock_guard<std::mutex> lock(mutex_);
  begin();
  RotorState &s = ctx_->s;
  // The copy is taken before any field is set, so grid or spline failures below can put the whole
  // state back.
  const auto before = std::make_unique<RotorState>(s);
  s.op.converged = false;
  s.geometry.bladeCount = blades;
  s.geometry.bladeCountReal = static_cast<float>(blades);
  s.op.flightSpeed = speed;
  s.geometry.tipRadius = tipRadius;
  s.geometry.hubRadiusRatio = hubRatio;
  s.external.wakeBodyRadius = s.geometry.hubRadiusRatio;  // displacement body starts as the hub
  // The station grid is built from the new tip and hub before the table is interpolated onto it.
  const GridStatus grid = SETGRID(s.geometry, ctx_->sink);
  if (grid != GridStatus::Ok) {
    s = *before;
    refuse(std::string(gridFailure(grid)));
  }
  FARWAKE(s.geometry, s.op, s.external, s.solution, ctx_->work);
  StationArray chord, angle;
  // fit.ok() can be false with status Ok. In that case the splines fitted but gave chord or angle
  // values out of range at the stations, hence the second message.
  const BladeTableFit fit = interpolateBladeTable(s.geometry, table, chord, angle, ctx_->sink);
  if (!fit.ok()) {
    s = *before;
    refuse(fit.status != SplineStatus::Ok
               ? std::string(splineFailure(fit.status))
               : "Chord or blade angle out of range at the blade stations: correct the table");
  }
  applyBladeTable(s, chord, angle);
  // Keeps the hub radius in metres as given, apart from the ratio stored in the geometry.
  ctx_->kept.arbiHubRadius = hubRadius;
  ctx_->con.write("(/' New rotor geometry created.'/)");
  return takeMessages();
}

// The path is checked before the lock and before the file is opened.
Result Rotor::load(const std::string &path) {
  requireUsablePath(path);
  std::lock_guard<std::mutex> lock(mutex_);
  begin();
  RotorState &s = ctx_->s;
  InFile f;
  if (!f.open(path)) refuse("File  " + path + " not found");
  const auto before = std::make_unique<RotorState>(s);
  const RestartRead read = readRestart(f, s);
  f.close();
  // The option lines are listed before the status check. On a refusal, begin() below drops them so
  // only the refusal words are raised.
  if (read.optionsRead) {
    ctx_->con.list({s.op.freeWake ? "Self-deforming wake option set" : "Rigid wake option set"});
    ctx_->con.list({s.op.ductOn ? "Duct option set" : "Free-tip option set"});
  }
  if (read.status != RestartStatus::Ok) {
    s = *before;
    begin();
    refuse((read.status == RestartStatus::Refused ? read.why + "\n" : std::string()) + "File  " +
           path + " has incompatible format");
  }
  const SlipProfile &w = read.slip;
  // A profile needs at least two points. Radii that do not increase are only noted, and the rotor
  // still loads without the profile.
  if (w.n >= 2) {
    if (!radiiIncrease(w)) {
      ctx_->con.list({"Slipstream profile radii do not increase; profile not loaded"});
    } else if (const SplineStatus st = storeSlipstream(s.external, w); st != SplineStatus::Ok) {
      s = *before;
      begin();
      refuse(std::string(splineFailure(st)));
    } else {
      ctx_->con.list({"Slipstream profiles read in"});
    }
  }
  s.fluid.altitudeKnown = false;  // fluid properties given directly
  // The rotor is rebuilt from what was read before its operating point is solved.
  if (const GridStatus grid = rebuildRotor(*ctx_); grid != GridStatus::Ok) {
    s = *before;
    begin();
    refuse(std::string(gridFailure(grid)));
  }
  try {
    // Solved at the stored advance ratio with the blade angles held. A core stop puts the whole
    // state back and raises the printed lines as a runtime_error.
    OPDRIVE(*ctx_, Prescribed::AdvanceRatio, Held::BladeAngle);
  } catch (const ProgramStop &) {
    s = *before;
    stopped(takeMessages());
  }
  // A point that does not converge is not refused. The rotor stays loaded and the result reports
  // the failure.
  if (!s.op.converged)
    ctx_->con.list({"Rotor loaded, but no solution found for its operating point"});
  // Runs whether or not the solve converged.
  presetDesignInputs(s);
  return Result(s, takeMessages());
}

std::vector<std::string> Rotor::save(const std::string &path) {
  requireUsablePath(path);
  std::lock_guard<std::mutex> lock(mutex_);
  begin();
  const RotorState &s = ctx_->s;
  // The checks run in this order, and all of them come before the file is created, so a refusal
  // here writes nothing.
  if (!s.op.converged) refuse("*** Converged operating solution does not exist ***");
  if (!solutionCurrent(s)) refuse("*** Operating solution does not match the current inputs ***");
  if (const std::string why = restartRefusal(s); !why.empty())
    refuse(why + "\nFile  " + path + " not written\nRotor not saved");
  // Refuses a rotor whose restart file would load without a solution of its operating point.
  if (!reloadSolves(s))
    refuse("The rotor would load without a solution of its operating point\nFile  " + path +
           " not written\nRotor not saved");
  OutFile f;
  if (!f.open(path)) refuse("File  " + path + " could not be created\nRotor not saved");
  writeRestart(f, s);
  // A failed close means the file on disk is partial, and the message says so.
  if (!f.close())
    refuse("File  " + path + " could not be written completely\nRestart file is incomplete");
  if (s.external.slipProfileCount >= 2)
    ctx_->con.list({"External slipstream included in save file"});
  return takeMessages();
}

void Rotor::setAltitude(float km) {
  std::lock_guard<std::mutex> lock(mutex_);
  requireFinite(km, "altitude_km");
  RotorState &s = ctx_->s;
  s.fluid.altitudeKm = km;
  s.fluid.altitudeKnown = true;
  NullSink quiet;  // the notes at the ends of the table
  // A NullSink drops the atmosphere notes. Any change of fluid marks the present solution as no
  // longer converged.
  ATMO(s.fluid.altitudeKm, s.fluid, quiet);
  s.op.converged = false;
}

void Rotor::setFluid(std::optional<float> density, std::optional<float> viscosity,
                     std::optional<float> speedOfSound) {
  std::lock_guard<std::mutex> lock(mutex_);
  // Every argument is checked before any is set, so one bad value changes nothing.
  if (density && !(*density > 0.0f && std::isfinite(*density)))
    refuse("Fluid density must be positive");
  if (viscosity && !(*viscosity > 0.0f && std::isfinite(*viscosity)))
    refuse("Fluid viscosity must be positive");
  if (speedOfSound && !(*speedOfSound > 0.0f && std::isfinite(*speedOfSound)))
    refuse("Speed of sound must be positive");
  // The speed of sound is range-checked against the present flight speed.
  if (speedOfSound && !speedOfSoundInRange(*speedOfSound, ctx_->s.op.flightSpeed))
    refuse("Speed of sound out of range");
  RotorState &s = ctx_->s;
  if (density) s.fluid.density = *density;
  if (viscosity) s.fluid.viscosity = *viscosity;
  if (speedOfSound) s.fluid.speedOfSound = *speedOfSound;
  // The altitude link and the converged flag are dropped only when something was given. A call
  // with no arguments changes nothing.
  if (density || viscosity || speedOfSound) {
    s.fluid.altitudeKnown = false;  // fluid properties given directly
    s.op.converged = false;
  }
}

namespace {

// A two-way option given by name: `yes` sets the flag, `no` clears it, no
// name leaves it; any other name is refused, listing the choices.
void twoWayOption(const char *what, const std::optional<std::string> &name, const char *yes,
                  const char *no, const char *choices, bool &flag) {
  // A missing name leaves `flag` untouched. A name other than the two is refused with the choices
  // listed.
  if (!name) return;
  if (*name == yes)
    flag = true;
  else if (*name == no)
    flag = false;
  else
    refuse(std::string("unknown ") + what + " '" + *name + "' (" + choices + ")");
}

}  // namespace

void Rotor::applyOptions(const std::optional<std::string> &formulation,
                         const std::optional<std::string> &wake) {
  // Both are checked before either is set, so a refused name changes nothing.
  bool gm = ctx_->s.op.gradedMomentum, fw = ctx_->s.op.freeWake;
  // Both names are resolved into local copies first, so a refusal of the wake name leaves the
  // formulation unchanged too.
  twoWayOption("formulation", formulation, "graded_momentum", "potential",
               "potential, graded_momentum", gm);
  twoWayOption("wake", wake, "free", "rigid", "free, rigid", fw);
  ctx_->s.op.gradedMomentum = gm;
  ctx_->s.op.freeWake = fw;
}

void Rotor::setOptions(const std::optional<std::string> &formulation,
                       const std::optional<std::string> &wake) {
  std::lock_guard<std::mutex> lock(mutex_);
  applyOptions(formulation, wake);
}

void Rotor::setDuct(std::optional<float> velocityRatio) {
  std::lock_guard<std::mutex> lock(mutex_);
  RotorState &s = ctx_->s;
  if (velocityRatio && !(*velocityRatio > 0.0f && std::isfinite(*velocityRatio)))
    refuse("Vdisk/Vslipstream must be positive");
  if (velocityRatio && !ductRatioInRange(*velocityRatio))
    refuse("Vdisk/Vslipstream must lie between 0.1 and 10");
  // Passing no ratio turns the duct off and sets the ratio back to 1.
  s.op.ductOn = velocityRatio.has_value();
  s.op.ductVelRatio = velocityRatio ? *velocityRatio : 1.0f;
}

void Rotor::setCaseName(const std::string &name) {
  // The name is one line of a restart file: a line break in it would end
  // that line early, and the file would not load.
  if (name.find_first_of("\n\r") != std::string::npos)
    refuse("Case name must be one line: no line break");
  std::lock_guard<std::mutex> lock(mutex_);
  // The name is cut to 32 bytes, never inside a UTF-8 character.
  ctx_->s.report.caseName.assign(utf8Field(name, 32));  // whole characters only
}

Result Rotor::solve(const SolveRequest &req) {
  std::lock_guard<std::mutex> lock(mutex_);
  // The lock is taken here and not in solveLocked, so solveMany can call solveLocked repeatedly
  // under one lock; std::mutex is not recursive.
  return solveLocked(req);
}

// OPER's ADVA, RPM, THRU, TORQ and POWE without their prompts.
Result Rotor::solveLocked(const SolveRequest &req) {
  RotorState &s = ctx_->s;
  // Counts the given inputs. Thrust with rpm gives loads 1, given 2 and is accepted. Advance ratio
  // with rpm gives loads 0, given 2 and is refused, as is a call that gives nothing.
  const int loads = int(req.thrust.has_value()) + req.torque.has_value() + req.power.has_value();
  const int given = loads + int(req.advanceRatio.has_value()) + req.rpm.has_value();
  if (loads > 1 || (loads == 0 && given != 1))
    refuse(
        "give exactly one of advance_ratio, rpm, thrust, torque, power (rpm may go with a load)");
  if (req.advanceRatio && loads) refuse("advance_ratio does not go with a load: use rpm");
  if (req.fix != "rpm" && req.fix != "pitch") refuse("unknown fix '" + req.fix + "' (rpm, pitch)");
  if (req.fix == "pitch" && req.rpm && loads) refuse("fix='pitch' holds the blade angles: no rpm");
  if (req.speed && !(*req.speed > 0.0f && std::isfinite(*req.speed)))
    refuse("Flight speed must be positive");

  // Refusals first, so that a refused call changes nothing.
  const bool gm = s.op.gradedMomentum, fw = s.op.freeWake;
  // The options are applied before the readiness checks and put back if those checks refuse.
  applyOptions(req.formulation, req.wake);
  try {
    requireReadyToSolve();
  } catch (...) {
    s.op.gradedMomentum = gm;
    s.op.freeWake = fw;
    throw;
  }
  // The speed is not stored until every refusal has passed.
  const float v = req.speed ? *req.speed : s.op.flightSpeed;
  auto restoreOptions = [&] {
    s.op.gradedMomentum = gm;
    s.op.freeWake = fw;
  };
  const auto advanceOf = [&](float rpm) {
    return advanceRatioOfRpmPiR(v, s.geometry.tipRadius, rpm);
  };
  // With a load and no rpm, the present advance ratio is kept as the starting point.
  float lam = s.op.advanceRatio;
  if (req.advanceRatio) {
    lam = *req.advanceRatio;
    if (!(lam > 0.0f && std::isfinite(lam))) {
      restoreOptions();
      refuse("Advance ratio must be positive");
    }
  } else if (req.rpm) {
    if (!(*req.rpm > 0.0f && std::isfinite(*req.rpm))) {
      restoreOptions();
      refuse("rpm must be positive");
    }
    // An rpm so small that the advance ratio is not finite is refused.
    lam = advanceOf(*req.rpm);
    if (!std::isfinite(lam)) {
      restoreOptions();
      refuse("rpm too small: advance ratio out of range");
    }
  }
  Prescribed kind = Prescribed::AdvanceRatio;
  Held hold = Held::BladeAngle;
  float coef = 0.0f;
  if (loads) {
    const float rho = s.fluid.density, r = s.geometry.tipRadius;
    float value = 0.0f, scale = 0.0f;
    if (req.thrust) {
      kind = Prescribed::Thrust;
      value = *req.thrust;
      // Thrust is scaled by rho V^2 R^2, torque by rho V^2 R^3 and power by rho V^3 R^2. For
      // example, 100 N at V 10 m/s, rho 1.2 and R 1 m gives 100 / 120 = 0.833.
      scale = (v * v) * rho * (r * r);
    } else if (req.torque) {
      kind = Prescribed::Torque;
      value = *req.torque;
      scale = (v * v) * rho * (r * r * r);
    } else {
      kind = Prescribed::Power;
      value = *req.power;
      scale = (v * v * v) * rho * (r * r);
    }
    if (!std::isfinite(value)) {
      restoreOptions();
      refuse(std::string(kind == Prescribed::Thrust   ? "thrust"
                         : kind == Prescribed::Torque ? "torque"
                                                      : "power") +
             " must be a finite number");
    }
    coef = value / scale;
    // "pitch" holds the blade angles and solves for rpm; "rpm" holds the rpm and solves for the
    // blade angles.
    hold = req.fix == "pitch" ? Held::BladeAngle : Held::Rpm;
  }

  // The snapshot is taken after the requested options were applied, so restoring it keeps those
  // options.
  const SolveParts before(s);
  begin();
  s.op.flightSpeed = v;
  s.op.advanceRatio = lam;
  if (loads) s.op.prescribedValue = coef;
  s.op.converged = false;
  try {
    OPDRIVE(*ctx_, kind, hold);
  } catch (const ProgramStop &) {
    before.restore(s);
    stopped(takeMessages());
  }
  Result res(s, takeMessages());
  // A failed result is still returned with its messages, so the caller sees why it failed.
  if (!res.converged) before.restore(s);  // a failed solve leaves the rotor as it was
  return res;
}

std::vector<Result> Rotor::solveMany(SolveRequest req, const std::string &swept,
                                     const std::vector<float> &values) {
  std::lock_guard<std::mutex> lock(mutex_);
  std::optional<float> SolveRequest::*field = nullptr;
  if (swept == "advance_ratio") field = &SolveRequest::advanceRatio;
  if (swept == "rpm") field = &SolveRequest::rpm;
  if (swept == "thrust") field = &SolveRequest::thrust;
  if (swept == "torque") field = &SolveRequest::torque;
  if (swept == "power") field = &SolveRequest::power;
  if (field == nullptr) refuse("unknown swept quantity '" + swept + "'");
  // A value refused after others were solved refuses the whole sweep, and
  // the rotor is put back as it was before the first point.
  const auto before = std::make_unique<RotorState>(ctx_->s);
  std::vector<Result> out;
  out.reserve(values.size());
  try {
    for (float x : values) {
      req.*field = x;
      out.push_back(solveLocked(req));
    }
  } catch (...) {
    ctx_->s = *before;
    throw;
  }
  return out;
}

Result Rotor::design(const DesignRequest &req) {
  std::lock_guard<std::mutex> lock(mutex_);
  RotorState &s = ctx_->s;
  // Each pair must have exactly one member set, which comparing has_value enforces. `adv` then
  // holds either an advance ratio or an rpm.
  if ((req.advanceRatio.has_value()) == (req.rpm.has_value()))
    refuse("give exactly one of advance_ratio and rpm");
  if ((req.thrust.has_value()) == (req.power.has_value()))
    refuse("give exactly one of thrust and power");
  const float adv = req.advanceRatio ? *req.advanceRatio : *req.rpm;
  const float total = req.thrust ? *req.thrust : *req.power;
  // When no body radius is given, it defaults to the hub radius.
  const float body = req.bodyRadius ? *req.bodyRadius : req.hubRadius;
  for (auto [v, what] : {std::pair{req.tipRadius, "tip_radius"},
                         {req.hubRadius, "hub_radius"},
                         {body, "body_radius"},
                         {req.speed, "speed"},
                         {adv, "advance ratio or rpm"},
                         {req.tipCl, "tip_cl"},
                         {req.hubCl, "hub_cl"},
                         {total, "thrust or power"}})
    requireFinite(v, what);

  // DESI's checks, in its order and words.
  // The lift range of the section at the hub and at the tip.
  const SectionParams hubSec = sectionParamsAt(s.section, req.hubRadius / req.tipRadius);
  const SectionParams tipSec = sectionParamsAt(s.section, 1.0f);
  // The hub is tested first. If both ends are out of range, the message shows the hub's limits.
  const bool hubOut = req.hubCl > hubSec.clMax || hubSec.clMin > req.hubCl;
  if (hubOut || req.tipCl > tipSec.clMax || tipSec.clMin > req.tipCl) {
    const SectionParams &shown = hubOut ? hubSec : tipSec;
    std::ostringstream w;
    w << "Design CL is past stall limit(s): CLmin = " << shown.clMin << " CLmax = " << shown.clMax;
    refuse(w.str());
  }
  if (const std::string_view fault = bladeCountFault(req.blades); !fault.empty())
    refuse(std::string(fault));
  if (!(req.tipRadius > 0.0f)) refuse("Tip radius must be positive");
  if (!tipRadiusInRange(req.tipRadius)) refuse("Tip radius out of range");
  if (!(req.hubRadius >= 0.0f && req.hubRadius < req.tipRadius))
    refuse("Hub radius must lie between 0 and the tip radius");
  if (!(body >= 0.0f && body < req.tipRadius))
    refuse("Wake displacement body radius must lie between 0 and the tip radius");
  if (!(req.speed > 0.0f)) refuse("Design airspeed must be positive");
  if (!(adv > 0.0f)) refuse("Design advance ratio or rpm must be positive");
  // A positive product needs both values non-zero and of one sign; 0.5 and -0.3 give a negative
  // product and are refused.
  if (!(req.hubCl * req.tipCl > 0.0f))
    refuse("Design hub and tip CL must be non-zero and of one sign");

  const AdvanceOrRpm rotation =
      req.advanceRatio ? AdvanceOrRpm::advanceRatio(adv) : AdvanceOrRpm::rpm(adv);
  const float lam = rotation.advanceRatioAt(req.speed, req.tipRadius);
  // The ultimate momentum limits of a windmill.
  {
    const float rho = s.fluid.density, v = req.speed, r = req.tipRadius;
    // For rho 1.225, V 10 m/s and R 1 m, the thrust limit is about -192 N and the power limit
    // about -1140 W. A more negative request is refused unless allow_beyond_betz is set.
    const float tLim = -0.5f * rho * kPi * (v * v) * (r * r);
    const float pLim = -(16.0f / 27.0f) * 0.5f * rho * kPi * (v * v * v) * (r * r);
    if (((req.thrust && tLim > total) || (req.power && pLim > total)) && !req.allowBeyondBetz) {
      std::ostringstream w;
      w << "*** Disk loading above ultimate Betz limits ***\nLimiting windmill thrust = " << tLim
        << " (N)\nLimiting windmill power  = " << pLim
        << " (W)\n(allow_beyond_betz=True designs it anyway)";
      refuse(w.str());
    }
  }

  // The copy is taken before the options are applied, so restoring it also restores them.
  const auto before = std::make_unique<RotorState>(s);
  const bool gm = s.op.gradedMomentum, fw = s.op.freeWake;
  applyOptions(req.formulation, req.wake);
  begin();
  s.geometry.bladeCount = req.blades;
  s.design.desTipRadius = req.tipRadius;
  s.design.desHubRadius = req.hubRadius;
  s.design.desWakeBodyRadius = body;
  s.design.desSpeed = req.speed;
  s.design.desAdvanceOrRpm = rotation;
  s.design.desTipCl = req.tipCl;
  s.design.desHubCl = req.hubCl;
  s.design.thrustPrescribed = req.thrust.has_value();
  s.design.powerPrescribed = req.power.has_value();
  if (req.thrust) s.design.desThrust = total;
  if (req.power) s.design.desPower = total;

  s.op.converged = false;
  s.geometry.bladeCountReal = static_cast<float>(s.geometry.bladeCount);
  s.geometry.tipRadius = s.design.desTipRadius;
  s.op.flightSpeed = s.design.desSpeed;
  s.op.advanceRatio = lam;
  try {
    // A grid failure is printed and turned into a ProgramStop so it takes the same restore path as
    // a stop of the core.
    if (const GridStatus grid = setDesignPoint(*ctx_); grid != GridStatus::Ok) {
      ctx_->con.plainLine(gridFailure(grid));
      throw ProgramStop{1};
    }
    DESINIT(ctx_->s, ctx_->sink);
    DESDRIVE(*ctx_, DesignMode::ChordFromCl);
  } catch (const ProgramStop &) {
    s = *before;
    stopped(takeMessages());
  }
  Result res(s, takeMessages());
  // A failed design puts the state back and appends "Rotor not changed" to the messages.
  if (!res.converged) {
    s = *before;
    s.op.gradedMomentum = gm;
    s.op.freeWake = fw;
    res.messages.push_back("Rotor not changed");
  }
  return res;
}

Result Rotor::optimizeTwist(const std::optional<std::string> &hold,
                            std::optional<float> underrelax) {
  std::lock_guard<std::mutex> lock(mutex_);
  RotorState &s = ctx_->s;
  requireRotor();
  // Needs a solution with figures and non-zero thrust.
  if (!solutionShowable(s)) refuse("No operating point calculated yet");
  if (s.coef.thrustInv == 0.0f)
    refuse("Current solution has no thrust: blade twist cannot be optimized");
  if (hold && *hold != "thrust" && *hold != "power")
    refuse("unknown hold '" + *hold + "' (thrust, power)");
  if (underrelax) requireFinite(*underrelax, "underrelax");
  // Without `hold`, whichever of thrust and power the design prescribed is held. After a thrust
  // design, thrust is held.
  const bool thrustHeld = hold ? *hold == "thrust" : s.design.thrustPrescribed;
  const bool powerHeld = hold ? *hold == "power" : s.design.powerPrescribed;
  if (!thrustHeld && !powerHeld)
    refuse("Prescribe a thrust (THRU) or a power (POWE): hold='thrust' or hold='power'");

  const auto before = std::make_unique<RotorState>(s);
  begin();
  s.design.thrustPrescribed = thrustHeld;
  s.design.powerPrescribed = powerHeld;
  // The present coefficients become the targets the re-twist holds.
  s.design.desThrustCoef = s.coef.thrustCoef;
  s.design.desPowerCoef = s.coef.powerCoef;
  if (s.design.thrustPrescribed) ctx_->con.list({"Thrust will be held fixed"});
  if (s.design.powerPrescribed) ctx_->con.list({"Power  will be held fixed"});
  try {
    retwistDesign(*ctx_);
    // The underrelaxed pass runs only after the re-twist converged.
    if (s.op.converged && underrelax) reSolveUnderrelaxed(*underrelax);
  } catch (const ProgramStop &) {
    s = *before;
    stopped(takeMessages());
  }

  Result res(s, takeMessages());
  if (!res.converged) {
    s = *before;
    res.messages.push_back("Blade twist distribution restored");
  }
  return res;
}

// OPTI's underrelaxation: the blade angles moved by `omega` times the
// re-twist, then the operating point solved at fixed pitch for the held
// thrust or power.
void Rotor::reSolveUnderrelaxed(float omega) { underrelaxTwist(*ctx_, omega); }

OperatingMap Rotor::map(const std::array<float, 3> &j, const std::array<float, 3> &cp,
                        const std::optional<std::string> &dump, int threads) {
  std::lock_guard<std::mutex> lock(mutex_);
  RotorState &s = ctx_->s;
  // Threads are limited to between 1 and MAPJX.
  if (threads < 1) refuse("threads must be at least 1");
  if (threads > MAPJX) refuse("threads must be at most " + std::to_string(MAPJX));
  for (float x : j) requireFinite(x, "J");
  for (float x : cp) requireFinite(x, "Cp");
  if (dump) {
    // Refused before the map is computed rather than after.
    requireUsablePath(*dump);
    std::error_code ec;
    // The error_code keeps is_directory from throwing. An empty name or a directory is refused
    // before the long map computation starts.
    if (dump->empty() || std::filesystem::is_directory(*dump, ec))
      refuse("Dump file " + *dump + " could not be written: not a file name");
  }
  requireRotor();
  if (const std::string_view fault = mapConditionFault(s); !fault.empty())
    refuse(std::string(fault));
  // The counts are capped at the array sizes, and `cut` records when the cap was applied. Those
  // caps are listed below as overflow notes.
  const GridCount nj = mapGridCount(j[0], j[1], j[2], MAPJX);
  const GridCount nc = mapGridCount(cp[0], cp[1], cp[2], MAPCX);
  // A zero step is reported as such rather than as an empty range.
  if (mapRangeFault(j[0], j[1], j[2]) == RangeFault::ZeroStep) refuse("the J increment is zero");
  if (mapRangeFault(cp[0], cp[1], cp[2]) == RangeFault::ZeroStep)
    refuse("the Cp increment is zero");
  if (nj.count < 1) refuse("the J range holds no value");
  if (nc.count < 1) refuse("the Cp range holds no value");

  const auto before = std::make_unique<RotorState>(s);
  begin();
  if (nj.cut) ctx_->con.list({"Array overflow.", "Number of J`s set to", nj.count});
  if (nc.cut) ctx_->con.list({"Array overflow.", "Number of Cp`s set to", nc.count});
  MapRequest q;
  q.jCount = nj.count;
  q.cpCount = nc.count;
  q.jFirst = j[0];
  q.jStep = j[2];
  q.cpFirst = cp[0];
  q.cpStep = cp[2];
  MapField &f = ctx_->map;
  MapStatus st = MapStatus::Done;
  try {
    // The map is computed into ctx_->map, which the copy below reads.
    st = sweepMap(*ctx_, q, f, threads);
  } catch (const ProgramStop &) {
    s = *before;
    stopped(takeMessages());
  }
  // An unfinished map raises the printed lines as the refusal words.
  if (st != MapStatus::Done) {
    s = *before;
    refuse(joined(takeMessages()));
  }
  if (dump && writeMapDump(*dump, s.report.caseName, f, kPi) != DumpWrite::Written) {
    s = *before;
    begin();
    refuse("Dump file " + *dump + " could not be written.  The map is not saved");
  }
  OperatingMap m;
  m.caseName = validUtf8(s.report.caseName.view());
  m.jCount = f.jCount;
  m.cpCount = f.cpCount;
  // Rows go by J and columns by Cp, so entry (i, k) sits at (i-1)*cpCount + (k-1).
  for (int i = 1; i <= f.jCount; ++i) {
    m.j.push_back(f.jValue(i));
    m.firstIndex.push_back(f.firstIndex(i));
    m.lastIndex.push_back(f.lastIndex(i));
    for (int k = 1; k <= f.cpCount; ++k) {
      m.efficiency.push_back(f.efficiency(i, k));
      m.beta75Deg.push_back(f.bladeAngle(i, k));
    }
  }
  for (int k = 1; k <= f.cpCount; ++k) m.cp.push_back(f.cpValue(k));
  m.reynoldsTip = f.reynoldsTip;
  m.machTip = f.machTip;
  // The tip figures are divided by the entry J, so readMap can multiply them back for a given
  // entry advance ratio.
  const float j0 = advanceJ(f.entryAdvance);
  m.reynoldsPerJ = f.reynoldsTip / j0;
  m.machPerJ = f.machTip / j0;
  m.messages = takeMessages();
  // The state is put back on success too, so the map's solves never replace the rotor's own
  // solution.
  s = *before;  // the map leaves the rotor and its solution as they were
  return m;
}

Result Rotor::current() {
  std::lock_guard<std::mutex> lock(mutex_);
  requireRotor();
  if (!solutionShowable(ctx_->s)) refuse("No operating point calculated yet");
  // The result carries no messages.
  return Result(ctx_->s, {});
}

double Rotor::timeCoreSolves(const std::vector<float> &advanceRatios, int repeats) {
  std::lock_guard<std::mutex> lock(mutex_);
  requireReadyToSolve();
  // Every timed solve changes the state, and the copy is put back once the timing ends.
  const auto before = std::make_unique<RotorState>(ctx_->s);
  // CPU time of this thread: on a machine shared with other work, wall
  // time would measure the others too.
  const auto cpu = [] {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + 1.0e-9 * static_cast<double>(ts.tv_nsec);
  };
  const double t0 = cpu();
  long count = 0;
  // Solves each advance ratio `repeats` times, and `count` tallies the solves.
  for (int k = 0; k < repeats; ++k)
    for (float lam : advanceRatios) {
      ctx_->s.op.advanceRatio = lam;
      ctx_->s.op.converged = false;
      OPDRIVE(*ctx_, Prescribed::AdvanceRatio, Held::BladeAngle);
      ++count;
    }
  const double t1 = cpu();
  ctx_->s = *before;
  begin();
  // Gives the mean CPU seconds per solve.
  return (t1 - t0) / static_cast<double>(count);
}

}  // namespace dravik::python
