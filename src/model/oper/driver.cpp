// Operating-point driver.
#include "model/oper/driver.h"

#include <cmath>

#include "model/oper/forces.h"
#include "model/oper/potential.h"
#include "model/oper/solver.h"
#include "model/oper/summary.h"
#include "model/oper/wake.h"

namespace dravik {
namespace {

// Circulation from a linearised lifting line: the section lift slope
// (compressibility by Prandtl-Glauert at the undisturbed local Mach number,
// capped at 0.9) against the Graded Momentum self-induction of the station.
void startingCirculation(const RotorState &s, BladeSolution &sol) {
  const float lam = s.advanceRatio;
  const float alphaMid = (s.alphaClMinHi + s.alphaClMaxLo) / 2.0f;
  for (int i = 1; i <= s.stationCount; ++i) {
    const float x = s.stationRadius(i);
    const float t = x / lam;
    const float u = s.ductVelRatio + s.nacelleAxialVel(i);
    float mach2 =
        (t * t + u * u) * (s.flightSpeed * s.flightSpeed) / (s.speedOfSound * s.speedOfSound);
    if (mach2 >= 0.81f) mach2 = 0.81f;
    const float pg = 1.0f / std::sqrt(1.0f - mach2);
    const float alpha0 = (s.alphaZeroLift - alphaMid) / pg + alphaMid;
    const float liftFactor = std::sqrt(1.0f + t * t) * s.chord(i) * s.liftSlope * 0.5f * pg;
    const float self = s.inducedTanGam(i, i);
    sol.gam(i) = (s.bladeAngle(i) - std::atan2(lam, x) - alpha0) / (1.0f / liftFactor + self);
    sol.inducedTan(i) = self * sol.gam(i);
  }
}

// The far-wake arrays are read by the force integration before the first
// far-wake solution of this operating point. They normally hold the
// stream tubes of the rotor's definition or of the previous solution; if
// they hold no usable geometry (a zero radius, or values that are not
// finite after a failed solution), compute them for the starting
// circulation.
void ensureFarWake(const RotorGeometry &geometry, const OperatingPoint &op,
                   const ExternalFlow &flow, BladeSolution &sol, SolverWorkspace &work,
                   MessageSink &sink) {
  for (int i = 1; i <= geometry.stationCount; ++i) {
    const float xw = sol.wakeRadius(i);
    if (!(xw > 0.0f) || !std::isfinite(xw) || !std::isfinite(sol.wakeInducedTan(i))) {
      SETXW(geometry, op, flow, sol, work, sink);
      return;
    }
  }
}

}  // namespace

namespace {

// FNV-1a over the bytes of each value.
struct Digest {
  uint64_t h = 1469598103934665603ull;
  void add(const void *p, size_t n) {
    const auto *b = static_cast<const unsigned char *>(p);
    for (size_t k = 0; k < n; ++k) {
      h ^= b[k];
      h *= 1099511628211ull;
    }
  }
  void add(float v) { add(&v, sizeof v); }
  void add(int32_t v) { add(&v, sizeof v); }
  void add(bool v) { add(static_cast<int32_t>(v)); }
};

}  // namespace

uint64_t solveInputsDigest(const RotorState &s) {
  Digest d;
  d.add(s.stationCount);
  d.add(s.bladeCount);
  for (float v :
       {s.density, s.speedOfSound, s.viscosity, s.tipRadius, s.flightSpeed, s.advanceRatio,
        s.hubRadiusRatio, s.wakeBodyRadius, s.alphaZeroLift, s.liftSlope, s.clMax, s.clMin, s.cdMin,
        s.clAtCdMin, s.dCdDCl2, s.reynoldsRef, s.reynoldsExp, s.ductVelRatio})
    d.add(v);
  d.add(s.ductOn);
  const int n = s.stationCount >= 1 && s.stationCount <= IX ? s.stationCount : 0;
  for (int i = 1; i <= n; ++i) {
    d.add(s.stationRadius(i));
    d.add(s.chord(i));
    d.add(s.bladeAngle(i));
    d.add(s.bladeAngleRef(i));
    d.add(s.nacelleAxialVel(i));
  }
  const int m = s.slipProfileCount >= 2 && s.slipProfileCount <= SLIPX ? s.slipProfileCount : 0;
  d.add(static_cast<int32_t>(m));
  for (int k = 1; k <= m; ++k) {
    d.add(s.slipRadius(k));
    d.add(s.slipAxialVel(k));
    d.add(s.slipTanVel(k));
  }
  return d.h;
}

void markSolved(const RotorState &s, OperatingPoint &op) {
  op.converged = true;
  op.solvedInputs = solveInputsDigest(s);
}

bool solutionCurrent(const RotorState &s) {
  return s.converged && s.solvedInputs == solveInputsDigest(s);
}

bool iterateIsSolution(const RotorState &s) {
  // The figures the report shows are these coefficients scaled by powers of
  // V, R and rho: a product that overflows is no operating point either.
  const float v = s.flightSpeed;
  const float r = s.tipRadius;
  const float rho = s.density;
  const float lam = s.advanceRatio;
  if (!(std::isfinite(lam) && lam > 0.0f && std::isfinite(s.wakeAdvanceRatio))) return false;
  const float q = rho * (v * v) * (r * r);
  const float figures[] = {s.thrustCoef,     s.powerCoef,         s.torqueCoef,
                           s.thrustCoef * q, s.powerCoef * q * v, s.torqueCoef * q * r,
                           v / (lam * r)};
  for (float f : figures)
    if (!std::isfinite(f)) return false;
  for (int i = 1; i <= s.stationCount; ++i)
    if (!std::isfinite(s.gam(i)) || !std::isfinite(s.bladeAngle(i))) return false;
  // Nor is an iterate whose report would show a figure that is not a
  // number (a Mach number past single precision at a tiny speed of sound,
  // propeller coefficients of 0/0 at a vanishing flight speed...).
  return reportFiguresFinite(s);
}

namespace {

// How a pass ended: false when it failed outright. A pass that ran out of
// iterations is reported (unless the caller reports it) and the driver goes
// on, but only a converged pass leaves a result: `converged` of `op`, the
// operating point of `s`, stays as the pass left it.
bool passStands(const RotorState &s, OperatingPoint &op, SolveEnd end, const char *limitMessage,
                bool reportLimit, MessageSink &sink) {
  if (end == SolveEnd::Singular || end == SolveEnd::NotFinite) return false;
  if (!iterateIsSolution(s)) {
    sink.list({" "});
    sink.list({"Iterate not finite or not physical: no solution"});
    op.converged = false;
    return false;
  }
  if (end == SolveEnd::IterationLimit && reportLimit) {
    sink.list({" "});
    sink.list({limitMessage});
  }
  // A converged pass records the inputs its solution belongs to.
  if (op.converged) markSolved(s, op);
  return true;
}

}  // namespace

DriveSummary OPDRIVE(ModelRun &ctx, Prescribed kind, Held hold, const DriveOptions &options) {
  RotorState &s = ctx.s;
  const float ud = s.ductVelRatio;
  DriveSummary summary;

  s.bladeAngleChange = 0.0f;
  s.wakeAdvanceRatio = s.advanceRatio * ud;
  GMINFL(s, s, s, s);
  startingCirculation(s, s);

  if (s.freeWake) {
    // Start the wake at the circulation-weighted mean pitch of the blade
    // flow. A circulation that weighs to nothing (all zero) has no mean
    // pitch: the undisturbed pitch stays.
    ensureFarWake(s, s, s, s, s, ctx.sink);
    FORCES(s, s, s, s, s, ForcesMode::Analysis, ctx.sink);
    const float lw = s.advanceRatio * s.pitchSumNum / s.pitchSumDen * ud;
    if (std::isfinite(lw) && lw != 0.0f) s.wakeAdvanceRatio = lw;
  }

  const SolveEnd end = OPSOLVE(ctx, kind, hold, s.freeWake);
  const bool gmStands = passStands(s, s, end, kGradedMomentumLimit, options.reportLimits, ctx.sink);
  summary.gradedMomentumLimit = gmStands && end == SolveEnd::IterationLimit;
  if (!gmStands || s.gradedMomentum) {
    summary.endedAtLimit = summary.gradedMomentumLimit;
    return summary;
  }

  // Potential pass from the Graded Momentum solution, wake pitch frozen. It
  // runs after a Graded Momentum pass that ran out of iterations too, and
  // its own end decides whether the point stands.
  POTINFL(s, s, s, s);
  const SolveEnd potEnd = OPSOLVE(ctx, kind, hold, false);
  const bool potStands = passStands(s, s, potEnd, kPotentialLimit, options.reportLimits, ctx.sink);
  summary.potentialLimit = potStands && potEnd == SolveEnd::IterationLimit;
  summary.endedAtLimit = summary.potentialLimit;
  return summary;
}

}  // namespace dravik
