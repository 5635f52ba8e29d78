// Restart file: the records SAVE writes and LOAD reads back, and the rules a
// rotor keeps so that every file written loads again.
#pragma once

#include <string>

#include "io/exact_real.h"
#include "io/slipstream_file.h"
#include "model/state.h"

namespace dravik {

// Why LOAD would refuse a file holding this rotor (a value it cannot read
// back or that no rotor can have), or empty when it would take it. SAVE
// keeps to the same rules, so every file it writes loads.
std::string restartRefusal(const RotorState &s);

// Writes the rotor, its operating condition and any stored external
// slipstream (two points or more) as restart records.
void writeRestart(RecordWriter &out, const RotorState &s);

// How reading a restart file ended.
enum class RestartStatus {
  Ok,
  Incompatible,  // a record is missing or cannot be read
  Refused,       // the values read, but no rotor can have them (`why` says which)
};

struct RestartRead {
  RestartStatus status = RestartStatus::Ok;
  std::string why;           // Refused: the reason, as one line
  bool optionsRead = false;  // the wake and duct flags were read before the end
  SlipProfile slip;          // the profile that closes the file (n < 2: none)
};

// Reads a restart file into `s`: case name, station and blade counts, fluid,
// radii, flight condition, section values, the wake and duct flags, the
// stations (bladeAngle and bladeAngleRef both from the saved angle) and the
// optional duct velocity ratio (1 when the file ends before it). The
// slipstream profile is returned, not stored. When the read fails, `s` holds
// whatever was read before the failure: the caller restores it.
RestartRead readRestart(LineSource &in, RotorState &s);

}  // namespace dravik
