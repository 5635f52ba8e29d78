// Acoustic signature of the rotor at an observer.
#pragma once

#include "menus/context.h"

namespace dravik {

// Command routine entered from the top level.
void NOISSIG(Context &ctx);

}  // namespace dravik
