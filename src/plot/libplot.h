// Plot primitives. They accept their arguments and draw nothing; the plot
// commands compute their data and call them in order, so a drawing back end
// can later be put behind the same calls.
#pragma once

#include "shell/context.h"

namespace dravik {

// Pen movement to (x, y): code 3 move, 2 draw, -3 move and set the origin,
// -999 end of page, 999 end of plotting.
void PLMOVE(Context &ctx, float x, float y, int code);

}  // namespace dravik
