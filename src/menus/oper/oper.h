// Operating points: the OPER menu and the case accumulator.
#pragma once

#include "menus/context.h"

namespace dravik {

// Command routine entered from the top level: the OPER menu loop. Returns on
// an empty command or after 12345 commands.
void OPERMENU(Context &ctx);

// Prints the stored cases: advance ratio, tip blade angle, speed, altitude.
void CASELIST(Context &ctx);

// Appends the current operating point (advance ratio, tip angle, speed and
// altitude) to the case accumulator; the caller makes sure there is room.
void storeCase(RotorState &s);

// Puts the rotor at stored case k (1..caseCount): its advance ratio, flight
// speed, altitude and fluid, and its tip blade angle (every blade angle
// shifted by the same amount). Nothing is solved.
void selectCase(Context &ctx, int k);

}  // namespace dravik
