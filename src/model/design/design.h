// Minimum-induced-loss design: the circulation for which the far wake moves
// as a rigid helix (the same helix advance ratio at every radius), scaled so
// that the total thrust or power, profile drag included, takes a prescribed
// value. The blade follows from the circulation: a chord for a given design
// lift coefficient, or a blade angle for a given chord.
//
// Unknowns of the Newton system, N = II + 2: gam(1..II), the wake-pitch
// factor K (index II+1) and the wake advance ratio (index II+2). Rows 1..II
// say (Wa/Wt) xw = K lambda in every far-wake stream tube, row II+1 the
// prescribed total, row II+2 the wake advance ratio (the circulation-weighted
// mean pitch for a self-deforming wake, held otherwise).
#pragma once

#include <cstdint>

#include "model/geometry/stations.h"
#include "model/newton.h"
#include "model/run.h"

namespace dravik {

// What the blade geometry follows from.
enum class DesignMode : int32_t {
  ChordFromCl = 2,     // design lift coefficient given, chord follows
  AngleFromChord = 3,  // chord given, lift coefficient follows
};

// How a design iteration ended.
enum class DesignEnd {
  Converged,          // the rms Newton step met the tolerance (converged = true)
  IterationLimit,     // 20 Newton solves without meeting it; the last iterate stays
  NoPrescribedTotal,  // neither a thrust nor a power is prescribed: nothing to scale to
  ZeroCirculation,    // a station has no circulation, so no step can be relaxed
                      // relative to it
  Singular,           // the Newton matrix had a zero pivot or gave a non-finite step
  NotFinite,          // the residual is not a finite number, even after halving
  NoSectionAngle,     // converged, but a station's lift coefficient lies at or beyond
                      // the section's lift limits: no angle of attack, no blade angle
};

// Newton iterations of one call at most (rejected steps do not count), and
// step halvings per iteration.
inline constexpr int kDesignIterations = 20;
inline constexpr int kDesignHalvings = 8;
// Convergence: rms of the unrelaxed Newton step.
inline constexpr float kDesignTolerance = 1.0e-5f;
inline constexpr NewtonOptions kDesignNewton{kDesignIterations, kDesignHalvings, kDesignTolerance};

using DesignSummary = NewtonSummary<DesignEnd>;

// Design point from the design inputs, for rotor radius, flight speed,
// blade count and advance ratio already in place: the prescribed thrust and
// power coefficients (both), hub and wake-body radius ratios, the stations
// and far-wake radii rebuilt, the design lift coefficient linear in radius
// from hub to tip, and a first wake-pitch factor and wake advance ratio from
// actuator-disk momentum. A grid that cannot be built ends it with the grid's
// status, the program stop being the caller's. Takes the whole run: it sets
// design inputs, geometry, far-wake body, operating point, solution and
// workspace, and the grid reports through the sink.
[[nodiscard]] GridStatus setDesignPoint(ModelRun &ctx);

// One factor for a whole Newton step `d` (circulation entries 1..n) so that
// no circulation falls below 0.3 or rises above 3 times its value `gam`. The
// stations are taken in order, each with the factor the previous ones left.
// Needs every gam(i) non-zero.
float designRelaxation(const StationArray &gam, const FArray<float, 1, NEWTX> &d, int n);

// Closed-form starting design for design mode ChordFromCl: Prandtl's tip-loss
// circulation on the far-wake radii, scaled by the displacement-velocity
// ratio that light-loading momentum theory gives for the prescribed thrust or
// power (profile drag estimated from a provisional chord). Sets chord, gam,
// reynolds, sectionCd, stalled, wakePitchFactor and, for a self-deforming
// wake, wakeAdvanceRatio. Needs the stations, far-wake radii, sectionCl,
// advanceRatio and wakeAdvanceRatio. Reads `s`; writes its chord, its
// wake-pitch factor and wake advance ratio and its circulation and section
// data. ALFUNC's notes go to `sink`.
void DESINIT(RotorState &s, MessageSink &sink);

// Starting point of a twist re-design (design mode AngleFromChord) from the present
// solution: the wake-pitch factor K = powerInv / thrustInv, and Prandtl's
// tip-loss circulation on the present far-wake radii scaled by the
// displacement-velocity ratio 2 (K - 1). Needs thrustInv non-zero. Writes
// wakePitchFactor of `op` and gam of `sol`.
void retwistStart(const RotorGeometry &geometry, const Coefficients &coef, OperatingPoint &op,
                  BladeSolution &sol);

// Pitch of the far-wake helix of a stream tube, (Wa / Wt) X with X = xw /
// lambda, from the tube's far-wake triangle (farWakeTriangle: mean radius
// xw, far-wake swirl vw, slipstream ua, ut), with its derivatives with
// respect to xw and vw at fixed lambda. A rigid helix of the design makes it
// equal to the wake-pitch factor K in every tube. The derivatives are
// formed by hand from the triangle's; a derivative carried by dual numbers
// (farWakeTriangle of blade_section.h, as FORCES does) rounds differently,
// and the rounding decides the design's Newton path and last printed digits.
struct HelixPitch {
  float value = 0.0f;
  float xw = 0.0f;  // d/dxw
  float vw = 0.0f;  // d/dvw
};
HelixPitch helixPitch(float xw, float lambda, float vw, float ua, float ut);

// Fills newtonMatrix (rows and columns 1..N) and residual (minus the
// residual) of `work` for the present iterate of `s`; `s`
// must have been evaluated for it (influence, induced velocities, far wake
// and forces). Exposed so that tests can compare the assembled Jacobian
// with differences.
void assembleDesignSystem(const RotorState &s, SolverWorkspace &work, bool updateWake);

// Influence (GMINFL when `updateWake`), induced velocities, far wake and
// forces of `mode` at the present iterate. Takes the whole run: the chain
// writes influence, solution, coefficients, workspace and blade geometry,
// and the far wake reports through the sink.
void evaluateDesign(ModelRun &ctx, bool updateWake, DesignMode mode);

// One complete Newton solution. `updateWake` rebuilds the Graded Momentum
// influence at every evaluation and lets the wake advance ratio follow the
// wake's mean pitch; otherwise the influence in the state is used as it is
// and the wake advance ratio is held. Clears `converged` on entry and sets it
// on convergence, unless a station's lift coefficient then has no angle of
// attack (NoSectionAngle, the station named). Ends other than convergence
// and the iteration limit are reported through the sink. Takes the whole run, as evaluateDesign,
// and moves the unknowns (circulation, wake-pitch factor, wake advance ratio).
DesignSummary DESNEWT(ModelRun &ctx, bool updateWake, DesignMode mode,
                      const NewtonOptions &options = kDesignNewton);

// Design inputs preset from the present rotor and its operating point:
// radii, flight speed, advance ratio, the power of the solution prescribed,
// and design lift coefficients near the tip and near the hub (means of
// sectionCl weighted by the tenth power of the distance from the other end
// of the blade). Reads `s`, writes its design inputs.
void presetDesignInputs(RotorState &s);

// The two passes: Graded Momentum (self-deforming wake when freeWake), then,
// unless gradedMomentum is set, a Potential pass from its result with the
// wake pitch frozen. A pass that runs out of iterations is reported; a failed
// Graded Momentum pass ends the design. A converged design whose chords,
// blade angles or report figures are not all finite does not stand either:
// it is reported and ends NotFinite. Returns how the last pass run ended;
// `converged` tells whether the design stands (a failed one leaves its last
// iterate: the caller puts the rotor back). Takes the whole run: it builds
// both influence matrices and runs DESNEWT.
DesignEnd DESDRIVE(ModelRun &ctx, DesignMode mode);

// The twist re-design of OPTI: keeps the present blade angles as the saved
// ones (the underrelaxation moves from them), starts from the present
// solution (retwistStart) and designs the blade angles for the present
// chords at the thrust or power the design inputs hold (DESDRIVE,
// AngleFromChord). `converged` tells whether the re-twist stands; a failed
// one leaves its last iterate and the caller puts the rotor back.
DesignEnd retwistDesign(ModelRun &ctx);

// OPTI's underrelaxation: moves the blade angles (working and static) by
// `omega` times the re-twist from the saved angles, then solves the operating
// point at fixed pitch for the thrust or power the design held, so the
// advance ratio moves to suit the underrelaxed twist. Takes the whole run
// for OPDRIVE.
void underrelaxTwist(ModelRun &ctx, float omega);

}  // namespace dravik
