// The coefficients propeller and windmill users compare with test data,
// from the non-dimensional ones of the solution (thrust T / (rho V^2 R^2),
// power P / (rho V^3 R^2), advance ratio lambda = V / (Omega R)).
//
// Propeller, with n = Omega / (2 pi) revolutions per second and D = 2 R:
//   J  = V / (n D)         = pi lambda
//   CT = T / (rho n^2 D^4) = pi^2 lambda^2 / 4 * T / (rho V^2 R^2)
//   CP = P / (rho n^3 D^5) = pi^3 lambda^3 / 4 * P / (rho V^3 R^2)
//   eta = CT J / CP        = T V / P
// Windmill, on the swept disc area pi R^2 and the dynamic pressure of the
// wind, with the power taken out and the thrust (drag) the rotor takes
// counted positive:
//   tip-speed ratio ΩR/V = 1 / lambda
//   CP = -P / (1/2 rho V^3 pi R^2) = -2 / pi * P / (rho V^3 R^2)
//   CT = -T / (1/2 rho V^2 pi R^2) = -2 / pi * T / (rho V^2 R^2)
#pragma once

#include "model/state.h"

namespace dravik {

struct PropellerCoefficients {
  float j, ct, cp, eta;
};

inline PropellerCoefficients propellerCoefficients(float lambda, float thrustCoef,
                                                   float powerCoef) {
  const float l2 = lambda * lambda;
  return {advanceJ(lambda), kPi * kPi * l2 / 4.0f * thrustCoef,
          kPi * kPi * kPi * l2 * lambda / 4.0f * powerCoef, thrustCoef / powerCoef};
}

struct WindmillCoefficients {
  float tipSpeedRatio, cp, ct;
};

inline WindmillCoefficients windmillCoefficients(float lambda, float thrustCoef, float powerCoef) {
  return {1.0f / lambda, -2.0f * powerCoef / kPi, -2.0f * thrustCoef / kPi};
}

}  // namespace dravik
