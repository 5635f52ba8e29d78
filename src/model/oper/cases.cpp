// Case accumulator.
#include "model/oper/cases.h"

#include "model/fluid/atmosphere.h"

namespace dravik {

void shiftBladeAngles(RotorGeometry &geometry, float delta) {
  for (int i = 1; i <= geometry.stationCount; ++i) {
    geometry.bladeAngle(i) = geometry.bladeAngle(i) + delta;
    geometry.bladeAngleRef(i) = geometry.bladeAngleRef(i) + delta;
  }
}

void storeCase(CaseStore &cases, const OperatingPoint &op, const RotorGeometry &geometry,
               const Fluid &fluid) {
  cases.caseCount += 1;
  const int k = cases.caseCount;
  cases.caseAdvRatio(k) = op.advanceRatio;
  cases.caseTipAngle(k) = geometry.bladeAngle(geometry.stationCount);
  cases.caseSpeed(k) = op.flightSpeed;
  cases.caseAltitude(k) = fluid.altitudeKm;
}

void selectCase(RotorState &s, int k, MessageSink &sink) {
  s.advanceRatio = s.caseAdvRatio(k);
  s.flightSpeed = s.caseSpeed(k);
  s.altitudeKm = s.caseAltitude(k);
  s.altitudeKnown = true;
  ATMO(s.altitudeKm, s, sink);
  shiftBladeAngles(s, s.caseTipAngle(k) - s.bladeAngle(s.stationCount));
}

}  // namespace dravik
