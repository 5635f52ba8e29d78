// The operating-map dump file: sequential unformatted records, each framed
// by its length in bytes as a 4-byte little-endian integer before and after
// it. Integers are 32-bit, reals 32-bit IEEE, all little-endian; the case
// name is 32 bytes of text. Records in order:
//
//   1            case name
//   2            Re_tip / J0, M_tip / J0 (J0 = pi lambda0 of the entry condition)
//   3            NJ, NC
//   4, 5         first and last Cp index of each J (NJ integers each)
//   6, 7         the J values (NJ reals), the Cp values (NC reals)
//   8..7+NC      efficiency over J, one record per Cp
//   8+NC..7+2NC  3/4-radius blade angle (degrees) over J, one record per Cp
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "model/map/opmap.h"
#include "model/state.h"

namespace dravik {

enum class DumpWrite {
  Written,
  NotCreated,  // no file of that name can be created (a directory, a bad path)
  Incomplete,  // created, but not every byte could be written (a full disk)
};

// Writes the map to a new file `name` (replacing one of that name).
DumpWrite writeMapDump(const std::string &name, const FText<32> &caseName, const MapField &field,
                       float pi);

// A dump file as read back: the records above, with the two field arrays
// indexed [k][i] (Cp record k, J value i, both from 0).
struct MapDump {
  std::string caseName;  // 32 characters
  float reynoldsPerJ = 0.0f;
  float machPerJ = 0.0f;
  int32_t jCount = 0;
  int32_t cpCount = 0;
  std::vector<int32_t> firstIndex, lastIndex;
  std::vector<float> jValue, cpValue;
  std::vector<std::vector<float>> efficiency, bladeAngle;
};

// Reads a dump file; nothing when it cannot be opened, a record's framing
// or length is wrong, or the counts are outside the map's limits.
std::optional<MapDump> readMapDump(const std::string &name);

}  // namespace dravik
