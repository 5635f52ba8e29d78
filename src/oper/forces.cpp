// Section aerodynamics and the rotor's thrust and power integrals.
#include "oper/forces.h"

namespace dravik {

void FORCES(Context &ctx, int mode) {
  (void)ctx;
  (void)mode;
}

}  // namespace dravik
