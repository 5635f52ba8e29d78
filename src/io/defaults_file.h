// The start-up file dravik.def: 19 values, one per line, read list-directed
// in a fixed order (fluid, section model, station count, console stride and
// the three option flags).
#pragma once

#include "model/state.h"
#include "format/format.h"

namespace dravik {

// How reading the start-up values ended: Ok, or the value `item` (1..19),
// named `name`, missing (End) or unreadable (Error).
struct DefaultsRead {
  ReadStatus status = ReadStatus::Ok;
  int item = 0;
  const char *name = "";
};

// Number of values in the start-up file.
inline constexpr int kDefaultsCount = 19;

// Reads the start-up values into `s` in file order; values before a failed
// one keep what was read, the rest keep their values.
DefaultsRead readDefaults(LineSource &in, RotorState &s);

}  // namespace dravik
