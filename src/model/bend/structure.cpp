// Structural loads and the beam deflection solver.
#include "model/bend/structure.h"

#include <cmath>

#include "model/oper/wake.h"

namespace dravik {

namespace {

// Node arrays of the unknowns, in block order (entry 0 unused).
constexpr NodeArray StructuralData::*kUnknownArrays[NBLK + 1] = {nullptr,
                                                                 &StructuralData::rotX,
                                                                 &StructuralData::rotY,
                                                                 &StructuralData::rotZ,
                                                                 &StructuralData::momentX,
                                                                 &StructuralData::momentY,
                                                                 &StructuralData::momentZ,
                                                                 &StructuralData::forceX,
                                                                 &StructuralData::forceY,
                                                                 &StructuralData::forceZ,
                                                                 &StructuralData::deflY,
                                                                 &StructuralData::deflZ};

// One beam equation of an interval: its residual and its derivatives by the
// unknowns of the inner node a and the outer node b. A difference dX = Xb - Xa
// has derivatives -1 and +1, a mean (Xa + Xb)/2 one half by each node.
struct Equation {
  const float *xa;  // unknowns of node a, 1-based
  const float *xb;  // unknowns of node b
  float res = 0.0f;
  float da[NBLK + 1] = {};
  float db[NBLK + 1] = {};

  float mean(int k) const { return (xa[k] + xb[k]) / 2.0f; }
  float diff(int k) const { return xb[k] - xa[k]; }

  // + coef dX_k
  void addDiff(int k, float coef) {
    res = res + coef * diff(k);
    da[k] = da[k] - coef;
    db[k] = db[k] + coef;
  }
  // + coef mean(X_k)
  void addMean(int k, float coef) {
    res = res + coef * mean(k);
    da[k] = da[k] + coef / 2.0f;
    db[k] = db[k] + coef / 2.0f;
  }
  // + coef mean(X_m) dX_k
  void addMeanDiff(int m, int k, float coef) {
    const float mm = mean(m);
    const float dk = diff(k);
    res = res + coef * mm * dk;
    da[m] = da[m] + coef * dk / 2.0f;
    db[m] = db[m] + coef * dk / 2.0f;
    da[k] = da[k] - coef * mm;
    db[k] = db[k] + coef * mm;
  }
  // + a load term, constant within the Newton step
  void addLoad(float value) { res = res + value; }
  // derivative of a load term by the mean of unknown k
  void addLoadSlope(int k, float slope) {
    da[k] = da[k] + slope / 2.0f;
    db[k] = db[k] + slope / 2.0f;
  }
};

// Enters equation e as row e of `block`: the inner node's derivatives go to
// `byA`, the outer node's to `byB`.
void enterRow(BeamSystem &sys, const Equation &eq, int e, int block, BlockArray &byA,
              BlockArray &byB) {
  sys.R(e, block) = sys.R(e, block) + eq.res;
  for (int k = 1; k <= NBLK; ++k) {
    byA(block)(e, k) = byA(block)(e, k) + eq.da[k];
    byB(block)(e, k) = byB(block)(e, k) + eq.db[k];
  }
}

}  // namespace

NodeArray &beamUnknown(StructuralData &d, int k) { return d.*kUnknownArrays[k]; }
const NodeArray &beamUnknown(const StructuralData &d, int k) { return d.*kUnknownArrays[k]; }

void STRLOADS(const BladeAeroInputs &in, StructuralData &d) {
  const RotorGeometry &g = in.geom;
  const float lam = in.op.advanceRatio;
  const float lam2 = lam * lam;
  const float rad = g.tipRadius;
  const float rho = in.fluid.density;
  // Centrifugal force per unit mass and r/R: Omega^2 r over rho V^2 R with
  // Omega R / V = 1 / lambda.
  const float cenScale = lam2 * rad * rad * rho;
  for (int i = 1; i <= g.stationCount; ++i) {
    const float xi = g.stationRadius(i);
    const float s = std::sin(g.bladeAngle(i));
    const float c = std::cos(g.bladeAngle(i));

    float wt, wtT, wtVt, wa, waT, waVt;
    bladeTriangle(g, in.op, in.flow, in.sol, i, wt, wtT, wtVt, wa, waT, waVt);
    const float w2 = wt * wt + wa * wa;
    const float w = std::sqrt(w2);
    const float q = 0.5f * w2;  // dynamic pressure / (rho V^2)
    const float lift = g.chord(i) * in.sol.sectionCl(i) * q;
    const float drag = g.chord(i) * in.sol.sectionCd(i) * q;
    // Direction cosines of the resultant; a section at rest carries no load.
    const float ct = w > 0.0f ? wt / w : 0.0f;
    const float ca = w > 0.0f ? wa / w : 0.0f;

    const float m = d.massPerLength(i);
    // Centrifugal force, and the propeller moment that turns the section
    // towards the plane of rotation.
    const float fc = m * xi / cenScale;
    const float mc = -s * c * d.twistInertia(i) / (lam2 * rad * rad * rad * rad * rho);
    // Pitching moment about the elastic axis.
    const float ma = ((d.elasticAxisX(i) - 0.25f) * in.sol.sectionCl(i) + in.section.sectionCm(i)) *
                     g.chord(i) * g.chord(i) * q;
    // Centrifugal force acting at the mass centre, offset along the chord
    // from the elastic axis: its axial lever is the offset times sin(beta).
    // It carries the same scale as the centrifugal force itself.
    const float mo = (d.massCenterX(i) - d.elasticAxisX(i)) * g.chord(i) * m * xi * s / cenScale;

    const float tx = (d.rotX(i) + d.rotX(i + 1)) / 2.0f;
    const float tz = (d.rotZ(i) + d.rotZ(i + 1)) / 2.0f;
    const float wm = (d.deflZ(i) + d.deflZ(i + 1)) / 2.0f;
    // Tilt of the centrifugal force out of the radial direction in the plane
    // of rotation: the swept-back position w/r less the section's rotation.
    const float tilt = wm / xi - tx;

    d.loadX(i) = -lift * ct + drag * ca + fc * tz;
    d.loadY(i) = fc;
    d.loadZ(i) = lift * ca + drag * ct + fc * tilt;
    d.momentLoadX(i) = 0.0f;
    d.momentLoadY(i) = ma + mc;
    d.momentLoadZ(i) = mc * tilt + mo;
    d.loadXTz(i) = fc;
    d.loadZTx(i) = -fc;
    d.loadZW(i) = fc / xi;
    d.momentLoadZTx(i) = -mc;
    d.momentLoadZW(i) = mc / xi;
  }
}

void assembleBeam(const BladeAeroInputs &in, const StructuralData &d, BeamSystem &sys) {
  const RotorGeometry &g = in.geom;
  const int n = g.stationCount;
  for (int j = 1; j <= n + 1; ++j) {
    sys.A(j).fill(0.0f);
    sys.B(j).fill(0.0f);
    sys.C(j).fill(0.0f);
    for (int k = 1; k <= NBLK; ++k) sys.R(k, j) = 0.0f;
  }

  // Root: rotations, radial and tangential deflection held.
  for (int k : {kRotX, kRotY, kRotZ, kDeflY, kDeflZ}) sys.A(1)(k, k) = 1.0f;

  const float v = in.op.flightSpeed;
  const float rad = g.tipRadius;
  const float s2 = in.fluid.density * v * v * rad * rad;
  const float s3 = s2 * rad;
  const float s4 = s3 * rad;

  for (int i = 1; i <= n; ++i) {
    float xa[NBLK + 1];
    float xb[NBLK + 1];
    xa[0] = xb[0] = 0.0f;
    for (int k = 1; k <= NBLK; ++k) {
      xa[k] = beamUnknown(d, k)(i);
      xb[k] = beamUnknown(d, k)(i + 1);
    }
    const float dr = g.stationWidth(i);
    // Stiffnesses in the rotor axes, the section turned by its static blade
    // angle.
    const float s = std::sin(g.bladeAngle(i));
    const float c = std::cos(g.bladeAngle(i));
    const float eiE = d.eiEdgewise(i);
    const float eiF = d.eiFlapwise(i);
    const float eixx = (c * c * eiE + s * s * eiF) / s4;
    const float eizz = (s * s * eiE + c * c * eiF) / s4;
    const float eixz = (eiE - eiF) * s * c / s4;
    const float gj = d.gjTorsion(i) / s4;
    const float ek = d.ekCoupling(i) / s3;
    const float ea = d.eaAxial(i) / s2;

    auto eq = [&]() { return Equation{xa, xb}; };

    // Curvatures: bending about x and z (coupled through the product
    // stiffness) and twist rate with extension-torsion coupling.
    Equation bendingX = eq();
    bendingX.addDiff(kRotX, eixx);
    bendingX.addDiff(kRotZ, -eixz);
    bendingX.addMean(kMomX, -dr);
    Equation twistRate = eq();
    twistRate.addDiff(kRotY, gj);
    twistRate.addMean(kMomY, -dr);
    twistRate.addDiff(kDeflY, -ek);
    Equation bendingZ = eq();
    bendingZ.addDiff(kRotZ, eizz);
    bendingZ.addDiff(kRotX, -eixz);
    bendingZ.addMean(kMomZ, -dr);

    // Moment equilibrium of the element, with the moments carried through
    // the rotations.
    Equation momentBalanceX = eq();
    momentBalanceX.addDiff(kMomX, 1.0f);
    momentBalanceX.addMeanDiff(kMomZ, kRotY, 1.0f);
    momentBalanceX.addMeanDiff(kMomY, kRotZ, -1.0f);
    momentBalanceX.addMean(kForceZ, -dr);
    momentBalanceX.addLoad(d.momentLoadX(i) * dr);
    Equation momentBalanceY = eq();
    momentBalanceY.addDiff(kMomY, 1.0f);
    momentBalanceY.addMeanDiff(kMomX, kRotZ, 1.0f);
    momentBalanceY.addMeanDiff(kMomZ, kRotX, -1.0f);
    momentBalanceY.addLoad(d.momentLoadY(i) * dr);
    Equation momentBalanceZ = eq();
    momentBalanceZ.addDiff(kMomZ, 1.0f);
    momentBalanceZ.addMeanDiff(kMomY, kRotX, 1.0f);
    momentBalanceZ.addMeanDiff(kMomX, kRotY, -1.0f);
    momentBalanceZ.addMean(kForceX, dr);
    momentBalanceZ.addLoad(d.momentLoadZ(i) * dr);
    momentBalanceZ.addLoadSlope(kRotX, d.momentLoadZTx(i) * dr);
    momentBalanceZ.addLoadSlope(kDeflZ, d.momentLoadZW(i) * dr);

    // Force equilibrium of the element.
    Equation forceBalanceX = eq();
    forceBalanceX.addDiff(kForceX, 1.0f);
    forceBalanceX.addMeanDiff(kForceY, kRotZ, 1.0f);
    forceBalanceX.addMeanDiff(kForceZ, kRotY, 1.0f);
    forceBalanceX.addLoad(-d.loadX(i) * dr);
    forceBalanceX.addLoadSlope(kRotZ, -d.loadXTz(i) * dr);
    Equation forceBalanceY = eq();
    forceBalanceY.addDiff(kForceY, 1.0f);
    forceBalanceY.addMeanDiff(kForceZ, kRotX, 1.0f);
    forceBalanceY.addMeanDiff(kForceX, kRotZ, -1.0f);
    forceBalanceY.addLoad(d.loadY(i) * dr);
    Equation forceBalanceZ = eq();
    forceBalanceZ.addDiff(kForceZ, 1.0f);
    forceBalanceZ.addMeanDiff(kForceY, kRotX, -1.0f);
    forceBalanceZ.addMeanDiff(kForceX, kRotY, -1.0f);
    forceBalanceZ.addLoad(-d.loadZ(i) * dr);
    forceBalanceZ.addLoadSlope(kRotX, -d.loadZTx(i) * dr);
    forceBalanceZ.addLoadSlope(kDeflZ, -d.loadZW(i) * dr);

    // Extension under tension, and the tangential slope.
    Equation extension = eq();
    extension.addMean(kForceY, dr / ea);
    extension.addDiff(kDeflY, -1.0f);
    Equation tangentialSlope = eq();
    tangentialSlope.addMean(kRotX, dr);
    tangentialSlope.addDiff(kDeflZ, -1.0f);

    // Equilibrium rows belong to the inner node's block, the kinematic rows
    // to the outer node's block.
    const Equation *inner[] = {&momentBalanceX, &momentBalanceY, &momentBalanceZ,
                               &forceBalanceX,  &forceBalanceY,  &forceBalanceZ};
    for (int r = 0; r < 6; ++r) enterRow(sys, *inner[r], 4 + r, i, sys.A, sys.C);
    const Equation *outer[] = {&bendingX, &twistRate, &bendingZ, &extension, &tangentialSlope};
    const int outerRow[] = {1, 2, 3, 10, 11};
    for (int r = 0; r < 5; ++r) enterRow(sys, *outer[r], outerRow[r], i + 1, sys.B, sys.A);
  }

  // Tip: free end, no force or moment.
  for (int k = kMomX; k <= kForceZ; ++k) sys.A(n + 1)(k, k) = 1.0f;
}

StructResult checkBeamInputs(const BladeAeroInputs &in, const StructuralData &d,
                             MessageSink &sink) {
  const RotorGeometry &g = in.geom;
  StructResult r;
  if (in.fluid.density == 0.0f || in.op.flightSpeed == 0.0f || g.tipRadius == 0.0f) {
    sink.message("(' Zero density, flight speed or tip radius: loads cannot be scaled')");
    r.status = StructStatus::NoLoadScale;
    return r;
  }
  if (in.op.advanceRatio == 0.0f) {
    sink.message("(' Zero advance ratio: compute an operating point first')");
    r.status = StructStatus::ZeroAdvanceRatio;
    return r;
  }
  for (int i = 1; i <= g.stationCount; ++i)
    if (g.stationRadius(i) == 0.0f) {
      sink.message("(' Blade station',I3,' lies at zero radius')", {i});
      r.status = StructStatus::ZeroRadius;
      r.where = i;
      return r;
    }
  for (int i = 1; i <= g.stationCount; ++i)
    if (d.eaAxial(i) == 0.0f) {
      sink.message("(' Zero axial stiffness EA at station',I3)", {i});
      r.status = StructStatus::ZeroAxialStiffness;
      r.where = i;
      return r;
    }
  // Without bending or torsional stiffness a rotation is held by nothing and
  // the Newton system is singular.
  for (int i = 1; i <= g.stationCount; ++i)
    if (d.eiEdgewise(i) == 0.0f || d.eiFlapwise(i) == 0.0f || d.gjTorsion(i) == 0.0f) {
      sink.message("(' Zero bending or torsional stiffness at station',I3)", {i});
      r.status = StructStatus::ZeroStiffness;
      r.where = i;
      return r;
    }
  return r;
}

StructResult STCALC(const BladeAeroInputs &in, StructuralData &d, BeamSystem &sys,
                    MessageSink &sink, const NewtonOptions &options) {
  StructResult result = checkBeamInputs(in, d, sink);
  if (result.status != StructStatus::Converged) return result;

  const int n = in.geom.stationCount;
  sink.message("(A)", {""});
  // The state on entry, put back when the solve fails.
  const StructuralData entry = d;
  const auto failed = [&](StructStatus st, int where) {
    d = entry;
    result.status = st;
    result.where = where;
    return result;
  };
  // True when every unknown at every node is finite.
  const auto stateFinite = [&]() {
    for (int k = 1; k <= NBLK; ++k) {
      const NodeArray &x = beamUnknown(d, k);
      for (int j = 1; j <= n + 1; ++j)
        if (!std::isfinite(x(j))) return false;
    }
    return true;
  };
  result.status = StructStatus::NotConverged;
  for (int it = 1; it <= options.maxIterations; ++it) {
    result.iterations = it;
    STRLOADS(in, d);
    assembleBeam(in, d, sys);
    const BlockSolveStatus bs = BLKSOLV(sys.A, sys.B, sys.C, sys.R, n + 1);
    if (!bs.ok()) return failed(StructStatus::SingularBlock, bs.singularBlock);
    for (int j = 1; j <= n + 1; ++j)
      for (int k = 1; k <= NBLK; ++k)
        if (!std::isfinite(sys.R(k, j))) return failed(StructStatus::NotFinite, j);
    // The root and tip rows fix these steps at zero; the pivoted elimination
    // can leave a rounding trace in them, which would let the clamped root
    // and the free tip drift over many iterations.
    for (int k : {kRotX, kRotY, kRotZ, kDeflY, kDeflZ}) sys.R(k, 1) = 0.0f;
    for (int k = kMomX; k <= kForceZ; ++k) sys.R(k, n + 1) = 0.0f;

    // One relaxation factor per unknown keeps its largest step within its
    // limit; the whole update takes the smallest of them.
    float nodeRelax[NBLK + 1];
    for (float &f : nodeRelax) f = 1.0f;
    float maxStep = 0.0f;
    float sum = 0.0f;
    for (int j = 1; j <= n + 1; ++j)
      for (int k = 1; k <= NBLK; ++k) {
        const float step = sys.R(k, j);
        const float lim = kBeamStepLimit[k];
        if (step * nodeRelax[k] > lim) nodeRelax[k] = lim / step;
        if (step * nodeRelax[k] < -lim) nodeRelax[k] = -lim / step;
        const float q = step / lim;
        maxStep = std::fmax(maxStep, std::fabs(q));
        sum = sum + q * q;
      }
    result.lastStep = std::sqrt(sum / static_cast<float>(9 * n));
    if (!std::isfinite(result.lastStep)) return failed(StructStatus::NotFinite, 0);
    float relax = 1.0f;
    for (int k = 1; k <= NBLK; ++k) relax = std::fmin(relax, nodeRelax[k]);
    result.relax = relax;

    for (int k = 1; k <= NBLK; ++k) {
      NodeArray &x = beamUnknown(d, k);
      for (int j = 1; j <= n + 1; ++j) x(j) = x(j) - relax * sys.R(k, j);
    }
    if (!stateFinite()) return failed(StructStatus::NotFinite, 0);

    sink.message("(1X,I3,'   max:',E9.3,'   rms:',E9.3,'   RLX =', F7.4)",
                 {it, maxStep, result.lastStep, result.relax});
    if (maxStep <= options.tolerance) {
      result.status = StructStatus::Converged;
      break;
    }
  }
  if (result.status == StructStatus::NotConverged)
    sink.message("(1X,A)", {"STCALC: Convergence failed.  Continuing ..."});
  integrateAxialDeflection(in.geom, d);
  for (int j = 1; j <= n + 1; ++j)
    if (!std::isfinite(d.deflX(j))) return failed(StructStatus::NotFinite, j);
  return result;
}

void integrateAxialDeflection(const RotorGeometry &geom, StructuralData &d) {
  d.deflX(1) = 0.0f;
  for (int i = 1; i <= geom.stationCount; ++i)
    d.deflX(i + 1) = d.deflX(i) - (d.rotZ(i) + d.rotZ(i + 1)) * geom.stationWidth(i) / 2.0f;
}

void STRCLEAR(StructuralData &d, int n) {
  for (int k = 1; k <= NBLK; ++k) {
    NodeArray &x = beamUnknown(d, k);
    for (int j = 1; j <= n + 1; ++j) x(j) = 0.0f;
  }
  for (int j = 1; j <= n + 1; ++j) d.deflX(j) = 0.0f;
  d.deflectionUnconverged = false;
}

BladeMass bladeMassInertia(const RotorGeometry &geom, const StructuralData &d) {
  BladeMass b;
  for (int i = 1; i <= geom.stationCount; ++i) {
    const float dm = geom.tipRadius * d.massPerLength(i) * geom.stationWidth(i);
    const float r = geom.stationRadius(i) * geom.tipRadius;
    b.mass = b.mass + dm;
    b.inertia = b.inertia + dm * (r * r);
  }
  return b;
}

}  // namespace dravik
