// Operating points: the OPER menu and the case accumulator.
#include "oper/oper.h"

namespace dravik {

void OPERMENU(Context &ctx) { ctx.s.commandUnmatched = false; }

}  // namespace dravik
