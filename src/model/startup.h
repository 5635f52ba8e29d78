// The starting condition of a run: built-in section, station and option
// values, the corrections a start-up file's values may need, and the
// derived values and limits every run begins with. The start-up file itself
// is read by io/defaults_file.h.
#pragma once

#include "model/state.h"

namespace dravik {

// The built-in airfoil-section, station and option values that the start-up
// file may override (the fluid comes from the atmosphere at sea level).
void setBuiltInValues(RotorState &s);

// Start-up values no rotor can use, replaced by workable ones. The flags say
// which were replaced; the old values are kept for the notes.
struct StartupCorrections {
  bool stations = false;  // fewer than 4 stations: 30 used
  int32_t stationsRead = 0;
  bool liftSlope = false;  // not positive: 6.28 used
  float liftSlopeRead = 0.0f;
  bool reynoldsRef = false;  // not positive: 200000 used
  float reynoldsRefRead = 0.0f;
};
StartupCorrections correctStartupValues(RotorState &s);

// An array limit the start-up values exceed: the run cannot begin.
enum class StartupFault { None, StationsPastIX, WakePastJX, HarmonicsPastNX };

// The message of a fault, as the program stops with it.
const char *startupFaultMessage(StartupFault f);

// Everything a run begins with once the section, station and option values
// are set: far-wake grid, flags, an empty case list, no nacelle and no
// external slipstream. Returns the first array limit exceeded (the state is
// then unusable).
StartupFault finishStartup(RotorState &s);

}  // namespace dravik
