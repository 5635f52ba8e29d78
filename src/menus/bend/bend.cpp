// Structural properties of the blade and the BEND menu.
#include "menus/bend/bend.h"

namespace dravik {

void BENDMENU(Context &ctx) { ctx.s.commandUnmatched = false; }

}  // namespace dravik
