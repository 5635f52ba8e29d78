// How fast a rotor turns, given either as an advance ratio or as an rpm.
// A prompt that takes both reads one number and tells them apart by size:
// up to 5 it is an advance ratio, above 5 an rpm. That rule is applied once,
// where the number is typed (`typed`); from there on the value carries its
// kind, and a value set by the program (a preset from a solution, the
// Python module's keyword) states its kind outright.
#pragma once

#include <cstdint>

#include "numeric/units.h"

namespace dravik {

struct AdvanceOrRpm {
  enum class Kind : int32_t { AdvanceRatio, Rpm };
  Kind kind = Kind::AdvanceRatio;
  float value = 0.0f;

  // The largest typed number that is still an advance ratio.
  static constexpr float kLargestAdvanceRatio = 5.0f;

  // A number as the user typed it: an advance ratio up to 5, an rpm above.
  static constexpr AdvanceOrRpm typed(float v) {
    return {v > kLargestAdvanceRatio ? Kind::Rpm : Kind::AdvanceRatio, v};
  }
  static constexpr AdvanceOrRpm advanceRatio(float lambda) { return {Kind::AdvanceRatio, lambda}; }
  static constexpr AdvanceOrRpm rpm(float r) { return {Kind::Rpm, r}; }

  constexpr bool isRpm() const { return kind == Kind::Rpm; }

  // The advance ratio lambda = V / (Omega R) at flight speed `speed` (m/s)
  // and tip radius `radius` (m).
  constexpr float advanceRatioAt(float speed, float radius) const {
    return isRpm() ? advanceRatioOfRpm(speed, radius, value) : value;
  }
};

}  // namespace dravik
