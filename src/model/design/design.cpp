// Minimum-induced-loss design: starting solution, Newton iteration and the
// two-pass driver.
#include "model/design/design.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "model/aero/section.h"
#include "model/aero/span.h"
#include "model/geometry/stations.h"
#include "model/oper/driver.h"
#include "model/oper/forces.h"
#include "model/oper/potential.h"
#include "model/oper/solver.h"
#include "model/oper/wake.h"
#include "model/oper/wake_pitch.h"
#include "numeric/pivsolve.h"

namespace dravik {
namespace {

// Prandtl's tip-loss factor of a far-wake stream tube at radius xw, for the
// helix of wake advance ratio lw; the exponent is capped at 20, where the
// factor is 1 to single precision.
float tipLossFactor(const RotorGeometry &geometry, const BladeSolution &sol, float xw, float lw) {
  const float sw = std::sqrt(1.0f + 1.0f / (lw * lw));
  const float f =
      std::min(20.0f, 0.5f * geometry.bladeCountReal * (1.0f - xw / sol.wakeTipRadius) * sw);
  const float e = std::exp(-f);
  return (2.0f / kPi) * std::atan2(std::sqrt(1.0f - e * e), e);
}

// Tenth power, the weight that picks out the stations far from a blade end.
float pow10(float d) {
  const float d2 = d * d;
  const float d4 = d2 * d2;
  const float d8 = d4 * d4;
  return d8 * d2;
}

// The section relation of a design mode.
ForcesMode forcesMode(DesignMode mode) {
  return mode == DesignMode::ChordFromCl ? ForcesMode::ChordFromCl : ForcesMode::AngleFromChord;
}

void report(MessageSink &sink, const char *line) { sink.message("(1X,A)", {line}); }

// Adds the stored steps to the unknowns, or takes them back off.
void moveDesignByStep(RotorState &s, const SolverWorkspace &work, bool back) {
  const float sign = back ? -1.0f : 1.0f;
  for (int i = 1; i <= s.geometry.stationCount; ++i) s.solution.gam(i) += sign * work.gamStep(i);
  s.op.wakePitchFactor += sign * work.pitchFactorStep;
  s.op.wakeAdvanceRatio += sign * work.adwStep;
}

bool allFinite(const SolverWorkspace &work, int n) {
  for (int k = 1; k <= n; ++k)
    if (!std::isfinite(work.residual(k))) return false;
  return true;
}

}  // namespace

float designRelaxation(const StationArray &gam, const FArray<float, 1, NEWTX> &d, int n) {
  float rf = 1.0f;
  for (int i = 1; i <= n; ++i) {
    const float g = gam(i);
    if (1.0f + d(i) * rf / g < 0.3f) rf = -0.7f * g / d(i);
    if (1.0f + d(i) * rf / g > 3.0f) rf = 2.0f * g / d(i);
  }
  return rf;
}

GridStatus setDesignPoint(ModelRun &ctx) {
  RotorState &s = ctx.s;
  const float rho = s.fluid.density;
  const float v = s.op.flightSpeed;
  const float r = s.geometry.tipRadius;
  s.design.desThrustCoef = s.design.desThrust / (rho * (v * v) * (r * r));
  s.design.desPowerCoef = s.design.desPower / (rho * (v * v * v) * (r * r));
  s.geometry.hubRadiusRatio = s.design.desHubRadius / r;
  s.external.wakeBodyRadius = s.design.desWakeBodyRadius / r;

  if (const GridStatus grid = SETGRID(s.geometry, ctx.sink); grid != GridStatus::Ok) return grid;
  FARWAKE(s.geometry, s.op, s.external, s.solution, ctx.work);

  // Design lift coefficient, linear in radius from hub to tip.
  for (int i = 1; i <= s.geometry.stationCount; ++i) {
    s.solution.sectionCl(i) =
        s.design.desHubCl + (s.design.desTipCl - s.design.desHubCl) *
                                (s.geometry.stationRadius(i) - s.geometry.hubRadiusRatio) /
                                (s.geometry.tipRadiusRatio - s.geometry.hubRadiusRatio);
    s.solution.stalled(i) = false;
  }

  // First wake pitch: the actuator disk's far-wake velocity for the
  // prescribed thrust, or a quarter-weighted estimate for the power.
  s.op.wakePitchFactor = 1.0f;
  if (s.op.freeWake && s.design.thrustPrescribed)
    s.op.wakePitchFactor =
        0.5f + 0.5f * std::sqrt(std::fabs(1.0f + 2.0f * s.design.desThrustCoef / kPi));
  if (s.op.freeWake && s.design.powerPrescribed)
    s.op.wakePitchFactor =
        0.75f + 0.25f * std::sqrt(std::fabs(1.0f + 4.0f * s.design.desPowerCoef / kPi));
  s.op.wakeAdvanceRatio = s.op.wakePitchFactor * s.op.advanceRatio * s.op.ductVelRatio;
  return GridStatus::Ok;
}

void DESINIT(RotorState &s, MessageSink &sink) {
  const int n = s.geometry.stationCount;
  const float lam = s.op.advanceRatio;
  const float bl = s.geometry.bladeCountReal;
  const float pi = kPi;
  const float mach2 = flightMachSquared(s.fluid, s.op);
  const StationSections sections(s.geometry, s.section);

  // Provisional chord, only for the Reynolds numbers of the drag estimate.
  for (int i = 1; i <= n; ++i) {
    const float xi = s.geometry.stationRadius(i);
    const float x = xi / lam;
    s.geometry.chord(i) =
        0.1f * std::sqrt(s.geometry.tipRadiusRatio * s.geometry.tipRadiusRatio - xi * xi) *
        (x * x) / (x * x + 1.0f);
  }
  for (int i = 1; i <= n; ++i) {
    const float xi = s.geometry.stationRadius(i);
    const float w = std::sqrt((xi / lam) * (xi / lam) + 1.0f);
    s.solution.reynolds(i) = s.geometry.chord(i) * s.fluid.density * s.op.flightSpeed *
                             s.geometry.tipRadius * w / s.fluid.viscosity;
    float alpha, alphaW;
    std::optional<float> alphaCl;
    sections.angle(i, mach2, s.solution.sectionCl(i), w, alpha, alphaCl, alphaW,
                   s.solution.stalled(i), sink);
    float cd, cdA, cdW, cdRe;
    sections.drag(i, mach2, alpha, w, s.solution.reynolds(i), cd, cdA, cdW, cdRe);
    s.solution.sectionCd(i) = cd;
  }

  // Momentum and energy integrals of the tip-loss circulation shape G,
  // with the profile drag-to-lift ratio eps of each station.
  float i1 = 0.0f, i2 = 0.0f, j1 = 0.0f, j2 = 0.0f;
  for (int i = 1; i <= n; ++i) {
    const float xw = s.solution.wakeRadius(i);
    const float dxw = s.solution.wakeWidth(i);
    const float x = xw / lam;
    const float eps = s.solution.sectionCd(i) / s.solution.sectionCl(i);
    const float g =
        tipLossFactor(s.geometry, s.solution, xw, s.op.wakeAdvanceRatio) * (x * x) / (1.0f + x * x);
    s.solution.gam(i) = g;
    i1 += 4.0f * xw * g * (1.0f - eps / x) * dxw;
    i2 += 2.0f * xw * g * (1.0f - eps / x) * dxw / (1.0f + x * x);
    j1 += 4.0f * xw * g * (1.0f + eps * x) * dxw;
    j2 += 2.0f * xw * g * (1.0f + eps * x) * dxw * (x * x) / (1.0f + x * x);
  }

  // Displacement-velocity ratio of the optimum wake for the prescribed total.
  float zeta = 0.0f;
  if (s.design.thrustPrescribed)
    zeta = 0.5f * (i1 / i2) *
           (1.0f - std::sqrt(std::max(
                       0.0f, 1.0f - (8.0f / pi) * s.design.desThrustCoef * i2 / (i1 * i1))));
  else if (s.design.powerPrescribed)
    zeta = 0.5f * (j1 / j2) *
           (std::sqrt(std::max(0.0f, 1.0f + (8.0f / pi) * s.design.desPowerCoef * j2 / (j1 * j1))) -
            1.0f);

  s.op.wakePitchFactor = 1.0f + zeta / 2.0f;
  if (s.op.freeWake) s.op.wakeAdvanceRatio = lam * s.op.wakePitchFactor * s.op.ductVelRatio;

  for (int i = 1; i <= n; ++i) {
    const float xi = s.geometry.stationRadius(i);
    s.solution.gam(i) = (2.0f * pi * lam / bl) * s.solution.gam(i) * zeta;
    const float w = std::sqrt((xi / lam) * (xi / lam) + 1.0f);
    s.geometry.chord(i) = 2.0f * s.solution.gam(i) / (w * s.solution.sectionCl(i));
  }
}

void retwistStart(const RotorGeometry &geometry, const Coefficients &coef, OperatingPoint &op,
                  BladeSolution &sol) {
  const float lam = op.advanceRatio;
  const float bl = geometry.bladeCountReal;
  op.wakePitchFactor = coef.powerInv / coef.thrustInv;
  const float zeta = 2.0f * (op.wakePitchFactor - 1.0f);
  for (int i = 1; i <= geometry.stationCount; ++i) {
    const float xw = sol.wakeRadius(i);
    const float x = xw / lam;
    sol.gam(i) = (2.0f * kPi * lam / bl) * tipLossFactor(geometry, sol, xw, op.wakeAdvanceRatio) *
                 (x * x) / (1.0f + x * x) * zeta;
  }
}

void evaluateDesign(ModelRun &ctx, bool updateWake, DesignMode mode) {
  RotorState &s = ctx.s;
  if (updateWake) GMINFL(s.geometry, s.solution, s.op, ctx.work);
  INDVEL(s.geometry, ctx.work, s.solution);
  SETXW(s.geometry, s.op, s.external, s.solution, ctx.work, ctx.sink);
  FORCES(s.fluid, s.section, s.op, s.external, s.geometry, s.solution, s.coef, ctx.work,
         forcesMode(mode), ctx.sink);
}

HelixPitch helixPitch(float xw, float lam, float vw, float ua, float ut) {
  const float x = xw / lam;
  const auto [wt, wtA, wtB, wa, waA, waB] = farWakeTriangle(xw, lam, vw, ua, ut);
  // The quotient rule on the triangle's own derivatives, the speed ratio's
  // 1/lambda taken out of the radius derivative.
  const float dx = (1.0f / lam) * ((x / wt) * waA - (wa * x / (wt * wt)) * wtA + wa / wt);
  const float dv = (x / wt) * waB - (wa * x / (wt * wt)) * wtB;
  return {wa * x / wt, dx, dv};
}

void assembleDesignSystem(const RotorState &s, SolverWorkspace &work, bool updateWake) {
  const int stations = s.geometry.stationCount;
  const int unknowns = stations + 2;
  const float lam = s.op.advanceRatio;
  auto &m = work.newtonMatrix;

  // Rigid-helix condition in each far-wake stream tube: (Wa/Wt) X = K.
  for (int i = 1; i <= stations; ++i) {
    float ua, ut;
    SLIPVEL(s.external, s.geometry.tipRadius, s.op.flightSpeed, s.geometry.stationRadius(i), ua,
            ut);
    const HelixPitch h =
        helixPitch(s.solution.wakeRadius(i), lam, s.solution.wakeInducedTan(i), ua, ut);
    work.residual(i) = -(h.value - s.op.wakePitchFactor);
    for (int j = 1; j <= stations; ++j)
      m(i, j) = h.xw * work.wakeRadiusGam(i, j) + h.vw * work.wakeInducedTanGam(i, j);
    m(i, stations + 1) = -1.0f;
    m(i, stations + 2) = h.xw * work.wakeRadiusAdw(i) + h.vw * work.wakeInducedTanAdw(i);
  }

  for (int j = 1; j <= unknowns; ++j) m(stations + 1, j) = 0.0f;

  // Prescribed total, profile drag included. Without either total the row
  // stays empty (the caller refuses that case before assembling).
  if (s.design.thrustPrescribed) {
    work.residual(stations + 1) = -(s.coef.thrustInv + s.coef.thrustVis - s.design.desThrustCoef);
    for (int j = 1; j <= stations; ++j)
      m(stations + 1, j) = work.thrustInvGam(j) + work.thrustVisGam(j);
    m(stations + 1, stations + 2) = work.thrustInvAdw + work.thrustVisAdw;
  } else if (s.design.powerPrescribed) {
    work.residual(stations + 1) = -(s.coef.powerInv + s.coef.powerVis - s.design.desPowerCoef);
    for (int j = 1; j <= stations; ++j)
      m(stations + 1, j) = work.powerInvGam(j) + work.powerVisGam(j);
    m(stations + 1, stations + 2) = work.powerInvAdw + work.powerVisAdw;
  } else {
    work.residual(stations + 1) = 0.0f;
  }

  // Wake advance ratio: the circulation-weighted mean pitch of a
  // self-deforming wake equals the design advance ratio (held: no column).
  wakePitchRow(s.op, s.coef, work, stations, PitchSystem::Design, updateWake);
}

DesignSummary DESNEWT(ModelRun &ctx, bool updateWake, DesignMode mode,
                      const NewtonOptions &options) {
  RotorState &s = ctx.s;
  resolveSpan(s.geometry, s.section);
  DesignSummary summary;
  // Ends the design; a failure's line goes to the sink and into the summary.
  const auto ended = [&](DesignEnd end, std::string line = {}) {
    if (!line.empty()) {
      report(ctx.sink, line.c_str());
      summary.message = std::move(line);
    }
    summary.end = end;
    return summary;
  };
  const int stations = s.geometry.stationCount;
  const int unknowns = stations + 2;
  s.op.converged = false;

  // Without a prescribed total the scale of the circulation is free and the
  // Newton matrix singular.
  if (!s.design.thrustPrescribed && !s.design.powerPrescribed) {
    return ended(DesignEnd::NoPrescribedTotal,
                 "Design not converged: neither thrust nor power is prescribed");
  }

  int iter = 1;
  int halvings = 0;
  for (;;) {
    summary.iterations = iter;
    // The step is relaxed relative to each circulation value (and a blade
    // without circulation has no mean wake pitch): a zero value ends the
    // design before anything is divided by it.
    for (int i = 1; i <= stations; ++i) {
      if (s.solution.gam(i) == 0.0f) {
        ctx.sink.message("(1X,A,I3,A)", {"Design not converged: zero circulation at station",
                                         int32_t{i}, ", no step can be relaxed"});
        summary.message = "Design not converged: zero circulation at station " + std::to_string(i);
        return ended(DesignEnd::ZeroCirculation);
      }
    }
    evaluateDesign(ctx, updateWake, mode);
    assembleDesignSystem(s, ctx.work, updateWake);

    // Line search: a step whose residual grew is halved, at most
    // options.maxHalvings times; the point after the last halving is accepted.
    if (iter > 1 && halvings < options.maxHalvings && residualGrew(ctx.work, unknowns)) {
      ++halvings;
      moveDesignByStep(s, ctx.work, true);
      for (int i = 1; i <= stations; ++i) ctx.work.gamStep(i) *= 0.5f;
      ctx.work.pitchFactorStep *= 0.5f;
      ctx.work.adwStep *= 0.5f;
      moveDesignByStep(s, ctx.work, false);
      continue;
    }
    if (!allFinite(ctx.work, unknowns)) {
      return ended(DesignEnd::NotFinite,
                   "Design not converged: the iterate is not a finite number");
    }
    for (int k = 1; k <= unknowns; ++k) ctx.work.oldResidual(k) = ctx.work.residual(k);

    if (!PIVSOLVE(NEWTX, unknowns, ctx.work.newtonMatrix.v, ctx.work.residual.v, 1) ||
        !allFinite(ctx.work, unknowns)) {
      return ended(DesignEnd::Singular, "Design not converged: singular Newton matrix");
    }

    const float rf = designRelaxation(s.solution.gam, ctx.work.residual, stations);
    summary.relax = rf;

    for (int i = 1; i <= stations; ++i) ctx.work.gamStep(i) = rf * ctx.work.residual(i);
    ctx.work.pitchFactorStep = rf * ctx.work.residual(stations + 1);
    ctx.work.adwStep = rf * ctx.work.residual(stations + 2);
    moveDesignByStep(s, ctx.work, false);

    float sum = 0.0f;
    for (int i = 1; i <= stations; ++i) sum += ctx.work.gamStep(i) * ctx.work.gamStep(i);
    sum = sum + ctx.work.pitchFactorStep * ctx.work.pitchFactorStep +
          ctx.work.adwStep * ctx.work.adwStep;
    summary.lastStep = std::sqrt(sum / static_cast<float>(unknowns)) / rf;

    if (summary.lastStep <= options.tolerance) {
      // Section data and totals for the final circulation; the far wake
      // stays that of the last iterate.
      if (updateWake) GMINFL(s.geometry, s.solution, s.op, ctx.work);
      INDVEL(s.geometry, ctx.work, s.solution);
      FORCES(s.fluid, s.section, s.op, s.external, s.geometry, s.solution, s.coef, ctx.work,
             forcesMode(mode), ctx.sink);
      // The blade angle follows from the inverse lift curve; a station whose
      // lift coefficient has no angle (at or beyond a lift limit) has no
      // blade angle, and the rotor is no design.
      for (int i = 1; i <= stations; ++i) {
        if (s.solution.stalled(i)) {
          ctx.sink.message("(1X,A,I3,A,F7.3)",
                           {"Design not converged: no angle of attack at station", int32_t{i},
                            " gives CL =", s.solution.sectionCl(i)});
          summary.message =
              "Design not converged: no angle of attack at station " + std::to_string(i);
          return ended(DesignEnd::NoSectionAngle);
        }
      }
      markSolved(s);
      return ended(DesignEnd::Converged);
    }

    halvings = 0;
    if (++iter > options.maxIterations) return ended(DesignEnd::IterationLimit);
  }
}

namespace {

// A converged design stands only as a rotor every figure of which is a
// finite number: chords, blade angles and the report's figures.
DesignEnd designStands(ModelRun &ctx, DesignEnd end) {
  RotorState &s = ctx.s;
  if (!s.op.converged) return end;
  bool finite = iterateIsSolution(s);
  for (int i = 1; i <= s.geometry.stationCount && finite; ++i)
    finite = std::isfinite(s.geometry.chord(i));
  if (finite) return end;
  s.op.converged = false;
  report(ctx.sink, "Design not converged: the iterate is not a finite number");
  return DesignEnd::NotFinite;
}

}  // namespace

DesignEnd DESDRIVE(ModelRun &ctx, DesignMode mode) {
  RotorState &s = ctx.s;
  GMINFL(s.geometry, s.solution, s.op, ctx.work);
  DesignEnd end = DESNEWT(ctx, s.op.freeWake, mode).end;
  if (!s.op.converged) {
    if (end == DesignEnd::IterationLimit) ctx.sink.message("(/1X,A)", {kGradedMomentumLimit});
    return end;
  }
  if (s.op.gradedMomentum) return designStands(ctx, end);

  POTINFL(s.geometry, s.solution, s.op, ctx.work);
  end = DESNEWT(ctx, false, mode).end;
  if (!s.op.converged && end == DesignEnd::IterationLimit)
    ctx.sink.message("(/1X,A)", {kPotentialLimit});
  return designStands(ctx, end);
}

void presetDesignInputs(RotorState &s) {
  const float r = s.geometry.tipRadius;
  const float v = s.op.flightSpeed;
  const float rho = s.fluid.density;
  s.design.desTipRadius = r;
  s.design.desSpeed = v;
  s.design.desAdvanceOrRpm = AdvanceOrRpm::advanceRatio(s.op.advanceRatio);
  s.design.desHubRadius = s.geometry.hubRadiusRatio * r;
  s.design.desWakeBodyRadius = s.external.wakeBodyRadius * r;
  s.design.desThrust = s.coef.thrustCoef * rho * (v * v) * (r * r);
  s.design.desPower = s.coef.powerCoef * rho * (v * v * v) * (r * r);
  s.design.thrustPrescribed = false;
  s.design.powerPrescribed = true;
  float tipNum = 0.0f, tipDen = 0.0f, hubNum = 0.0f, hubDen = 0.0f;
  for (int i = 1; i <= s.geometry.stationCount; ++i) {
    const float x = s.geometry.stationRadius(i);
    const float dx = s.geometry.stationWidth(i);
    const float wTip = dx * pow10(s.geometry.hubRadiusRatio - x);
    const float wHub = dx * pow10(s.geometry.tipRadiusRatio - x);
    tipNum = tipNum + s.solution.sectionCl(i) * wTip;
    tipDen = tipDen + wTip;
    hubNum = hubNum + s.solution.sectionCl(i) * wHub;
    hubDen = hubDen + wHub;
  }
  s.design.desTipCl = tipNum / tipDen;
  s.design.desHubCl = hubNum / hubDen;
}

DesignEnd retwistDesign(ModelRun &ctx) {
  RotorState &s = ctx.s;
  for (int i = 1; i <= s.geometry.stationCount; ++i) {
    s.design.savedBladeAngle(i) = s.geometry.bladeAngle(i);
    s.design.savedBladeAngleRef(i) = s.geometry.bladeAngleRef(i);
  }
  s.op.converged = false;
  retwistStart(s.geometry, s.coef, s.op, s.solution);
  return DESDRIVE(ctx, DesignMode::AngleFromChord);
}

void underrelaxTwist(ModelRun &ctx, float omega) {
  RotorState &s = ctx.s;
  for (int i = 1; i <= s.geometry.stationCount; ++i) {
    s.geometry.bladeAngle(i) = s.design.savedBladeAngle(i) +
                               omega * (s.geometry.bladeAngle(i) - s.design.savedBladeAngle(i));
    s.geometry.bladeAngleRef(i) =
        s.design.savedBladeAngleRef(i) +
        omega * (s.geometry.bladeAngleRef(i) - s.design.savedBladeAngleRef(i));
  }
  // The driver meets prescribedValue, so it is set from the held total first.
  if (s.design.thrustPrescribed) {
    s.op.prescribedValue = s.design.desThrustCoef;
    OPDRIVE(ctx, Prescribed::Thrust, Held::BladeAngle);
  }
  if (s.design.powerPrescribed) {
    s.op.prescribedValue = s.design.desPowerCoef;
    OPDRIVE(ctx, Prescribed::Power, Held::BladeAngle);
  }
}

}  // namespace dravik
