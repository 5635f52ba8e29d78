// Operating-point driver.
#include "oper/driver.h"

namespace dravik {

void OPDRIVE(Context &ctx, int kind, int hold) {
  (void)kind, (void)hold;
  ctx.s.converged = false;
}

}  // namespace dravik
