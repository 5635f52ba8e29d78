// Design of minimum-induced-loss rotors: the DESI menu.
#include "menus/design/desi.h"

namespace dravik {

void DESMENU(Context &ctx) { ctx.s.commandUnmatched = false; }

}  // namespace dravik
