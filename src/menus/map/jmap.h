// JMAP: the operating map over advance ratio and power coefficient, printed
// point by point and written to a dump file.
#pragma once

#include "menus/context.h"

namespace dravik {

// Command routine entered from the top level: prompts for the J and Cp
// ranges and the dump file name, sweeps the map and writes the file.
void JMAPRUN(Context &ctx);

// Blade angle (rad) at r/R = 0.75, from a spline of the current blade angles
// over the stations' spacing parameter.
float bladeAngleAt75(Context &ctx);

}  // namespace dravik
