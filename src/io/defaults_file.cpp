// The start-up file dravik.def.
#include "io/defaults_file.h"

namespace dravik {

DefaultsRead readDefaults(LineSource &f, RotorState &s) {
  struct Item {
    const char *name;
    ListVar var;
  };
  const Item items[kDefaultsCount] = {
      {"fluid density", s.density},
      {"fluid viscosity", s.viscosity},
      {"speed of sound", s.speedOfSound},
      {"lift-curve slope", s.liftSlope},
      {"zero-lift angle", s.alphaZeroLift},
      {"minimum drag coefficient", s.cdMin},
      {"lift coefficient at minimum drag", s.clAtCdMin},
      {"drag-polar curvature", s.dCdDCl2},
      {"reference Reynolds number", s.reynoldsRef},
      {"Reynolds-number exponent", s.reynoldsExp},
      {"maximum lift coefficient", s.clMax},
      {"minimum lift coefficient", s.clMin},
      {"pitching-moment coefficient", s.cmConst},
      {"pitch-axis location", s.pitchAxis},
      {"number of stations", s.stationCount},
      {"console station stride", s.consoleStationStride},
      {"Graded Momentum flag", s.gradedMomentum},
      {"free-wake flag", s.freeWake},
      {"duct flag", s.ductOn},
  };
  for (int k = 0; k < kDefaultsCount; ++k) {
    const ReadStatus st = readList(f, {items[k].var});
    if (st != ReadStatus::Ok) return {st, k + 1, items[k].name};
  }
  return {};
}

}  // namespace dravik
