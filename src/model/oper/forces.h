// Section aerodynamics along the blade and the rotor's thrust and power
// integrals with their exact sensitivities for the Newton solvers.
#pragma once

#include "model/run.h"

namespace dravik {

// Evaluates every station's section data (CL, CD, Reynolds number, stall
// flag, profile efficiency) and integrates thrust, power and the wake-pitch
// sums with their derivatives with respect to each gam(j), the advance ratio,
// the wake advance ratio and a uniform blade-angle change. `mode` 1: blade
// angle given (analysis); 2: CL given, chord follows from gam; 3: chord
// given, CL follows from gam (modes 2 and 3 also set bladeAngle and
// bladeAngleRef). Needs inducedTan, the influence matrices and the far-wake
// arrays current for the present gam.
void FORCES(ModelRun &ctx, int mode);

}  // namespace dravik
