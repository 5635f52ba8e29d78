// A rotor read from a file made ready to solve.
#include "model/oper/rebuild.h"

#include "model/aero/section.h"

namespace dravik {

GridStatus rebuildRotor(ModelRun &run) {
  RotorState &s = run.s;
  SETSTALL(s.section);
  s.op.converged = false;
  s.geometry.wakeStationCount = s.geometry.stationCount + s.geometry.stationCount / 2;
  s.geometry.bladeCountReal = static_cast<float>(s.geometry.bladeCount);
  // The loaded rotor carries no circulation yet: the first far wake is that
  // of the unloaded rotor, whatever the previous rotor left behind.
  for (int i = 1; i <= s.geometry.stationCount; ++i) {
    s.solution.gam(i) = 0.0f;
    s.solution.inducedTan(i) = 0.0f;
  }
  const GridStatus grid = SETGRID(s.geometry, run.sink);
  if (grid == GridStatus::Ok) FARWAKE(s.geometry, s.op, s.external, s.solution, run.work);
  return grid;
}

}  // namespace dravik
