// JMAP: the operating map over advance ratio and power coefficient, printed
// point by point and written to a dump file.
#pragma once

#include "menus/context.h"

namespace dravik {

// Command routine entered from the top level: prompts for the J and Cp
// ranges and the dump file name, sweeps the map and writes the file.
void JMAPRUN(Context &ctx);

}  // namespace dravik
