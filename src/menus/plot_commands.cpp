// Plot commands shared by several menus.
#include "menus/plot_commands.h"

namespace dravik {

void toggleHardcopy(Context &ctx) {
  PlotSettings &s = ctx.plotSettings;
  s.hardcopyState = !s.hardcopyState;
  ctx.con.list({s.hardcopyState ? "Hardcopy output enabled" : "Hardcopy output disabled"});
}

}  // namespace dravik
