// Exact first derivatives of a converged operating point: thrust, torque,
// power and efficiency with respect to every station's blade angle and
// chord, the common pitch, the rpm and the flight speed, holding what the
// solve held (the advance ratio or the rpm, the pitch or a prescribed load).
//
// The converged Newton system R(u, p) = 0 of the last pass ties the unknowns
// u (circulations, advance ratio, wake advance ratio, pitch change) to the
// design variables p. One transpose solve A^T psi = dJ/du per output J with
// the system's own Jacobian A gives every derivative at once:
// dJ/dp = dJ/dp|u - psi^T dR/dp|u. The partial derivatives with respect to
// p come from the section relations evaluated on dual numbers.
#pragma once

#include <cstdint>

#include "model/state.h"

namespace dravik {

// The derivatives of one output with respect to the design variables.
struct OutputDerivatives {
  StationArray beta;   // per radian of that station's blade angle
  StationArray chord;  // per metre of that station's chord
  float pitch = 0.0f;  // per radian of every blade angle together
  float rpm = 0.0f;    // per revolution per minute
  float speed = 0.0f;  // per m/s of flight speed
};

// Thrust (N), torque (N-m), power (W) and efficiency (thrust V / power, as
// the report shows it) with their derivatives.
struct RotorSensitivities {
  int32_t stationCount = 0;
  StationArray radius;  // r/R of the stations
  float thrust = 0.0f, torque = 0.0f, power = 0.0f, efficiency = 0.0f;
  OutputDerivatives dThrust, dTorque, dPower, dEfficiency;
  // The pitch and the rpm are inputs of the solve only where it holds them:
  // at fixed rpm the pitch is found, at fixed pitch with a prescribed load
  // the rpm is found. Derivatives with respect to a found quantity are zero.
  bool pitchIsInput = false;
  bool rpmIsInput = false;
  // An external slipstream profile is given in m/s: the flight-speed
  // derivatives are not formed with one (they are NaN).
  bool speedDerivatives = false;
};

// How a sensitivity computation ended.
enum class SensEnd {
  Computed,
  NoSolution,    // no converged operating point whose inputs are unchanged
  NotAnalysis,   // the solution came from a design, not from the driver
  WakeNotFound,  // the Graded Momentum wake pitch a Potential pass held
                 // could not be found again
  Singular,      // a converged Jacobian without an inverse
  NotFinite,     // a derivative that is not a finite number
};

struct SensSummary {
  SensEnd end = SensEnd::NoSolution;
  const char *message = "";  // the words of a failure; empty when computed
};

// The derivatives at the converged operating point of `s`. Works on a copy
// of the state (the influence, far wake and forces are evaluated again at
// the solution, the Jacobian assembled and factorised); `s` is not changed.
// With a Potential pass after a free-wake Graded Momentum pass the
// Graded Momentum solution is found again (a few Newton iterations from the
// present one), since the wake pitch it found moves with the design.
SensSummary SENSITIV(const RotorState &s, RotorSensitivities &out);

}  // namespace dravik
