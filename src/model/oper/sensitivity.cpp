// Adjoint sensitivities of a converged operating point.
//
// Design variables p: each station's blade angle and chord, the rpm and the
// flight speed (the common pitch is the sum of the station angles). The
// Newton residual R depends on them directly in
//   - the section rows (c CL W - 2 Gamma: the blade angle through the angle
//     of attack, the chord, the flight speed through the section Mach number
//     W V / a),
//   - the load row (the profile-drag integrals through the angle of attack,
//     the chord and the Reynolds number; a prescribed thrust, torque or
//     power in N, N-m or W is a coefficient that changes with V),
//   - the rows that hold the advance ratio, V / (Omega R), at a given rpm,
//   - the wake-pitch row when the held wake advance ratio follows the
//     design: a rigid wake at a held advance ratio keeps lw = lambda Ud, and
//     a Potential pass holds the pitch that the free-wake Graded Momentum
//     pass found, whose own derivatives come from an adjoint of that pass.
// The inviscid integrals and the far wake depend on the design only
// through the unknowns, so their share comes from the adjoint vectors.
#include "model/oper/sensitivity.h"

#include <cmath>
#include <limits>
#include <memory>

#include "model/aero/section.h"
#include "model/oper/blade_section.h"
#include "model/oper/driver.h"
#include "model/oper/forces.h"
#include "model/oper/potential.h"
#include "model/oper/solver.h"
#include "model/oper/summary.h"
#include "model/oper/wake.h"
#include "model/run.h"
#include "numeric/pivsolve.h"

namespace dravik {
namespace {

// Lanes of the dual numbers: a station's blade angle and chord (c/R), and
// the flight speed at fixed advance ratio.
enum : int { kDesignBeta, kDesignChord, kDesignVel, kDesignLanes = 4 };
using DesignDual = Dual<kDesignLanes>;

// Partial derivatives of the residual rows and of the thrust and power
// coefficients with respect to the design variables, at fixed unknowns.
struct SystemPartials {
  StationArray secBeta, secChord, secVel;  // section row i
  StationArray loadBeta, loadChord;        // row II+1
  StationArray wakeBeta, wakeChord;        // row II+2
  float rowRpm[3] = {}, rowVel[3] = {};    // rows II+1, II+2, II+3
  StationArray ctBeta, ctChord, cpBeta, cpChord;
  float ctVel = 0.0f, cpVel = 0.0f;
};

// The section rows and the profile-drag integrals on dual numbers: the
// kinematics at the present unknowns are constants, the blade angle, the
// chord and the flight speed are the variables.
void sectionPartials(const RotorState &s, SystemPartials &p) {
  const RotorGeometry &g = s.geometry;
  const float mach2 = flightMachSquared(s.fluid, s.op);
  const float vel = s.op.flightSpeed;
  float ctVel = 0.0f, cpVel = 0.0f;
  for (int i = 1; i <= g.stationCount; ++i) {
    const float x = g.stationRadius(i);
    const float weight = g.bladeCountReal * g.stationWidth(i);
    const DesignDual t = constant<DesignDual>(x / s.op.advanceRatio);
    const SectionFlow<DesignDual> flow =
        sectionFlow(g, s.op, s.external, i, t, constant<DesignDual>(s.solution.inducedTan(i)));
    // The section works at the local Mach number W V / a, so for its
    // compressibility a relative change of V is one of W.
    DesignDual wMach = flow.w;
    wMach.d[kDesignVel] = flow.w.v / vel;
    const DesignDual alpha = variable<DesignDual>(g.bladeAngle(i), kDesignBeta) - flow.phi;
    bool stalled = false;
    const DesignDual cl = sectionLift(s.section, mach2, alpha, wMach, stalled);
    const DesignDual chord = variable<DesignDual>(g.chord(i), kDesignChord);
    const DesignDual f =
        sectionResidual(chord, cl, flow.w, constant<DesignDual>(s.solution.gam(i)));
    const DesignDual re =
        reynoldsNumber(chord, s.fluid.density, variable<DesignDual>(vel, kDesignVel), g.tipRadius,
                       flow.w, s.fluid.viscosity);
    const DesignDual cd = sectionDrag(s.section, mach2, alpha, wMach, re);
    const DesignDual ct = viscousThrust(chord, flow.w, cd, flow.wa, weight);
    const DesignDual cp = viscousPower(chord, flow.w, cd, flow.wt, weight, t);
    p.secBeta(i) = f.d[kDesignBeta];
    p.secChord(i) = f.d[kDesignChord];
    p.secVel(i) = f.d[kDesignVel];
    p.ctBeta(i) = ct.d[kDesignBeta];
    p.ctChord(i) = ct.d[kDesignChord];
    p.cpBeta(i) = cp.d[kDesignBeta];
    p.cpChord(i) = cp.d[kDesignChord];
    ctVel = ctVel + ct.d[kDesignVel];
    cpVel = cpVel + cp.d[kDesignVel];
  }
  p.ctVel = ctVel;
  p.cpVel = cpVel;
}

// True when the system holds the advance ratio at the rpm and flight speed.
bool holdsAdvanceRatio(const PointSystem &sys) {
  return sys.kind == Prescribed::AdvanceRatio || sys.hold == Held::Rpm;
}

// Rows II+1..II+3: the load row's share of the profile-drag partials and a
// prescribed load held in its own units; the held advance ratio
// lambda0 = V / (Omega R), so d/d rpm = -lambda0 / rpm and d/dV = lambda0 / V;
// a rigid wake's pitch lambda0 Ud at a held advance ratio. A free wake pitch
// row does not depend on the design; a Potential pass's held pitch is set
// by the caller.
void heldRowPartials(const RotorState &s, const PointSystem &sys, bool freeWakePitch,
                     SystemPartials &p) {
  const int stations = s.geometry.stationCount;
  const float lam = s.op.advanceRatio;
  const float vel = s.op.flightSpeed;
  const float rpm = rotorRpm(s);
  const float presc = s.op.prescribedValue;
  for (int i = 1; i <= stations; ++i) {
    p.loadBeta(i) = 0.0f;
    p.loadChord(i) = 0.0f;
    p.wakeBeta(i) = 0.0f;
    p.wakeChord(i) = 0.0f;
  }
  for (int k = 0; k < 3; ++k) p.rowRpm[k] = p.rowVel[k] = 0.0f;

  // Row II+1.
  const auto loadShare = [&](const StationArray &beta, const StationArray &chord, float v,
                             float scale, float powerOfV) {
    for (int i = 1; i <= stations; ++i) {
      p.loadBeta(i) = beta(i) * scale;
      p.loadChord(i) = chord(i) * scale;
    }
    p.rowVel[0] = v * scale + powerOfV * presc / vel;
  };
  switch (sys.kind) {
    case Prescribed::Thrust:
      loadShare(p.ctBeta, p.ctChord, p.ctVel, 1.0f, 2.0f);
      break;
    case Prescribed::Torque:
      loadShare(p.cpBeta, p.cpChord, p.cpVel, lam, 2.0f);
      break;
    case Prescribed::Power:
      loadShare(p.cpBeta, p.cpChord, p.cpVel, 1.0f, 3.0f);
      break;
    case Prescribed::AdvanceRatio:
      p.rowRpm[0] = lam / rpm;
      p.rowVel[0] = -lam / vel;
      break;
  }
  // Row II+2.
  if (!freeWakePitch && !sys.freeWake && holdsAdvanceRatio(sys)) {
    p.rowRpm[1] = s.op.ductVelRatio * lam / rpm;
    p.rowVel[1] = -s.op.ductVelRatio * lam / vel;
  }
  // Row II+3.
  if (sys.hold == Held::Rpm) {
    p.rowRpm[2] = lam / rpm;
    p.rowVel[2] = -lam / vel;
  }
}

// psi^T dR/dp for every design variable, psi an adjoint vector (0-based).
struct Reaction {
  StationArray beta, chord;
  float rpm = 0.0f, vel = 0.0f;
};

Reaction react(const SystemPartials &p, const float *psi, int stations) {
  Reaction r;
  const float load = psi[stations], wake = psi[stations + 1];
  float vel = 0.0f;
  for (int i = 1; i <= stations; ++i) {
    const float sec = psi[i - 1];
    r.beta(i) = sec * p.secBeta(i) + load * p.loadBeta(i) + wake * p.wakeBeta(i);
    r.chord(i) = sec * p.secChord(i) + load * p.loadChord(i) + wake * p.wakeChord(i);
    vel = vel + sec * p.secVel(i);
  }
  float rpm = 0.0f;
  for (int k = 0; k < 3; ++k) {
    rpm = rpm + psi[stations + k] * p.rowRpm[k];
    vel = vel + psi[stations + k] * p.rowVel[k];
  }
  r.rpm = rpm;
  r.vel = vel;
  return r;
}

// Influence, induced velocities, far wake, forces and the Newton rows at
// the converged point of `s`. With `wakeColumn` the Potential influence's
// wake-advance-ratio sensitivity is taken by a central difference of the
// influence set-up (its own, from the potential of the previous call, is
// not complete at a free tip, where the wake outside the blade is never
// stored); the Newton column of the wake advance ratio then moves the
// solution as the driver would.
void evaluateSystem(RotorState &s, SolverWorkspace &work, const PointSystem &sys,
                    bool freeWakePitch, bool wakeColumn, MessageSink &sink) {
  RotorGeometry &g = s.geometry;
  if (sys.influence == Influence::Potential) {
    if (wakeColumn) {
      const float lw = s.op.wakeAdvanceRatio;
      const float h = 0.01f * lw;
      StationArray vtPlus;
      for (const float sign : {1.0f, -1.0f}) {
        s.op.wakeAdvanceRatio = lw + sign * h;
        POTINFL(g, s.solution, s.op, work);
        INDVEL(g, work, s.solution);
        for (int i = 1; i <= g.stationCount; ++i) {
          if (sign > 0.0f)
            vtPlus(i) = s.solution.inducedTan(i);
          else
            work.inducedTanAdw(i) = (vtPlus(i) - s.solution.inducedTan(i)) / (2.0f * h);
        }
      }
      const StationArray vtAdw = work.inducedTanAdw;
      s.op.wakeAdvanceRatio = lw;
      POTINFL(g, s.solution, s.op, work);
      work.inducedTanAdw = vtAdw;
    } else {
      POTINFL(g, s.solution, s.op, work);
    }
  } else {
    GMINFL(g, s.solution, s.op, work);
  }
  INDVEL(g, work, s.solution);
  SETXW(g, s.op, s.external, s.solution, work, sink);
  FORCES(s.fluid, s.section, s.op, s.external, g, s.solution, s.coef, work, ForcesMode::Analysis,
         sink);
  newtonRows(s, work, sys.kind, sys.hold, freeWakePitch);
}

using Square = FArray2<float, 1, NEWTX, 1, NEWTX>;

// Solves A^T psi = g for the `nrhs` columns of `rhs` (leading dimension
// NEWTX), A the Newton matrix of `work`; false when A is singular or a
// solution is not finite.
bool transposeSolve(const SolverWorkspace &work, int n, float *rhs, int nrhs, Square &at) {
  for (int j = 1; j <= n; ++j)
    for (int i = 1; i <= n; ++i) at(i, j) = work.newtonMatrix(j, i);
  if (!PIVSOLVE(NEWTX, n, at.v, rhs, nrhs)) return false;
  for (int k = 0; k < nrhs; ++k)
    for (int m = 0; m < n; ++m)
      if (!std::isfinite(rhs[k * NEWTX + m])) return false;
  return true;
}

// The gradient of a coefficient with respect to the unknowns, as the load
// row holds it: circulations, advance ratio, wake advance ratio, pitch.
void coefficientGradient(int stations, const StationArray &invGam, const StationArray &visGam,
                         float adv, float adw, float beta, float *g) {
  for (int j = 1; j <= stations; ++j) g[j - 1] = invGam(j) + visGam(j);
  g[stations] = adv;
  g[stations + 1] = adw;
  g[stations + 2] = beta;
}

// The wake pitch that a free-wake Graded Momentum pass finds for the
// operating point of `s` (whose Potential pass held it), as its derivatives
// psi^T dR/dp = -dlw/dp with A^T psi = e(II+2) of the Graded Momentum
// system. That system is solved again from the present solution (with a
// held rpm the free pitch change makes the start's blade angles
// immaterial); it must find the pitch the Potential pass held. `work` and
// `at` are scratch space.
SensSummary gradedMomentumWakePitch(const RotorState &s, SystemPartials &work, Square &at,
                                    Reaction &out, MessageSink &quiet) {
  const PointSystem &sys = s.op.pointSystem;
  const int stations = s.geometry.stationCount;
  auto gm = std::make_unique<ModelRun>(quiet);
  gm->s = s;
  const PointSystem gmSys{true, sys.kind, sys.hold, Influence::GradedMomentum, true};
  const SolveEnd end = OPSOLVE(*gm, sys.kind, sys.hold, true).end;
  const float lw = s.op.wakeAdvanceRatio;
  if (end != SolveEnd::Converged ||
      !(std::fabs(gm->s.op.wakeAdvanceRatio - lw) <= 1.0e-4f * std::fabs(lw)))
    return {SensEnd::WakeNotFound,
            "Sensitivities: the Graded Momentum wake pitch could not be found again"};
  evaluateSystem(gm->s, gm->work, gmSys, true, false, quiet);
  sectionPartials(gm->s, work);
  heldRowPartials(gm->s, gmSys, true, work);
  float psi[NEWTX] = {};
  psi[stations + 1] = 1.0f;
  if (!transposeSolve(gm->work, stations + 3, psi, 1, at))
    return {SensEnd::Singular, "Sensitivities: singular Newton matrix"};
  out = react(work, psi, stations);
  return {SensEnd::Computed, ""};
}

bool derivativesFinite(const OutputDerivatives &d, int stations, bool speed) {
  for (int i = 1; i <= stations; ++i)
    if (!std::isfinite(d.beta(i)) || !std::isfinite(d.chord(i))) return false;
  return std::isfinite(d.pitch) && std::isfinite(d.rpm) && (!speed || std::isfinite(d.speed));
}

}  // namespace

SensSummary SENSITIV(const RotorState &s, RotorSensitivities &out) {
  if (!solutionCurrent(s))
    return {SensEnd::NoSolution, "No converged operating point: solve one first"};
  const PointSystem sys = s.op.pointSystem;
  if (!sys.known)
    return {SensEnd::NotAnalysis, "The solution is a design: solve its operating point first"};

  const int stations = s.geometry.stationCount;
  const int n = stations + 3;
  const bool potential = sys.influence == Influence::Potential;
  const bool freeWakePitch = !potential && sys.freeWake;
  // The pitch found by a free-wake Graded Momentum pass, held by the
  // Potential pass, moves with the design.
  const bool wakeFromGm = potential && sys.freeWake;
  const bool wakeFollows = wakeFromGm || (!sys.freeWake && holdsAdvanceRatio(sys));
  NullSink quiet;
  Square at;
  auto partials = std::make_unique<SystemPartials>();

  // The wake pitch's own derivatives, -dlw/dp, when the Potential pass holds
  // the pitch of a free-wake Graded Momentum pass.
  Reaction wakePitch;
  if (wakeFromGm) {
    const SensSummary found = gradedMomentumWakePitch(s, *partials, at, wakePitch, quiet);
    if (found.end != SensEnd::Computed) return found;
  }

  auto run = std::make_unique<ModelRun>(quiet);
  RotorState &e = run->s;
  SolverWorkspace &w = run->work;
  e = s;
  evaluateSystem(e, w, sys, freeWakePitch, potential && wakeFollows, quiet);
  SystemPartials &p = *partials;
  sectionPartials(e, p);
  heldRowPartials(e, sys, freeWakePitch, p);
  if (wakeFromGm) {
    // Row II+2 holds lw: its derivative is -dlw/dp.
    p.wakeBeta = wakePitch.beta;
    p.wakeChord = wakePitch.chord;
    p.rowRpm[1] = wakePitch.rpm;
    p.rowVel[1] = wakePitch.vel;
  }

  // Adjoint vectors of the thrust and power coefficients and of the advance
  // ratio, side by side.
  float rhs[3 * NEWTX] = {};
  coefficientGradient(stations, w.thrustInvGam, w.thrustVisGam, w.thrustInvAdv + w.thrustVisAdv,
                      w.thrustInvAdw + w.thrustVisAdw, w.thrustVisBeta, rhs);
  coefficientGradient(stations, w.powerInvGam, w.powerVisGam, w.powerInvAdv + w.powerVisAdv,
                      w.powerInvAdw + w.powerVisAdw, w.powerVisBeta, rhs + NEWTX);
  rhs[2 * NEWTX + stations] = 1.0f;
  if (!transposeSolve(w, n, rhs, 3, at))
    return {SensEnd::Singular, "Sensitivities: singular Newton matrix"};
  const Reaction rt = react(p, rhs, stations);
  const Reaction rp = react(p, rhs + NEWTX, stations);
  const Reaction rl = react(p, rhs + 2 * NEWTX, stations);

  // Dimensional outputs from the coefficients: T = CT q, P = CP q V,
  // Q = CP lambda q R with q = rho V^2 R^2; the efficiency CT / CP.
  const ReportSummary m = reportSummary(s);
  const float rho = s.fluid.density, vel = s.op.flightSpeed, rad = s.geometry.tipRadius;
  const float lam = s.op.advanceRatio;
  const float q = rho * (vel * vel) * (rad * rad);
  const float ct = s.coef.thrustCoef, cp = s.coef.powerCoef;
  RotorSensitivities r;
  r.stationCount = stations;
  for (int i = 1; i <= stations; ++i) r.radius(i) = s.geometry.stationRadius(i);
  r.thrust = m.thrust;
  r.torque = m.torque;
  r.power = m.power;
  r.efficiency = m.efficiency;
  r.pitchIsInput = sys.hold == Held::BladeAngle;
  r.rpmIsInput = holdsAdvanceRatio(sys);
  r.speedDerivatives = s.external.slipProfileCount < 2;

  // Total derivatives of CT, CP and lambda for one variable become those of
  // the four outputs; `speed` adds the explicit V of the dimensional scales.
  const auto outputs = [&](float dct, float dcp, float dlam, float &t, float &torque, float &pw,
                           float &eta, bool speed) {
    t = q * dct;
    pw = q * vel * dcp;
    torque = q * rad * (lam * dcp + cp * dlam);
    eta = (dct * cp - ct * dcp) / (cp * cp);
    if (speed) {
      t = t + 2.0f * m.thrust / vel;
      pw = pw + 3.0f * m.power / vel;
      torque = torque + 2.0f * m.torque / vel;
    }
  };
  float pitch[4] = {};
  for (int i = 1; i <= stations; ++i) {
    outputs(p.ctBeta(i) - rt.beta(i), p.cpBeta(i) - rp.beta(i), -rl.beta(i), r.dThrust.beta(i),
            r.dTorque.beta(i), r.dPower.beta(i), r.dEfficiency.beta(i), false);
    outputs((p.ctChord(i) - rt.chord(i)) / rad, (p.cpChord(i) - rp.chord(i)) / rad,
            -rl.chord(i) / rad, r.dThrust.chord(i), r.dTorque.chord(i), r.dPower.chord(i),
            r.dEfficiency.chord(i), false);
    pitch[0] = pitch[0] + r.dThrust.beta(i);
    pitch[1] = pitch[1] + r.dTorque.beta(i);
    pitch[2] = pitch[2] + r.dPower.beta(i);
    pitch[3] = pitch[3] + r.dEfficiency.beta(i);
  }
  if (r.pitchIsInput) {
    r.dThrust.pitch = pitch[0];
    r.dTorque.pitch = pitch[1];
    r.dPower.pitch = pitch[2];
    r.dEfficiency.pitch = pitch[3];
  }
  if (r.rpmIsInput)
    outputs(-rt.rpm, -rp.rpm, -rl.rpm, r.dThrust.rpm, r.dTorque.rpm, r.dPower.rpm,
            r.dEfficiency.rpm, false);
  if (r.speedDerivatives) {
    outputs(p.ctVel - rt.vel, p.cpVel - rp.vel, -rl.vel, r.dThrust.speed, r.dTorque.speed,
            r.dPower.speed, r.dEfficiency.speed, true);
  } else {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (OutputDerivatives *d : {&r.dThrust, &r.dTorque, &r.dPower, &r.dEfficiency}) d->speed = nan;
  }
  // A prescribed load does not move: its derivatives are zero exactly (the
  // flight speed's would otherwise keep the rounding of q dCT + 2 T / V).
  OutputDerivatives *held = sys.kind == Prescribed::Thrust   ? &r.dThrust
                            : sys.kind == Prescribed::Torque ? &r.dTorque
                            : sys.kind == Prescribed::Power  ? &r.dPower
                                                             : nullptr;
  if (held != nullptr) {
    const float speed = held->speed;
    *held = OutputDerivatives{};
    if (!r.speedDerivatives) held->speed = speed;
  }
  for (const OutputDerivatives *d : {&r.dThrust, &r.dTorque, &r.dPower, &r.dEfficiency})
    if (!derivativesFinite(*d, stations, r.speedDerivatives))
      return {SensEnd::NotFinite, "Sensitivities: a derivative is not a finite number"};
  out = r;
  return {SensEnd::Computed, ""};
}

}  // namespace dravik
