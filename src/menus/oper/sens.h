// OPER SENS: the derivatives of thrust and power at the present operating
// point, per station and for the pitch, rpm and flight speed, on the console
// and, when asked, in a disk file.
#pragma once

#include "menus/context.h"
#include "model/oper/sensitivity.h"
#include "format/records.h"

namespace dravik {

// The table of `d`: per station the
// derivatives of thrust and power with respect to its blade angle (per
// degree) and chord (per metre), then those with respect to the pitch, the
// rpm and the flight speed, or why there are none.
void writeSensitivities(const RotorSensitivities &d, RecordWriter &out);

// Command routine: computes the sensitivities of the present solution and
// shows them, or says why there are none.
void SENSREPT(Context &ctx);

}  // namespace dravik
