// Operating map over advance ratio and power coefficient.
#include "oper/jmap.h"

namespace dravik {

void JMAPRUN(Context &ctx) { ctx.s.commandUnmatched = false; }

}  // namespace dravik
