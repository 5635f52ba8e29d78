// Plot commands shared by several menus.
#include "menus/plot_commands.h"

namespace dravik {

void toggleHardcopy(Context &ctx) {
  PlotSettings &s = ctx.plotSettings;
  if (s.hardcopyState == 0) {
    s.hardcopyState = -999;
    ctx.con.list({"Hardcopy output disabled"});
  } else {
    s.hardcopyState = 0;
    ctx.con.list({"Hardcopy output enabled"});
  }
}

}  // namespace dravik
