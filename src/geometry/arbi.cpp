// Rotor geometry typed by the user (ARBI), re-interpolated (INTE), and the nacelle (NACE).
#include "geometry/arbi.h"

namespace dravik {

void ARBI(Context &ctx) { ctx.s.commandUnmatched = false; }

void INTE(Context &ctx) { ctx.s.commandUnmatched = false; }

void NACE(Context &ctx) { ctx.s.commandUnmatched = false; }

}  // namespace dravik
