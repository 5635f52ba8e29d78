// Minimum-induced-loss design: starting solution, Newton iteration and the
// two-pass driver.
#include "model/design/design.h"

#include <algorithm>
#include <cmath>

#include "model/aero/section.h"
#include "model/geometry/stations.h"
#include "model/oper/driver.h"
#include "model/oper/forces.h"
#include "model/oper/potential.h"
#include "model/oper/solver.h"
#include "model/oper/wake.h"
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
void moveDesignByStep(RotorState &s, bool back) {
  const float sign = back ? -1.0f : 1.0f;
  for (int i = 1; i <= s.stationCount; ++i) s.gam(i) += sign * s.gamStep(i);
  s.wakePitchFactor += sign * s.pitchFactorStep;
  s.wakeAdvanceRatio += sign * s.adwStep;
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
  const float rho = s.density;
  const float v = s.flightSpeed;
  const float r = s.tipRadius;
  s.desThrustCoef = s.desThrust / (rho * (v * v) * (r * r));
  s.desPowerCoef = s.desPower / (rho * (v * v * v) * (r * r));
  s.hubRadiusRatio = s.desHubRadius / r;
  s.wakeBodyRadius = s.desWakeBodyRadius / r;

  if (const GridStatus grid = SETGRID(s, ctx.sink); grid != GridStatus::Ok) return grid;
  FARWAKE(s, s, s, s, s);

  // Design lift coefficient, linear in radius from hub to tip.
  for (int i = 1; i <= s.stationCount; ++i) {
    s.sectionCl(i) = s.desHubCl + (s.desTipCl - s.desHubCl) *
                                      (s.stationRadius(i) - s.hubRadiusRatio) /
                                      (s.tipRadiusRatio - s.hubRadiusRatio);
    s.stalled(i) = false;
  }

  // First wake pitch: the actuator disk's far-wake velocity for the
  // prescribed thrust, or a quarter-weighted estimate for the power.
  s.wakePitchFactor = 1.0f;
  if (s.freeWake && s.thrustPrescribed)
    s.wakePitchFactor = 0.5f + 0.5f * std::sqrt(std::fabs(1.0f + 2.0f * s.desThrustCoef / kPi));
  if (s.freeWake && s.powerPrescribed)
    s.wakePitchFactor = 0.75f + 0.25f * std::sqrt(std::fabs(1.0f + 4.0f * s.desPowerCoef / kPi));
  s.wakeAdvanceRatio = s.wakePitchFactor * s.advanceRatio * s.ductVelRatio;
  return GridStatus::Ok;
}

void DESINIT(const RotorState &s, RotorGeometry &geometry, OperatingPoint &op, BladeSolution &sol,
             MessageSink &sink) {
  const int n = s.stationCount;
  const float lam = s.advanceRatio;
  const float bl = s.bladeCountReal;
  const float pi = kPi;
  const float mach2 = flightMachSquared(s, s);

  // Provisional chord, only for the Reynolds numbers of the drag estimate.
  for (int i = 1; i <= n; ++i) {
    const float xi = s.stationRadius(i);
    const float x = xi / lam;
    geometry.chord(i) =
        0.1f * std::sqrt(s.tipRadiusRatio * s.tipRadiusRatio - xi * xi) * (x * x) / (x * x + 1.0f);
  }
  for (int i = 1; i <= n; ++i) {
    const float xi = s.stationRadius(i);
    const float w = std::sqrt((xi / lam) * (xi / lam) + 1.0f);
    sol.reynolds(i) = geometry.chord(i) * s.density * s.flightSpeed * s.tipRadius * w / s.viscosity;
    float alpha, alphaCl, alphaW;
    ALFUNC(s, mach2, s.sectionCl(i), w, alpha, alphaCl, alphaW, sol.stalled(i), sink);
    float cd, cdA, cdW, cdRe;
    SECTCD(s, mach2, alpha, w, sol.reynolds(i), cd, cdA, cdW, cdRe);
    sol.sectionCd(i) = cd;
  }

  // Momentum and energy integrals of the tip-loss circulation shape G,
  // with the profile drag-to-lift ratio eps of each station.
  float i1 = 0.0f, i2 = 0.0f, j1 = 0.0f, j2 = 0.0f;
  for (int i = 1; i <= n; ++i) {
    const float xw = s.wakeRadius(i);
    const float dxw = s.wakeWidth(i);
    const float x = xw / lam;
    const float eps = sol.sectionCd(i) / s.sectionCl(i);
    const float g = tipLossFactor(s, s, xw, s.wakeAdvanceRatio) * (x * x) / (1.0f + x * x);
    sol.gam(i) = g;
    i1 += 4.0f * xw * g * (1.0f - eps / x) * dxw;
    i2 += 2.0f * xw * g * (1.0f - eps / x) * dxw / (1.0f + x * x);
    j1 += 4.0f * xw * g * (1.0f + eps * x) * dxw;
    j2 += 2.0f * xw * g * (1.0f + eps * x) * dxw * (x * x) / (1.0f + x * x);
  }

  // Displacement-velocity ratio of the optimum wake for the prescribed total.
  float zeta = 0.0f;
  if (s.thrustPrescribed)
    zeta =
        0.5f * (i1 / i2) *
        (1.0f - std::sqrt(std::max(0.0f, 1.0f - (8.0f / pi) * s.desThrustCoef * i2 / (i1 * i1))));
  else if (s.powerPrescribed)
    zeta = 0.5f * (j1 / j2) *
           (std::sqrt(std::max(0.0f, 1.0f + (8.0f / pi) * s.desPowerCoef * j2 / (j1 * j1))) - 1.0f);

  op.wakePitchFactor = 1.0f + zeta / 2.0f;
  if (s.freeWake) op.wakeAdvanceRatio = lam * op.wakePitchFactor * s.ductVelRatio;

  for (int i = 1; i <= n; ++i) {
    const float xi = s.stationRadius(i);
    sol.gam(i) = (2.0f * pi * lam / bl) * sol.gam(i) * zeta;
    const float w = std::sqrt((xi / lam) * (xi / lam) + 1.0f);
    geometry.chord(i) = 2.0f * sol.gam(i) / (w * s.sectionCl(i));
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
  if (updateWake) GMINFL(s, s, s, s);
  INDVEL(s, s, s);
  SETXW(s, s, s, s, s, ctx.sink);
  FORCES(s, s, s, s, s, forcesMode(mode), ctx.sink);
}

void assembleDesignSystem(const RotorState &s, SolverWorkspace &work, bool updateWake) {
  const int ii = s.stationCount;
  const int nn = ii + 2;
  const float lam = s.advanceRatio;
  auto &m = work.newtonMatrix;

  // Rigid-helix condition in each far-wake stream tube: (Wa/Wt) X = K with
  // X = xw/lambda. The far-wake axial reference is the free stream.
  for (int i = 1; i <= ii; ++i) {
    const float xw = s.wakeRadius(i);
    const float x = xw / lam;
    float ua, ut;
    SLIPVEL(s, s.tipRadius, s.flightSpeed, s.stationRadius(i), ua, ut);
    const auto [wt, wtA, wtB, wa, waA, waB] =
        velocityTriangle(x - ut, s.wakeInducedTan(i), 1.0f + ua);
    work.residual(i) = -(wa * x / wt - s.wakePitchFactor);
    // Derivatives with respect to the far-wake radius and swirl.
    const float dx = (1.0f / lam) * ((x / wt) * waA - (wa * x / (wt * wt)) * wtA + wa / wt);
    const float dv = (x / wt) * waB - (wa * x / (wt * wt)) * wtB;
    for (int j = 1; j <= ii; ++j)
      m(i, j) = dx * s.wakeRadiusGam(i, j) + dv * s.wakeInducedTanGam(i, j);
    m(i, ii + 1) = -1.0f;
    m(i, ii + 2) = dx * s.wakeRadiusAdw(i) + dv * s.wakeInducedTanAdw(i);
  }

  for (int j = 1; j <= nn; ++j) {
    m(ii + 1, j) = 0.0f;
    m(ii + 2, j) = 0.0f;
  }

  // Prescribed total, profile drag included. Without either total the row
  // stays empty (the caller refuses that case before assembling).
  if (s.thrustPrescribed) {
    work.residual(ii + 1) = -(s.thrustInv + s.thrustVis - s.desThrustCoef);
    for (int j = 1; j <= ii; ++j) m(ii + 1, j) = s.thrustInvGam(j) + s.thrustVisGam(j);
    m(ii + 1, ii + 2) = s.thrustInvAdw + s.thrustVisAdw;
  } else if (s.powerPrescribed) {
    work.residual(ii + 1) = -(s.powerInv + s.powerVis - s.desPowerCoef);
    for (int j = 1; j <= ii; ++j) m(ii + 1, j) = s.powerInvGam(j) + s.powerVisGam(j);
    m(ii + 1, ii + 2) = s.powerInvAdw + s.powerVisAdw;
  } else {
    work.residual(ii + 1) = 0.0f;
  }

  // Wake advance ratio: the circulation-weighted mean pitch of a
  // self-deforming wake, lw Sden / (Snum Ud) = lambda; held otherwise.
  if (updateWake) {
    const float ud = s.ductVelRatio;
    const float lw = s.wakeAdvanceRatio;
    const float sd = s.pitchSumDen;
    const float sn = s.pitchSumNum;
    work.residual(ii + 2) = -(lw * sd / (sn * ud) - lam);
    const float d1 = lw / (sn * ud);
    const float d2 = -lw * sd / (sn * sn * ud);
    for (int j = 1; j <= ii; ++j)
      m(ii + 2, j) = d1 * s.pitchSumDenGam(j) + d2 * s.pitchSumNumGam(j);
    m(ii + 2, ii + 2) = d1 * s.pitchSumDenAdw + d2 * s.pitchSumNumAdw + sd / (sn * ud);
  } else {
    work.residual(ii + 2) = 0.0f;
    m(ii + 2, ii + 2) = 1.0f;
  }
}

DesignEnd DESNEWT(ModelRun &ctx, bool updateWake, DesignMode mode) {
  RotorState &s = ctx.s;
  const int ii = s.stationCount;
  const int nn = ii + 2;
  s.converged = false;

  // Without a prescribed total the scale of the circulation is free and the
  // Newton matrix singular.
  if (!s.thrustPrescribed && !s.powerPrescribed) {
    report(ctx.sink, "Design not converged: neither thrust nor power is prescribed");
    return DesignEnd::NoPrescribedTotal;
  }

  int iter = 1;
  int halvings = 0;
  for (;;) {
    // The step is relaxed relative to each circulation value (and a blade
    // without circulation has no mean wake pitch): a zero value ends the
    // design before anything is divided by it.
    for (int i = 1; i <= ii; ++i) {
      if (s.gam(i) == 0.0f) {
        ctx.sink.message("(1X,A,I3,A)", {"Design not converged: zero circulation at station",
                                         int32_t{i}, ", no step can be relaxed"});
        return DesignEnd::ZeroCirculation;
      }
    }
    evaluateDesign(ctx, updateWake, mode);
    assembleDesignSystem(s, s, updateWake);

    // Line search: a step whose residual grew is halved, at most
    // kDesignHalvings times; the point after the last halving is accepted.
    if (iter > 1 && halvings < kDesignHalvings && residualGrew(s, nn)) {
      ++halvings;
      moveDesignByStep(s, true);
      for (int i = 1; i <= ii; ++i) s.gamStep(i) *= 0.5f;
      s.pitchFactorStep *= 0.5f;
      s.adwStep *= 0.5f;
      moveDesignByStep(s, false);
      continue;
    }
    if (!allFinite(s, nn)) {
      report(ctx.sink, "Design not converged: the iterate is not a finite number");
      return DesignEnd::NotFinite;
    }
    for (int k = 1; k <= nn; ++k) s.oldResidual(k) = s.residual(k);

    if (!PIVSOLVE(NEWTX, nn, s.newtonMatrix.v, s.residual.v, 1) || !allFinite(s, nn)) {
      report(ctx.sink, "Design not converged: singular Newton matrix");
      return DesignEnd::Singular;
    }

    const float rf = designRelaxation(s.gam, s.residual, ii);
    s.relaxFactor = rf;

    for (int i = 1; i <= ii; ++i) s.gamStep(i) = rf * s.residual(i);
    s.pitchFactorStep = rf * s.residual(ii + 1);
    s.adwStep = rf * s.residual(ii + 2);
    moveDesignByStep(s, false);

    float sum = 0.0f;
    for (int i = 1; i <= ii; ++i) sum += s.gamStep(i) * s.gamStep(i);
    sum = sum + s.pitchFactorStep * s.pitchFactorStep + s.adwStep * s.adwStep;
    s.rmsStep = std::sqrt(sum / static_cast<float>(nn)) / rf;

    if (s.rmsStep <= kDesignTolerance) {
      // Section data and totals for the final circulation; the far wake
      // stays that of the last iterate.
      if (updateWake) GMINFL(s, s, s, s);
      INDVEL(s, s, s);
      FORCES(s, s, s, s, s, forcesMode(mode), ctx.sink);
      // The blade angle follows from the inverse lift curve; a station whose
      // lift coefficient has no angle (at or beyond a lift limit) has no
      // blade angle, and the rotor is no design.
      for (int i = 1; i <= ii; ++i) {
        if (s.stalled(i)) {
          ctx.sink.message("(1X,A,I3,A,F7.3)",
                           {"Design not converged: no angle of attack at station", int32_t{i},
                            " gives CL =", s.sectionCl(i)});
          return DesignEnd::NoSectionAngle;
        }
      }
      markSolved(s, s);
      return DesignEnd::Converged;
    }

    halvings = 0;
    if (++iter > kDesignIterations) return DesignEnd::IterationLimit;
  }
}

namespace {

// A converged design stands only as a rotor every figure of which is a
// finite number: chords, blade angles and the report's figures.
DesignEnd designStands(ModelRun &ctx, DesignEnd end) {
  RotorState &s = ctx.s;
  if (!s.converged) return end;
  bool finite = iterateIsSolution(s);
  for (int i = 1; i <= s.stationCount && finite; ++i) finite = std::isfinite(s.chord(i));
  if (finite) return end;
  s.converged = false;
  report(ctx.sink, "Design not converged: the iterate is not a finite number");
  return DesignEnd::NotFinite;
}

}  // namespace

DesignEnd DESDRIVE(ModelRun &ctx, DesignMode mode) {
  RotorState &s = ctx.s;
  GMINFL(s, s, s, s);
  DesignEnd end = DESNEWT(ctx, s.freeWake, mode);
  if (!s.converged) {
    if (end == DesignEnd::IterationLimit) ctx.sink.message("(/1X,A)", {kGradedMomentumLimit});
    return end;
  }
  if (s.gradedMomentum) return designStands(ctx, end);

  POTINFL(s, s, s, s);
  end = DESNEWT(ctx, false, mode);
  if (!s.converged && end == DesignEnd::IterationLimit)
    ctx.sink.message("(/1X,A)", {kPotentialLimit});
  return designStands(ctx, end);
}

void presetDesignInputs(const RotorState &s, DesignInputs &des) {
  const float r = s.tipRadius;
  const float v = s.flightSpeed;
  const float rho = s.density;
  des.desTipRadius = r;
  des.desSpeed = v;
  des.desAdvOrRpm = s.advanceRatio;
  des.desHubRadius = s.hubRadiusRatio * r;
  des.desWakeBodyRadius = s.wakeBodyRadius * r;
  des.desThrust = s.thrustCoef * rho * (v * v) * (r * r);
  des.desPower = s.powerCoef * rho * (v * v * v) * (r * r);
  des.thrustPrescribed = false;
  des.powerPrescribed = true;
  float tipNum = 0.0f, tipDen = 0.0f, hubNum = 0.0f, hubDen = 0.0f;
  for (int i = 1; i <= s.stationCount; ++i) {
    const float x = s.stationRadius(i);
    const float dx = s.stationWidth(i);
    const float wTip = dx * pow10(s.hubRadiusRatio - x);
    const float wHub = dx * pow10(s.tipRadiusRatio - x);
    tipNum = tipNum + s.sectionCl(i) * wTip;
    tipDen = tipDen + wTip;
    hubNum = hubNum + s.sectionCl(i) * wHub;
    hubDen = hubDen + wHub;
  }
  des.desTipCl = tipNum / tipDen;
  des.desHubCl = hubNum / hubDen;
}

void underrelaxTwist(ModelRun &ctx, float omega) {
  RotorState &s = ctx.s;
  for (int i = 1; i <= s.stationCount; ++i) {
    s.bladeAngle(i) = s.savedBladeAngle(i) + omega * (s.bladeAngle(i) - s.savedBladeAngle(i));
    s.bladeAngleRef(i) =
        s.savedBladeAngleRef(i) + omega * (s.bladeAngleRef(i) - s.savedBladeAngleRef(i));
  }
  // The driver meets prescribedValue, so it is set from the held total first.
  if (s.thrustPrescribed) {
    s.prescribedValue = s.desThrustCoef;
    OPDRIVE(ctx, Prescribed::Thrust, Held::BladeAngle);
  }
  if (s.powerPrescribed) {
    s.prescribedValue = s.desPowerCoef;
    OPDRIVE(ctx, Prescribed::Power, Held::BladeAngle);
  }
}

}  // namespace dravik
