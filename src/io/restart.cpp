// Restart file (SAVE, LOAD) and slipstream velocity profiles (VSAV, VLOA).
#include "io/restart.h"

namespace dravik {

void SAVEROT(Context &ctx) { ctx.s.commandUnmatched = false; }

void LOADROT(Context &ctx) { ctx.s.commandUnmatched = false; }

void VELSAVE(Context &ctx) { ctx.s.commandUnmatched = false; }

void VELLOAD(Context &ctx) { ctx.s.commandUnmatched = false; }

}  // namespace dravik
