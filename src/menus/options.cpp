#include "menus/options.h"

namespace dravik {

void toggleFormulation(Context &ctx) {
  RotorState &s = ctx.s;
  s.gradedMomentum = !s.gradedMomentum;
  ctx.con.list({s.gradedMomentum ? "Graded Momentum Formulation selected"
                                 : "Potential Formulation selected"});
}

void toggleWake(Context &ctx) {
  RotorState &s = ctx.s;
  s.freeWake = !s.freeWake;
  ctx.con.list({s.freeWake ? "Self-deforming wake selected" : "Rigid wake selected"});
}

void toggleTerse(Context &ctx) {
  RotorState &s = ctx.s;
  s.terseOutput = !s.terseOutput;
  ctx.con.list({s.terseOutput ? "Terse output selected" : "Verbose output selected"});
}

}  // namespace dravik
