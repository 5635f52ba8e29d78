// The starting condition of a run.
#include "model/startup.h"

#include "model/aero/section.h"

namespace dravik {

void setBuiltInValues(RotorState &s) {
  s.section.liftSlope = 6.28f;
  s.section.alphaZeroLift = 0.0f;
  s.section.cdMin = 0.013f;
  s.section.clAtCdMin = 0.5f;
  s.section.dCdDCl2 = 0.004f;
  s.section.reynoldsRef = 200000.0f;
  s.section.reynoldsExp = -0.4f;
  s.section.clMax = 1.5f;
  s.section.clMin = -0.5f;
  s.section.cmConst = -0.1f;
  s.geometry.pitchAxis = 0.3f;
  s.geometry.stationCount = 30;
  s.report.consoleStationStride = 3;
  s.op.gradedMomentum = false;
  s.op.freeWake = true;
  s.op.ductOn = false;
  s.section.clStallDelta = 0.1f;
}

StartupCorrections correctStartupValues(RotorState &s) {
  StartupCorrections c;
  if (s.geometry.stationCount < 4) {
    c.stations = true;
    c.stationsRead = s.geometry.stationCount;
    s.geometry.stationCount = 30;
  }
  if (s.report.consoleStationStride < 1) s.report.consoleStationStride = 1;
  // Any stride above the station limit shows station 1 only; a bigger one
  // would overflow the station index of the table loops.
  if (s.report.consoleStationStride > IX) s.report.consoleStationStride = IX;
  // The stall angles divide by the lift slope and the drag scales with a
  // real power of Re / reference Re: both must be positive.
  if (!(s.section.liftSlope > 0.0f)) {
    c.liftSlope = true;
    c.liftSlopeRead = s.section.liftSlope;
    s.section.liftSlope = 6.28f;
  }
  if (!(s.section.reynoldsRef > 0.0f)) {
    c.reynoldsRef = true;
    c.reynoldsRefRead = s.section.reynoldsRef;
    s.section.reynoldsRef = 200000.0f;
  }
  return c;
}

const char *startupFaultMessage(StartupFault f) {
  switch (f) {
    case StartupFault::None:
      break;
    case StartupFault::StationsPastIX:
      return "Array overflow.  IX too small";
    case StartupFault::WakePastJX:
      return "Array overflow.  JX too small";
    case StartupFault::HarmonicsPastNX:
      return "Array overflow.  NX too small";
  }
  return "";
}

StartupFault finishStartup(RotorState &s) {
  s.geometry.outerRadiusRatio = 3.0f;
  s.geometry.nxLimitCount = 32;
  // Checked before the far-wake count is formed: the sum for a count far
  // above IX would overflow.
  if (s.geometry.stationCount > IX) return StartupFault::StationsPastIX;
  s.geometry.wakeStationCount = s.geometry.stationCount + s.geometry.stationCount / 2;
  s.op.converged = false;
  s.section.aeroReflected = false;
  s.structure.structLoaded = false;
  s.report.caseName.fill(' ');

  if (s.geometry.wakeStationCount > JX) return StartupFault::WakePastJX;
  if (s.geometry.nxLimitCount > NX) return StartupFault::HarmonicsPastNX;

  s.geometry.tipRadiusRatio = 1.0f;
  for (int i = 1; i <= s.geometry.stationCount; ++i) s.external.nacelleAxialVel(i) = 0.0f;
  s.external.slipProfileCount = 0;
  SETSTALL(s.section);
  copyCmToStations(s.geometry, s.section);
  s.cases.caseCount = 0;
  return StartupFault::None;
}

}  // namespace dravik
