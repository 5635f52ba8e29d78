// Operating-point driver.
#include "model/oper/driver.h"

#include <cmath>

#include "model/aero/span.h"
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
void startingCirculation(RotorState &s, const SolverWorkspace &work) {
  const float lam = s.op.advanceRatio;
  const StationSections sections(s.geometry, s.section);
  for (int i = 1; i <= s.geometry.stationCount; ++i) {
    const SectionParams &sec = sections.params(i);
    const float alphaMid = (sec.alphaClMinHi + sec.alphaClMaxLo) / 2.0f;
    const float x = s.geometry.stationRadius(i);
    const float t = x / lam;
    const float u = s.op.ductVelRatio + s.external.nacelleAxialVel(i);
    float mach2 =
        (t * t + u * u) * (s.op.flightSpeed * s.op.flightSpeed) / (s.fluid.speedOfSound * s.fluid.speedOfSound);
    if (mach2 >= 0.81f) mach2 = 0.81f;
    const float pg = 1.0f / std::sqrt(1.0f - mach2);
    const float alpha0 = (sec.alphaZeroLift - alphaMid) / pg + alphaMid;
    const float liftFactor = std::sqrt(1.0f + t * t) * s.geometry.chord(i) * sec.liftSlope * 0.5f * pg;
    const float self = work.inducedTanGam(i, i);
    s.solution.gam(i) = (s.geometry.bladeAngle(i) - std::atan2(lam, x) - alpha0) / (1.0f / liftFactor + self);
    s.solution.inducedTan(i) = self * s.solution.gam(i);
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
  d.add(s.geometry.stationCount);
  d.add(s.geometry.bladeCount);
  for (float v :
       {s.fluid.density, s.fluid.speedOfSound, s.fluid.viscosity, s.geometry.tipRadius, s.op.flightSpeed, s.op.advanceRatio,
        s.geometry.hubRadiusRatio, s.external.wakeBodyRadius, s.section.alphaZeroLift, s.section.liftSlope, s.section.clMax, s.section.clMin, s.section.cdMin,
        s.section.clAtCdMin, s.section.dCdDCl2, s.section.reynoldsRef, s.section.reynoldsExp, s.op.ductVelRatio})
    d.add(v);
  d.add(s.op.ductOn);
  // Every section along the span, with its table.
  const SectionSpan &span = s.section.span;
  if (!spanUniform(s.section)) {
    d.add(span.count);
    d.add(span.edited);
    for (int k = 1; k <= span.count; ++k) {
      const SectionParams p = spanParams(s.section, k);
      const SpanSection &sec = span.list(k);
      for (float v : {sec.radius, p.alphaZeroLift, p.liftSlope, p.clMax, p.clMin, p.cdMin,
                      p.clAtCdMin, p.dCdDCl2, p.reynoldsRef, p.reynoldsExp, p.cmConst})
        d.add(v);
      d.add(sec.polar);
      if (!sec.polar) continue;
      d.add(sec.table.rows);
      d.add(sec.table.reynolds);
      for (int r = 1; r <= sec.table.rows; ++r)
        for (float v : {sec.table.alphaDeg(r), sec.table.cl(r), sec.table.cd(r), sec.table.cm(r)})
          d.add(v);
    }
  }
  const int n = s.geometry.stationCount >= 1 && s.geometry.stationCount <= IX ? s.geometry.stationCount : 0;
  for (int i = 1; i <= n; ++i) {
    d.add(s.geometry.stationRadius(i));
    d.add(s.geometry.chord(i));
    d.add(s.geometry.bladeAngle(i));
    d.add(s.geometry.bladeAngleRef(i));
    d.add(s.external.nacelleAxialVel(i));
  }
  const int m = s.external.slipProfileCount >= 2 && s.external.slipProfileCount <= SLIPX ? s.external.slipProfileCount : 0;
  d.add(static_cast<int32_t>(m));
  for (int k = 1; k <= m; ++k) {
    d.add(s.external.slipRadius(k));
    d.add(s.external.slipAxialVel(k));
    d.add(s.external.slipTanVel(k));
  }
  return d.h;
}

void markSolved(RotorState &s) {
  s.op.converged = true;
  s.op.solvedInputs = solveInputsDigest(s);
  // Whoever converged it says which system it solved (OPDRIVE does).
  s.op.pointSystem.known = false;
}

bool solutionCurrent(const RotorState &s) {
  return s.op.converged && s.op.solvedInputs == solveInputsDigest(s);
}

bool iterateIsSolution(const RotorState &s) {
  // The figures the report shows are these coefficients scaled by powers of
  // V, R and rho: a product that overflows is no operating point either.
  const float v = s.op.flightSpeed;
  const float r = s.geometry.tipRadius;
  const float rho = s.fluid.density;
  const float lam = s.op.advanceRatio;
  if (!(std::isfinite(lam) && lam > 0.0f && std::isfinite(s.op.wakeAdvanceRatio))) return false;
  const float q = rho * (v * v) * (r * r);
  const float figures[] = {s.coef.thrustCoef,     s.coef.powerCoef,         s.coef.torqueCoef,
                           s.coef.thrustCoef * q, s.coef.powerCoef * q * v, s.coef.torqueCoef * q * r,
                           v / (lam * r)};
  for (float f : figures)
    if (!std::isfinite(f)) return false;
  for (int i = 1; i <= s.geometry.stationCount; ++i)
    if (!std::isfinite(s.solution.gam(i)) || !std::isfinite(s.geometry.bladeAngle(i))) return false;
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
bool passStands(RotorState &s, SolveEnd end, const char *limitMessage,
                bool reportLimit, MessageSink &sink) {
  if (end == SolveEnd::Singular || end == SolveEnd::NotFinite) return false;
  if (!iterateIsSolution(s)) {
    sink.list({" "});
    sink.list({"Iterate not finite or not physical: no solution"});
    s.op.converged = false;
    return false;
  }
  if (end == SolveEnd::IterationLimit && reportLimit) {
    sink.list({" "});
    sink.list({limitMessage});
  }
  // A converged pass records the inputs its solution belongs to.
  if (s.op.converged) markSolved(s);
  return true;
}

// After a pass: a converged solution records the system it solves, with
// the formulation of the pass and the wake option of the Graded Momentum
// pass (whose wake pitch a Potential pass holds).
void recordSystem(RotorState &s, Prescribed kind, Held hold) {
  if (!s.op.converged) return;
  s.op.pointSystem = {true, kind, hold, s.op.influenceKind, s.op.freeWake};
}

}  // namespace

DriveSummary OPDRIVE(ModelRun &ctx, Prescribed kind, Held hold, const DriveOptions &options) {
  RotorState &s = ctx.s;
  const float ud = s.op.ductVelRatio;
  DriveSummary summary;

  resolveSpan(s.geometry, s.section);
  s.op.bladeAngleChange = 0.0f;
  s.op.wakeAdvanceRatio = s.op.advanceRatio * ud;
  GMINFL(s.geometry, s.solution, s.op, ctx.work);
  startingCirculation(s, ctx.work);

  if (s.op.freeWake) {
    // Start the wake at the circulation-weighted mean pitch of the blade
    // flow. A circulation that weighs to nothing (all zero) has no mean
    // pitch: the undisturbed pitch stays.
    ensureFarWake(s.geometry, s.op, s.external, s.solution, ctx.work, ctx.sink);
    FORCES(s.fluid, s.section, s.op, s.external, s.geometry, s.solution, s.coef, ctx.work, ForcesMode::Analysis, ctx.sink);
    const float lw = s.op.advanceRatio * s.coef.pitchSumNum / s.coef.pitchSumDen * ud;
    if (std::isfinite(lw) && lw != 0.0f) s.op.wakeAdvanceRatio = lw;
  }

  summary.lastPass = OPSOLVE(ctx, kind, hold, s.op.freeWake, options.newton);
  const SolveEnd end = summary.lastPass.end;
  const bool gmStands = passStands(s, end, kGradedMomentumLimit, options.reportLimits, ctx.sink);
  recordSystem(s, kind, hold);
  summary.gradedMomentumLimit = gmStands && end == SolveEnd::IterationLimit;
  if (!gmStands || s.op.gradedMomentum) {
    summary.endedAtLimit = summary.gradedMomentumLimit;
    return summary;
  }

  // Potential pass from the Graded Momentum solution, wake pitch frozen. It
  // runs after a Graded Momentum pass that ran out of iterations too, and
  // its own end decides whether the point stands.
  POTINFL(s.geometry, s.solution, s.op, ctx.work);
  summary.lastPass = OPSOLVE(ctx, kind, hold, false, options.newton);
  const SolveEnd potEnd = summary.lastPass.end;
  const bool potStands = passStands(s, potEnd, kPotentialLimit, options.reportLimits, ctx.sink);
  recordSystem(s, kind, hold);
  summary.potentialLimit = potStands && potEnd == SolveEnd::IterationLimit;
  summary.endedAtLimit = summary.potentialLimit;
  return summary;
}

}  // namespace dravik
