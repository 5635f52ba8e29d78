// Operating map sweep.
#include "model/map/opmap.h"

#include <cmath>
#include <optional>
#include <vector>

#include "model/geometry/stations.h"
#include "model/oper/summary.h"
#include "numeric/spline.h"

namespace dravik {

GridCount mapGridCount(float lo, float hi, float step, int32_t limit) {
  if (hi == lo) return {1, false};  // one value, whatever the step
  const float n = (hi - lo) / step + 1.01f;
  // A range against its step (or not a number): no values.
  if (!(n >= 1.0f)) return {0, false};
  if (n >= static_cast<float>(limit) + 1.0f) return {limit, true};
  return {static_cast<int32_t>(n), false};
}

RangeFault mapRangeFault(float lo, float hi, float step) {
  if (hi != lo && step == 0.0f) return RangeFault::ZeroStep;
  if (mapGridCount(lo, hi, step, 1).count < 1) return RangeFault::Empty;
  return RangeFault::None;
}

std::string_view mapConditionFault(const RotorState &s) {
  if (!(s.op.flightSpeed > 0.0f)) return "Flight speed must be positive.  Set it with OPER VELO";
  if (!(s.op.advanceRatio > 0.0f))
    return "Advance ratio must be positive.  Solve an operating point in OPER first";
  if (!(s.fluid.density > 0.0f)) return "Fluid density must be positive";
  if (!(s.fluid.viscosity > 0.0f)) return "Fluid viscosity must be positive";
  if (!(s.fluid.speedOfSound > 0.0f)) return "Speed of sound must be positive";
  const float tipSpeed = s.op.flightSpeed / s.op.advanceRatio;
  const float reynolds =
      s.fluid.density * s.geometry.tipRadius * tipSpeed / s.fluid.viscosity * 1.0e-6f;
  if (!std::isfinite(tipSpeed) || !std::isfinite(reynolds) ||
      !std::isfinite(tipSpeed / s.fluid.speedOfSound))
    return "Tip speed out of range: its Reynolds or Mach number is not finite";
  return {};
}

float bladeAngleAt(const RotorGeometry &g, float x, MessageSink &sink) {
  StationArray slope;
  // At most IX stations: the fit cannot run out of work space.
  (void)SPLINE(g.bladeAngle.at(1), slope.at(1), g.stationAngle.at(1), g.stationCount);
  const float t = TINVRT(g, x, sink);
  return SPLVAL(t, g.bladeAngle.at(1), slope.at(1), g.stationAngle.at(1), g.stationCount);
}

namespace {

// Every blade angle, working and static, set to its entry value plus `delta`.
void pitchFromEntry(RotorState &s, const StationArray &beta0, const StationArray &betaRef0,
                    float delta) {
  for (int i = 1; i <= s.geometry.stationCount; ++i) {
    s.geometry.bladeAngle(i) = beta0(i) + delta;
    s.geometry.bladeAngleRef(i) = betaRef0(i) + delta;
  }
}

}  // namespace

bool mapPrelude(RotorState &s, const MapRequest &req, MapField &f, MapEntry &entry,
                MessageSink &sink) {
  f = MapField{};
  entry = MapEntry{};
  if (const std::string_view fault = mapConditionFault(s); !fault.empty()) {
    sink.message("(1X,A)", {fault});
    return false;
  }
  const int n = s.geometry.stationCount;
  f.jCount = req.jCount;
  f.cpCount = req.cpCount;
  f.beta75 = bladeAngleAt(s.geometry, 0.75f, sink);

  // Entry blade: both angle arrays, so that the static blade comes back
  // untouched by the pitch changes of the sweep.
  const float lam0 = s.op.advanceRatio;
  for (int i = 1; i <= n; ++i) {
    entry.beta0(i) = s.geometry.bladeAngle(i);
    entry.betaRef0(i) = s.geometry.bladeAngleRef(i);
  }
  for (int i = 1; i <= f.jCount; ++i)
    f.jValue(i) = req.jFirst + static_cast<float>(i - 1) * req.jStep;
  for (int k = 1; k <= f.cpCount; ++k)
    f.cpValue(k) = req.cpFirst + static_cast<float>(k - 1) * req.cpStep;

  // Tip speed held for the whole map, with its Reynolds and Mach numbers.
  const float tipSpeed = s.op.flightSpeed / lam0;  // Omega R, m/s
  f.entryAdvance = lam0;
  f.reynoldsTip = s.fluid.density * s.geometry.tipRadius * tipSpeed / s.fluid.viscosity * 1.0e-6f;
  f.machTip = tipSpeed / s.fluid.speedOfSound;
  sink.message(
      "(/ 1X, 'Tip speed parameters to be held fixed','(from current conditions):'/ 1X, "
      "'Reynolds number   (wR) R / nu =', F6.3,' e 6'/ 1X, 'Mach number           wR / c  =', "
      "F6.3 )",
      {f.reynoldsTip, f.machTip});
  sink.message("(/1X,A)", {"Calculating points ..."});
  return true;
}

void mapRowCondition(RotorState &s, const MapField &f, int ij) {
  s.op.advanceRatio = lambdaOfJ(f.jValue(ij));
  s.op.flightSpeed = s.op.advanceRatio * s.fluid.speedOfSound * f.machTip;
}

bool sweepMapRow(RotorState &s, const MapEntry &entry, MapField &f, int ij,
                 std::vector<float> &highMach, MessageSink &sink, MapPointSolve solve) {
  const int n = s.geometry.stationCount;
  // The field keeps the 3/4-radius angle of a recorded point, in degrees:
  // all angles move by one common pitch change, so it follows from the tip.
  const float tip0 = entry.beta0(n);
  const auto beta75Deg = [&](float tip) { return degrees(tip + f.beta75 - tip0); };

  const float jv = f.jValue(ij);
  mapRowCondition(s, f, ij);
  const float mach = s.op.flightSpeed / s.fluid.speedOfSound;
  if (mach > 0.95f) {
    sink.message(
        "(/ ' J =',F6.3,'  yields excessive freestream Mach =', F7.3/ ' skipping to next J')",
        {jv, mach});
    return false;
  }
  // A rotor standing still in the stream has no power coefficient of this
  // form (it divides by J^3): such a J is passed over like a Mach skip.
  if (!(s.op.advanceRatio > 0.0f)) {
    sink.message("(/ ' J =',F6.3,'  is not a positive advance ratio'/ ' skipping to next J')",
                 {jv});
    return false;
  }

  // Start with the 3/4-radius section 0.015 rad above zero lift.
  const float beta75New = std::atan2(s.op.advanceRatio, 0.75f) + s.section.alphaZeroLift + 0.015f;
  pitchFromEntry(s, entry.beta0, entry.betaRef0, beta75New - f.beta75);
  sink.message("(1X)");

  StationArray betaTry;  // blade angles before a point's solve
  const float jj = advanceJ(s.op.advanceRatio);
  for (int kc = 1; kc <= f.cpCount; ++kc) {
    for (int i = 1; i <= n; ++i) betaTry(i) = s.geometry.bladeAngle(i);
    s.op.prescribedValue = 4.0f * f.cpValue(kc) / (jj * jj * jj);
    const DriveSummary drive = solve(DriveOptions{.reportLimits = false});
    // The point is named on each of its lines, so that an iteration limit
    // reads as this point's and not as the one listed above it.
    const auto pointLine = [&](const char *what) {
      sink.message("(1X,2I4,'  J =', F7.4,'  Cp =', F7.4,'      ', A)",
                   {ij, kc, jv, f.cpValue(kc), what});
    };
    if (drive.gradedMomentumLimit) pointLine(kGradedMomentumLimit);
    if (drive.potentialLimit) pointLine(kPotentialLimit);
    if (!s.op.converged) {
      // A failed point is no result: it is not recorded. The next Cp
      // starts from its last iterate's pitch when that is finite (it ran
      // out of iterations), and from the pitch this one started from when
      // the solve failed outright and left no usable pitch.
      pointLine("not converged");
      if (!drive.endedAtLimit) {
        for (int i = 1; i <= n; ++i) {
          s.geometry.bladeAngleRef(i) += betaTry(i) - s.geometry.bladeAngle(i);
          s.geometry.bladeAngle(i) = betaTry(i);
        }
      }
      if (f.firstIndex(ij) != 0) break;  // past the last good point of this J
      continue;
    }
    if (const auto r = highMachRadius(s)) highMach.push_back(*r);
    const float eff = s.coef.thrustCoef / s.coef.powerCoef;
    const float tip = s.geometry.bladeAngle(n);
    const bool finite = std::isfinite(eff) && std::isfinite(tip);
    const bool good = eff > 0.0f && finite;
    if (good) {
      if (f.firstIndex(ij) == 0) f.firstIndex(ij) = kc;
    } else if (f.firstIndex(ij) != 0) {
      break;  // past the last good point of this J
    }
    if (!finite) {
      // No figures to keep: a failed point, not recorded (the field keeps
      // zero there).
      pointLine("no solution");
      continue;
    }
    f.efficiency(ij, kc) = eff;
    f.bladeAngle(ij, kc) = beta75Deg(tip);
    f.lastIndex(ij) = kc;
    sink.message("(1X,2I4,'  J =', F7.4,'  Cp =', F7.4,'      eff =', F7.4,'  Btip =', F6.2 )",
                 {ij, kc, jv, f.cpValue(kc), eff, degrees(tip)});
  }
  return true;
}

void mapFinish(RotorState &s, const MapEntry &entry, const std::vector<float> &highMach,
               MessageSink &sink) {
  // Innermost r/R at which a solved point's sections pass the section
  // model's Mach range, over the whole map, taken in the order the points
  // were solved.
  std::optional<float> innermost;
  for (const float r : highMach)
    if (!(innermost && *innermost <= r)) innermost = r;
  if (innermost) warnHighMach(*innermost, sink);

  // Entry blade back; the stored solution is that of the last point, so it
  // no longer matches the blade.
  pitchFromEntry(s, entry.beta0, entry.betaRef0, 0.0f);
  s.op.converged = false;
}

MapStatus JMAPSWEEP(RotorState &s, const MapRequest &req, MapField &f, MessageSink &sink,
                    MapPointSolve solve) {
  MapEntry entry;
  if (!mapPrelude(s, req, f, entry, sink)) return MapStatus::NoTipSpeed;
  std::vector<float> highMach;
  for (int ij = 1; ij <= f.jCount; ++ij) sweepMapRow(s, entry, f, ij, highMach, sink, solve);
  mapFinish(s, entry, highMach, sink);
  return MapStatus::Done;
}

}  // namespace dravik
