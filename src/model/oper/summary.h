// The global figures of an operating point as the solution report shows
// them (dimensional thrust, torque and power, efficiencies, rpm, classical
// propeller coefficients) and the section Mach number; computed in one place
// so that the report and the check that an iterate may stand as a solution
// use the same numbers.
#pragma once

#include <optional>

#include "model/messages.h"
#include "model/state.h"

namespace dravik {

// The figures of the summary block, derived from the coefficients of the
// current solution in the order the report forms them: thrust (N), torque
// (N-m), power (W), efficiency, rpm, nacelle thrust (N), thrust coefficient
// T / (rho V^2 pi R^2 / 2), induced and ideal efficiency, and the classical
// Ct, Cp and J.
struct ReportSummary {
  float thrust, torque, power, efficiency, rpm, thrustNacelle, thrustCoef;
  float effInduced, effIdeal, ct, cp, j;
};

// Rotational speed (rpm) of the current advance ratio, lambda = V / (Omega R).
float rotorRpm(const RotorState &s);

ReportSummary reportSummary(const RotorState &s);

// Mach number W V / a of blade station i's resultant velocity.
float sectionMach(const RotorState &s, int i);

// Section Mach number past which the section model leaves its range: it caps
// the local Mach number at 0.9 and has no drag rise.
inline constexpr float kSectionMachLimit = 0.9f;

// r/R of the innermost blade station whose section Mach number exceeds
// kSectionMachLimit; nothing when no station does.
std::optional<float> highMachRadius(const RotorState &s);

// The one warning line that follows a report (or a whole operating map) in
// which the sections from r/R `radius` outward pass kSectionMachLimit.
void warnHighMach(float radius, MessageSink &sink);

// True when every figure the report shows is a finite number: the summary,
// and at each station the section coefficients, Reynolds number aside
// (shown as asterisks when too wide), and the Mach number.
bool reportFiguresFinite(const RotorState &s);

}  // namespace dravik
