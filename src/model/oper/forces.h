// Section aerodynamics along the blade and the rotor's thrust and power
// integrals with their exact sensitivities for the Newton solvers.
#pragma once

#include <cstdint>

#include "model/messages.h"
#include "model/state.h"

namespace dravik {

// What the section relation gives at each station: the lift from the blade
// angle (analysis), or the blade angle from a lift coefficient with the
// chord following from gam (design), or from the chord (twist re-design).
enum class ForcesMode : int32_t { Analysis = 1, ChordFromCl = 2, AngleFromChord = 3 };

// Evaluates every station's section data (CL, CD, Reynolds number, stall
// flag, profile efficiency) and integrates thrust, power and the wake-pitch
// sums with their derivatives with respect to each gam(j), the advance ratio,
// the wake advance ratio and a uniform blade-angle change. `mode`
// Analysis: blade angle given; ChordFromCl: CL given, chord follows from
// gam; AngleFromChord: chord given, CL follows from gam (the last two also
// set bladeAngle and bladeAngleRef). Needs inducedTan, the influence matrices and the far-wake
// arrays current for the present gam.
//
// Reads fluid, section model, operating point, external flow, and the
// geometry, solution and the influence and far-wake sensitivities of
// `work`; writes the section data of `sol`, the integrals of
// `coefficients`, their sensitivities in `work` and, in the design modes,
// the blade angles (and chord) of `geometry`. ALFUNC's notes (design modes)
// go to `sink`.
void FORCES(const Fluid &fluid, const SectionModel &section, const OperatingPoint &op,
            const ExternalFlow &external, RotorGeometry &geometry, BladeSolution &sol,
            Coefficients &coefficients, SolverWorkspace &work, ForcesMode mode, MessageSink &sink);

}  // namespace dravik
