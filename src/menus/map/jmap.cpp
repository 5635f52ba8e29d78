// Operating map over advance ratio and power coefficient.
#include "menus/map/jmap.h"

namespace dravik {

void JMAPRUN(Context &ctx) { ctx.s.commandUnmatched = false; }

}  // namespace dravik
