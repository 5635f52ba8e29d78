// Case accumulator.
#include "model/oper/cases.h"

#include "model/fluid/atmosphere.h"

namespace dravik {

void shiftBladeAngles(RotorGeometry &geometry, float delta) {
  // Stations are indexed from 1, so the loop covers 1..stationCount inclusive.
  for (int i = 1; i <= geometry.stationCount; ++i) {
    geometry.bladeAngle(i) = geometry.bladeAngle(i) + delta;
    geometry.bladeAngleRef(i) = geometry.bladeAngleRef(i) + delta;
  }
}

void storeCase(CaseStore &cases, const OperatingPoint &op, const RotorGeometry &geometry,
               const Fluid &fluid) {
  // The count is raised before writing, so stored cases occupy indices 1..caseCount and the new
  // one lands at the new count.
  cases.caseCount += 1;
  const int k = cases.caseCount;
  cases.caseAdvRatio(k) = op.advanceRatio;
  // The tip angle is taken as the blade angle at the last station.
  cases.caseTipAngle(k) = geometry.bladeAngle(geometry.stationCount);
  cases.caseSpeed(k) = op.flightSpeed;
  cases.caseAltitude(k) = fluid.altitudeKm;
}

void selectCase(RotorState &s, int k, MessageSink &sink) {
  s.op.advanceRatio = s.cases.caseAdvRatio(k);
  s.op.flightSpeed = s.cases.caseSpeed(k);
  s.fluid.altitudeKm = s.cases.caseAltitude(k);
  s.fluid.altitudeKnown = true;
  ATMO(s.fluid.altitudeKm, s.fluid, sink);
  // Shifting by the difference makes the last station match the stored tip angle: stored 0.50,
  // current 0.45 gives +0.05 on every station.
  shiftBladeAngles(s.geometry, s.cases.caseTipAngle(k) - s.geometry.bladeAngle(s.geometry.stationCount));
}

}  // namespace dravik
