// Acoustic signature of the rotor at an observer.
#include "menus/noise/noise.h"

namespace dravik {

void NOISSIG(Context &ctx) { ctx.s.commandUnmatched = false; }

}  // namespace dravik
