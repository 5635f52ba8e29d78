// Static elastic deformation of one blade: distributed aerodynamic and
// centrifugal loads, the geometrically non-linear beam equations along the
// span, and their relaxed Newton solution.
//
// Everything is non-dimensional: lengths by the tip radius R, forces by
// rho V^2 R^2, moments by rho V^2 R^3, distributed loads per unit r/R. Axes:
// x axial (downstream), y radial along the span, z tangential in the
// direction of the torque force. The unknowns live on the nodes k = 1..n+1
// (node k is the inner edge of station k, node n+1 the tip).
#pragma once

#include "model/newton.h"
#include "model/messages.h"
#include "model/state.h"
#include "numeric/blksolv.h"

namespace dravik {

// The parts of the rotor state the loads are computed from (read only).
struct BladeAeroInputs {
  const Fluid &fluid;
  const RotorGeometry &geom;
  const SectionModel &section;
  const OperatingPoint &op;
  const ExternalFlow &flow;
  const BladeSolution &sol;
};

inline BladeAeroInputs aeroInputs(const RotorState &s) { return {s.fluid, s.geometry, s.section, s.op, s.external, s.solution}; }

// Newton unknowns per node, in block order.
enum BeamUnknown : int {
  kRotX = 1,
  kRotY,
  kRotZ,
  kMomX,
  kMomY,
  kMomZ,
  kForceX,
  kForceY,
  kForceZ,
  kDeflY,
  kDeflZ
};
static_assert(kDeflZ == NBLK);

// Largest step of each unknown that is taken unrelaxed.
inline constexpr float kBeamStepLimit[NBLK + 1] = {0.0f, 0.1f, 0.1f,  0.1f, 0.2f,  0.5f,
                                                   0.2f, 0.2f, 20.0f, 0.2f, 0.01f, 0.1f};

// Newton steps of one EVAL at most.
inline constexpr int kBeamMaxIterations = 10;
// Largest step (as a fraction of its limit) of a converged iteration.
inline constexpr float kBeamTolerance = 1.0e-5f;
inline constexpr NewtonOptions kBeamNewton{kBeamMaxIterations, 0, kBeamTolerance};

// The deflection-state array that holds unknown k.
NodeArray &beamUnknown(StructuralData &d, int k);
const NodeArray &beamUnknown(const StructuralData &d, int k);

// Block-tridiagonal Newton system of the beam: one block per node.
struct BeamSystem {
  BlockArray A, B, C;
  BlockVector R;
};

// Distributed loads and their sensitivities to the mean node rotations and
// tangential deflection of each station, from the current aerodynamic
// solution and deflection state.
void STRLOADS(const BladeAeroInputs &in, StructuralData &d);

// Residuals (in R) and their derivatives by the node unknowns (in A, B, C)
// of the beam equations, the root conditions (no rotation, radial or
// tangential deflection) and the tip conditions (no force or moment), for
// the loads currently stored.
void assembleBeam(const BladeAeroInputs &in, const StructuralData &d, BeamSystem &sys);

enum class StructStatus {
  Converged,
  NotConverged,        // iteration limit reached; the last iterate is kept
  NoLoadScale,         // zero density, flight speed or tip radius
  ZeroAdvanceRatio,    // no rotation speed to scale the centrifugal loads by
  ZeroRadius,          // a station at the axis (the tilt of the centrifugal load is undefined)
  ZeroAxialStiffness,  // EA = 0 at a station
  ZeroStiffness,       // a bending or torsional stiffness is zero at a station
  SingularBlock,       // the Newton system has a singular diagonal block
  NotFinite,           // a Newton step or the deflection state left single precision
};

struct StructResult {
  StructStatus status = StructStatus::Converged;
  int iterations = 0;
  int where = 0;  // station (ZeroRadius, Zero...Stiffness) or block (SingularBlock)
  float lastStep = 0.0f;  // rms of the last limited step
  float relax = 1.0f;     // relaxation factor of the last step
  // True when the deflection state holds a solution to report.
  bool solved() const {
    return status == StructStatus::Converged || status == StructStatus::NotConverged;
  }
};

// Checks that the loads and stiffnesses can be scaled; reports a failure
// through `sink` and returns it, or Converged when all is well.
StructResult checkBeamInputs(const BladeAeroInputs &in, const StructuralData &d, MessageSink &sink);

// Iterates the deflection state to equilibrium from its present values:
// loads, Newton system, limited and relaxed step, one history line per
// iteration through `sink`; then integrates the axial deflection. The
// result gives the last iteration's rms step and relaxation factor. A
// singular block or a step or state that is not finite stops the iteration
// at once and puts the deflection state back as it was on entry: a failed
// solve changes nothing. `options` gives the iteration limit and the
// tolerance on the largest limited step.
StructResult STCALC(const BladeAeroInputs &in, StructuralData &d, BeamSystem &sys,
                    MessageSink &sink, const NewtonOptions &options = kBeamNewton);

// Axial deflection from the rotation about z: u(1) = 0, du = -theta_z dr.
void integrateAxialDeflection(const RotorGeometry &geom, StructuralData &d);

// Sets the whole deflection state to zero at nodes 1..n+1.
void STRCLEAR(StructuralData &d, int n);

// Mass (kg) and rotational inertia about the axis (kg m^2) of one blade.
struct BladeMass {
  float mass = 0.0f;
  float inertia = 0.0f;
};
BladeMass bladeMassInertia(const RotorGeometry &geom, const StructuralData &d);

// Mean elastic twist of station i (rad), from its two nodes.
inline float stationTwist(const StructuralData &d, int i) {
  return (d.rotY(i) + d.rotY(i + 1)) / 2.0f;
}

}  // namespace dravik
