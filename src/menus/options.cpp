/*
 * Each command flips one flag, either a rotor operating option or the session's terse switch, and
 * lists a line naming the setting now in force. Calling a command twice restores the earlier
 * setting.
 */
#include "menus/options.h"

namespace dravik {

void toggleFormulation(Context &ctx) {
  RotorState &s = ctx.s;
  s.op.gradedMomentum = !s.op.gradedMomentum;
  ctx.con.list({s.op.gradedMomentum ? "Graded Momentum Formulation selected"
                                 : "Potential Formulation selected"});
}

void toggleWake(Context &ctx) {
  RotorState &s = ctx.s;
  s.op.freeWake = !s.op.freeWake;
  ctx.con.list({s.op.freeWake ? "Self-deforming wake selected" : "Rigid wake selected"});
}

void toggleTerse(Context &ctx) {
  ctx.session.terseOutput = !ctx.session.terseOutput;
  ctx.con.list({ctx.session.terseOutput ? "Terse output selected" : "Verbose output selected"});
}

}  // namespace dravik
