// Unit conversions of the rotor's angles and rotation: degrees and radians,
// shaft rate and rpm, advance ratio lambda = V / (Omega R) and the
// propeller's J = V / (n D) = pi lambda. Each conversion is one expression
// in single precision, evaluated left to right as written here; a product
// taken in another order rounds differently, so where results depend on
// that order it is a function of its own.
#pragma once

#include <numbers>

namespace dravik {

// pi in single precision (the float nearest to it, equal to 4 atan(1)).
inline constexpr float kPi = std::numbers::pi_v<float>;

// The two scale factors, each rounded once, for callers that multiply by a
// fixed factor (the per-degree sensitivities, a plot's angle axis).
inline constexpr float kRadiansPerDegree = kPi / 180.0f;
inline constexpr float kDegreesPerRadian = 180.0f / kPi;

// An angle in degrees from radians, as (a 180) / pi.
constexpr float degrees(float radians) { return radians * 180.0f / kPi; }

// An angle in radians from degrees, as (a pi) / 180.
constexpr float radians(float degrees) { return degrees * kPi / 180.0f; }

// Shaft rate Omega (rad/s) at advance ratio `lambda`, flight speed `speed`
// (m/s) and tip radius `radius` (m): V / (lambda R).
constexpr float omegaOfAdvanceRatio(float speed, float radius, float lambda) {
  return speed / (lambda * radius);
}

// Advance ratio lambda = V / (Omega R) of a rotor turning at `rpm`, at flight
// speed `speed` (m/s) and tip radius `radius` (m), as V / (((R rpm) pi) / 30).
constexpr float advanceRatioOfRpm(float speed, float radius, float rpm) {
  return speed / (radius * rpm * kPi / 30.0f);
}

// The same advance ratio rounded in another order, V / (((R pi) rpm) / 30):
// the tip speed as the half circumference pi R times rpm / 30. The OPER
// menu's RPM command and the Python module's rpm keyword take their advance
// ratio in this order; their printed results depend on its last bit.
constexpr float advanceRatioOfRpmPiR(float speed, float radius, float rpm) {
  return speed / (radius * kPi * rpm / 30.0f);
}

// The rpm at advance ratio `lambda`: the same relation read the other way,
// V / (((R lambda) pi) / 30).
constexpr float rpmOfAdvanceRatio(float speed, float radius, float lambda) {
  return speed / (radius * lambda * kPi / 30.0f);
}

// The propeller's advance ratio J = V / (n D) at lambda = V / (Omega R), and
// back.
constexpr float advanceJ(float lambda) { return kPi * lambda; }
constexpr float lambdaOfJ(float j) { return j / kPi; }

}  // namespace dravik
