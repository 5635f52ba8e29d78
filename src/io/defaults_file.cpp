// The start-up file dravik.def.
#include "io/defaults_file.h"

namespace dravik {

// Each value gets its own readList call, so each must start on a new line; readList throws away
// the rest of a line after its one variable, so text after a value on the same line is ignored.
DefaultsRead readDefaults(LineSource &f, RotorState &s) {
  struct Item {
    const char *name;
    ListVar var;
  };
  // Each ListVar holds a pointer into `s`, so a successful read stores straight into the state;
  // the table order is the file order.
  const Item items[kDefaultsCount] = {
      {"fluid density", s.fluid.density},
      {"fluid viscosity", s.fluid.viscosity},
      {"speed of sound", s.fluid.speedOfSound},
      {"lift-curve slope", s.section.liftSlope},
      {"zero-lift angle", s.section.alphaZeroLift},
      {"minimum drag coefficient", s.section.cdMin},
      {"lift coefficient at minimum drag", s.section.clAtCdMin},
      {"drag-polar curvature", s.section.dCdDCl2},
      {"reference Reynolds number", s.section.reynoldsRef},
      {"Reynolds-number exponent", s.section.reynoldsExp},
      {"maximum lift coefficient", s.section.clMax},
      {"minimum lift coefficient", s.section.clMin},
      {"pitching-moment coefficient", s.section.cmConst},
      {"pitch-axis location", s.geometry.pitchAxis},
      {"number of stations", s.geometry.stationCount},
      {"console station stride", s.report.consoleStationStride},
      {"Graded Momentum flag", s.op.gradedMomentum},
      {"free-wake flag", s.op.freeWake},
      {"duct flag", s.op.ductOn},
  };
  for (int k = 0; k < kDefaultsCount; ++k) {
    const ReadStatus st = readList(f, {items[k].var});
    // Items are numbered from 1: a failure at k = 0 reports item 1, "fluid density". End means the
    // input stopped before that value; Error means it could not be read.
    if (st != ReadStatus::Ok) return {st, k + 1, items[k].name};
  }
  // The default DefaultsRead is status Ok with item 0.
  return {};
}

}  // namespace dravik
