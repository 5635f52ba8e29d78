// Station quantities of a solution, from the blade velocity triangle and the
// far-wake triangle of the station's stream tube, as the force integrals
// form their increments.
#include "model/oper/station_loads.h"

#include "model/oper/blade_section.h"

namespace dravik {

StationLoads stationLoads(const RotorState &s, int i) {
  StationLoads r;
  const float lam = s.op.advanceRatio;
  const float x = s.geometry.stationRadius(i);
  const float t = x / lam;  // speed ratio Omega r / V
  const SectionFlow<float> f =
      sectionFlow(s.geometry, s.op, s.external, i, t, s.solution.inducedTan(i));
  r.phi = f.phi;
  r.alpha = s.geometry.bladeAngle(i) - f.phi;
  r.w = f.w;
  // The undisturbed axial velocity at the section: disk velocity ratio,
  // nacelle and external slipstream; what the resultant has beyond it is
  // induced.
  r.inducedAxial = f.wa - (s.op.ductVelRatio + s.external.nacelleAxialVel(i) + f.ua);
  r.inducedTan = s.solution.inducedTan(i);

  // All blades per unit r/R.
  const float b = s.geometry.bladeCountReal;
  const float gam = s.solution.gam(i);
  const float chordW = s.geometry.chord(i) * f.w * s.solution.sectionCd(i);
  // Inviscid thrust carried to the far wake of the station's stream tube:
  // Gamma x wa / xw times the far-wake wt / wa.
  const float xw = s.solution.wakeRadius(i);
  const Triangle<float> wake =
      triangleOf(xw / lam - f.ut, s.solution.wakeInducedTan(i), 1.0f + f.ua);
  const float thrustInv = gam * x * f.wa / xw * wake.wt / wake.wa;
  const float thrustVis = -(0.5f * chordW * f.wa);
  const float powerInv = f.wa * gam * t;
  const float powerVis = 0.5f * chordW * f.wt * t;
  r.thrustPerSpan = b * (thrustInv + thrustVis);
  r.powerPerSpan = b * (powerInv + powerVis);
  return r;
}

}  // namespace dravik
