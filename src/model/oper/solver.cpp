// Newton solver of an operating point.
//
// Unknowns, in the order of the Newton system: gam(1..II), the advance ratio
// (II+1), the wake advance ratio (II+2) and a uniform blade-angle change
// (II+3). Rows 1..II are the section equations c CL W - 2 Gamma = 0, row II+1
// the prescribed thrust, torque, power or advance ratio, row II+2 the wake
// pitch, row II+3 the held advance ratio or blade angle.
#include "model/oper/solver.h"

#include <algorithm>
#include <cmath>

#include "model/aero/section.h"
#include "model/aero/span.h"
#include "model/oper/blade_section.h"
#include "model/oper/forces.h"
#include "model/oper/wake.h"
#include "model/oper/wake_pitch.h"
#include "numeric/arrowsolve.h"
#include "numeric/pivsolve.h"

namespace dravik {
namespace {

constexpr float MAX_BETA_STEP = 0.05f;  // blade-angle change per iteration, rad

// Influence matrix (when the wake pitch is free), induced velocities, far
// wake, section data and integrals at the present iterate.
void evaluate(ModelRun &ctx, bool freeWakePitch) {
  RotorState &s = ctx.s;
  if (freeWakePitch) GMINFL(s.geometry, s.solution, s.op, ctx.work);
  INDVEL(s.geometry, ctx.work, s.solution);
  SETXW(s.geometry, s.op, s.external, s.solution, ctx.work, ctx.sink);
  FORCES(s.fluid, s.section, s.op, s.external, s.geometry, s.solution, s.coef, ctx.work,
         ForcesMode::Analysis, ctx.sink);
}

// Adds the stored step to the unknowns (or takes it back off: adding the
// negated step is the same subtraction).
void moveByStep(RotorState &s, const SolverWorkspace &work, bool back) {
  const float sign = back ? -1.0f : 1.0f;
  const float db = sign * work.bladeAngleStep;
  s.op.advanceRatio += sign * work.advStep;
  s.op.wakeAdvanceRatio += sign * work.adwStep;
  for (int i = 1; i <= s.geometry.stationCount; ++i) {
    s.solution.gam(i) += sign * work.gamStep(i);
    s.geometry.bladeAngle(i) += db;
    s.geometry.bladeAngleRef(i) += db;
  }
  s.op.bladeAngleChange += db;
}

// Section rows 1..II: c CL W - 2 Gamma at each station, with the blade
// velocity triangle and the lift recomputed as the force integration does.
void sectionRows(RotorState &s, SolverWorkspace &work) {
  const int stations = s.geometry.stationCount;
  const float lam = s.op.advanceRatio;
  auto &m = work.newtonMatrix;
  const float mach2 = flightMachSquared(s.fluid, s.op);
  const StationSections sections(s.geometry, s.section);
  float fVt[IX];  // dF_i / d inducedTan(i)

  for (int i = 1; i <= stations; ++i) {
    const float x = s.geometry.stationRadius(i);
    const float tAdv = -(x / lam) / lam;  // d(x/lambda)/d lambda
    float wt, wtA, wtVt, wa, waA, waVt;
    bladeTriangle(s.geometry, s.op, s.external, s.solution, i, wt, wtA, wtVt, wa, waA, waVt);
    const float wtAdv = wtA * tAdv;
    const float waAdv = waA * tAdv;
    const float w = std::sqrt(wt * wt + wa * wa);
    const float phi = std::atan2(wa, wt);
    const float wAdv = (wt * wtAdv + wa * waAdv) / w;
    const float wVt = (wt * wtVt + wa * waVt) / w;
    const float phiAdv = (wt * waAdv - wa * wtAdv) / (w * w);
    const float phiVt = (wt * waVt - wa * wtVt) / (w * w);

    const float alpha = s.geometry.bladeAngle(i) - phi;
    float cl, clAlpha, clW;
    sections.lift(i, mach2, alpha, w, cl, clAlpha, clW, s.solution.stalled(i));
    s.solution.sectionCl(i) = cl;

    const float c = s.geometry.chord(i);
    const float f = sectionResidual(c, cl, w, s.solution.gam(i));
    work.residual(i) = -f;
    fVt[i - 1] = (clAlpha * -phiVt + clW * wVt) * w * c + c * cl * wVt;
    m(i, stations + 1) = (clAlpha * -phiAdv + clW * wAdv) * w * c + c * cl * wAdv;
    m(i, stations + 2) = fVt[i - 1] * work.inducedTanAdw(i);
    m(i, stations + 3) = w * c * clAlpha;
  }

  // Circulation columns, one contiguous column at a time.
  for (int j = 1; j <= stations; ++j) {
    float *col = m.column(j);
    const float *g = work.inducedTanGam.column(j);
    for (int i = 0; i < stations; ++i) col[i] = fVt[i] * g[i];
    col[j - 1] = col[j - 1] + -2.0f;
  }
}

// Row II+1: the prescribed quantity.
void loadRow(const RotorGeometry &geometry, const OperatingPoint &op, const Coefficients &coef,
             SolverWorkspace &work, Prescribed kind) {
  const int stations = geometry.stationCount;
  const int r = stations + 1;
  auto &m = work.newtonMatrix;
  const float lam = op.advanceRatio;
  // Prescribed thrust, torque or power: (inviscid + viscous) times a scale,
  // which is the advance ratio for the torque (power times advance ratio)
  // and 1 otherwise; the torque's advance-ratio column also carries the
  // power itself.
  const auto prescribe = [&](float inv, float vis, const StationArray &invGam,
                             const StationArray &visGam, float invAdv, float visAdv, float invAdw,
                             float visAdw, float visBeta, bool torque) {
    const float scale = torque ? lam : 1.0f;
    work.residual(r) = -((inv + vis) * scale - op.prescribedValue);
    for (int j = 1; j <= stations; ++j) m(r, j) = (invGam(j) + visGam(j)) * scale;
    m(r, stations + 1) = (invAdv + visAdv) * scale;
    if (torque) m(r, stations + 1) = m(r, stations + 1) + inv + vis;
    m(r, stations + 2) = (invAdw + visAdw) * scale;
    m(r, stations + 3) = visBeta * scale;
  };
  switch (kind) {
    case Prescribed::Thrust:
      prescribe(coef.thrustInv, coef.thrustVis, work.thrustInvGam, work.thrustVisGam,
                work.thrustInvAdv, work.thrustVisAdv, work.thrustInvAdw, work.thrustVisAdw,
                work.thrustVisBeta, false);
      break;
    case Prescribed::Torque:
    case Prescribed::Power:
      prescribe(coef.powerInv, coef.powerVis, work.powerInvGam, work.powerVisGam, work.powerInvAdv,
                work.powerVisAdv, work.powerInvAdw, work.powerVisAdw, work.powerVisBeta,
                kind == Prescribed::Torque);
      break;
    case Prescribed::AdvanceRatio:
      work.residual(r) = 0.0f;
      for (int j = 1; j <= stations + 3; ++j) m(r, j) = 0.0f;
      m(r, stations + 1) = 1.0f;
      break;
  }
}

// Row II+3: the advance ratio (the rpm) or the blade angle is held.
void holdRow(const RotorGeometry &geometry, SolverWorkspace &work, Held hold) {
  const int stations = geometry.stationCount;
  const int r = stations + 3;
  auto &m = work.newtonMatrix;
  work.residual(r) = 0.0f;
  for (int j = 1; j <= stations + 3; ++j) m(r, j) = 0.0f;
  m(r, hold == Held::Rpm ? stations + 1 : stations + 3) = 1.0f;
}

bool allFinite(const float *v, int n) {
  for (int k = 0; k < n; ++k)
    if (!std::isfinite(v[k])) return false;
  return true;
}

// The unknowns that rows II+1..II+3 hold where they are: a row whose only
// entry is a 1 in column n, with a zero right-hand side, says that unknown n
// does not move. Their columns go to `cols`; the count comes back.
int pinnedUnknowns(const RotorGeometry &geometry, const SolverWorkspace &work, int (&cols)[3]) {
  const int stations = geometry.stationCount;
  const int neq = stations + 3;
  int count = 0;
  for (int r = stations + 1; r <= neq; ++r) {
    if (work.residual(r) != 0.0f) continue;
    int col = 0;
    bool identity = true;
    for (int j = 1; j <= neq && identity; ++j) {
      const float a = work.newtonMatrix(r, j);
      if (a == 0.0f) continue;
      if (a == 1.0f && col == 0)
        col = j;
      else
        identity = false;
    }
    if (identity && col != 0) cols[count++] = col;
  }
  return count;
}

}  // namespace

void newtonRows(RotorState &s, SolverWorkspace &work, Prescribed kind, Held hold,
                bool freeWakePitch) {
  wakePitchRow(s.op, s.coef, work, s.geometry.stationCount, PitchSystem::OperatingPoint,
               freeWakePitch);
  sectionRows(s, work);
  loadRow(s.geometry, s.op, s.coef, work, kind);
  holdRow(s.geometry, work, hold);
}

void assembleNewton(ModelRun &ctx, Prescribed kind, Held hold, bool freeWakePitch) {
  evaluate(ctx, freeWakePitch);
  newtonRows(ctx.s, ctx.work, kind, hold, freeWakePitch);
}

SolveSummary OPSOLVE(ModelRun &ctx, Prescribed kind, Held hold, bool freeWakePitch,
                     const NewtonOptions &options) {
  RotorState &s = ctx.s;
  resolveSpan(s.geometry, s.section);
  SolveSummary summary;
  // Ends the solve; a failure's line goes to the sink and into the summary.
  const auto ended = [&](SolveEnd end, const char *line = nullptr) {
    if (line != nullptr) {
      ctx.sink.list({line});
      summary.message = line;
    }
    summary.end = end;
    return summary;
  };
  const int stations = s.geometry.stationCount;
  const int neq = stations + 3;
  s.op.converged = false;

  int k = 1;
  int halvings = 0;
  for (;;) {
    summary.iterations = k;
    assembleNewton(ctx, kind, hold, freeWakePitch);

    // Line search: a point whose residual grew is retried with half the
    // step, at most options.maxHalvings times; after that it is accepted as it is.
    if (k > 1 && halvings < options.maxHalvings && residualGrew(ctx.work, neq)) {
      ++halvings;
      moveByStep(s, ctx.work, true);
      ctx.work.advStep *= 0.5f;
      ctx.work.adwStep *= 0.5f;
      ctx.work.bladeAngleStep *= 0.5f;
      for (int i = 1; i <= stations; ++i) ctx.work.gamStep(i) *= 0.5f;
      moveByStep(s, ctx.work, false);
      continue;
    }
    if (!allFinite(ctx.work.residual.at(1), neq)) {
      // Even the smallest step leads out of the domain of the model (or the
      // starting point lies outside it): go back to the last finite iterate.
      if (k > 1) {
        moveByStep(s, ctx.work, true);
        evaluate(ctx, freeWakePitch);
      }
      return ended(SolveEnd::NotFinite, "OPSOLVE: Iterate is not a finite number");
    }
    for (int m = 1; m <= neq; ++m) ctx.work.oldResidual(m) = ctx.work.residual(m);

    int pinned[3];
    const int pinnedCount = pinnedUnknowns(s.geometry, ctx.work, pinned);
    // With the Graded Momentum influence each section row couples its own
    // circulation only: the system is a diagonal bordered by the three
    // rows and columns of the advance ratios and the blade angle, which the
    // bordered elimination solves in O(II) with PIVSOLVE's roundings.
    const bool bordered = s.op.influenceKind == Influence::GradedMomentum;
    if (!(bordered ? ARROWSOLVE(NEWTX, neq, 3, ctx.work.newtonMatrix.v, ctx.work.residual.v)
                   : PIVSOLVE(NEWTX, neq, ctx.work.newtonMatrix.v, ctx.work.residual.v, 1)) ||
        !allFinite(ctx.work.residual.at(1), neq)) {
      return ended(SolveEnd::Singular, "OPSOLVE: Singular Newton matrix");
    }
    // A held unknown's step is zero exactly. Elimination with pivoting can
    // leave a rounding residue of the other rows in it, which would move a
    // held advance ratio, wake advance ratio or blade angle by an ulp or so
    // at every solve: a rotor saved and loaded again would drift.
    for (int p = 0; p < pinnedCount; ++p) ctx.work.residual(pinned[p]) = 0.0f;

    // Scale the whole step so that the blade angles move at most 0.05 rad.
    const float dBeta = ctx.work.residual(neq);
    float relax = 1.0f;
    if (dBeta > MAX_BETA_STEP)
      relax = MAX_BETA_STEP / dBeta;
    else if (dBeta < -MAX_BETA_STEP)
      relax = -MAX_BETA_STEP / dBeta;
    summary.relax = relax;
    for (int i = 1; i <= stations; ++i) ctx.work.gamStep(i) = relax * ctx.work.residual(i);
    ctx.work.advStep = relax * ctx.work.residual(stations + 1);
    ctx.work.adwStep = relax * ctx.work.residual(stations + 2);
    ctx.work.bladeAngleStep = relax * ctx.work.residual(stations + 3);
    moveByStep(s, ctx.work, false);

    float sum = 0.0f;
    for (int i = 1; i <= stations; ++i) sum += ctx.work.gamStep(i) * ctx.work.gamStep(i);
    sum = sum + ctx.work.advStep * ctx.work.advStep + ctx.work.adwStep * ctx.work.adwStep +
          ctx.work.bladeAngleStep * ctx.work.bladeAngleStep;
    summary.lastStep = std::sqrt(sum / static_cast<float>(neq)) / relax;

    if (summary.lastStep <= options.tolerance) {
      // Section data and integrals for the final circulation; the far wake
      // stays that of the last iterate before the update.
      if (freeWakePitch) GMINFL(s.geometry, s.solution, s.op, ctx.work);
      INDVEL(s.geometry, ctx.work, s.solution);
      FORCES(s.fluid, s.section, s.op, s.external, s.geometry, s.solution, s.coef, ctx.work,
             ForcesMode::Analysis, ctx.sink);
      if (!std::isfinite(s.coef.thrustCoef) || !std::isfinite(s.coef.powerCoef)) {
        return ended(SolveEnd::NotFinite, "OPSOLVE: Iterate is not a finite number");
      }
      s.op.converged = true;
      return ended(SolveEnd::Converged);
    }

    halvings = 0;
    if (++k > options.maxIterations) return ended(SolveEnd::IterationLimit);
  }
}

bool residualGrew(const SolverWorkspace &w, int neq) {
  for (int m = 1; m <= neq; ++m) {
    const float r = w.residual(m);
    if (!std::isfinite(r)) return true;
    if (0.99f * std::fabs(r) > std::max(0.05f, std::fabs(w.oldResidual(m)))) return true;
  }
  return false;
}

}  // namespace dravik
