// Structural properties of the blade and the BEND menu: read the properties,
// compute loads and deflections at the current operating point, report them,
// and feed the elastic twist back into the blade angles.
#pragma once

#include "menus/context.h"

namespace dravik {

// Command routine entered from the top level.
void BENDMENU(Context &ctx);

// READ: asks for a properties file, interpolates its columns onto the blade
// stations and reports the blade's mass and inertia. A file that cannot be
// opened or used leaves the earlier properties in place.
void EILOAD(Context &ctx);

// CLR: zero deflection state.
void STRCLEAR(Context &ctx);

// DEFL: working blade angles = static angles + elastic twist.
void SETWORK(Context &ctx);

// SETS: static blade angles = working angles - elastic twist.
void SETSTAT(Context &ctx);

}  // namespace dravik
