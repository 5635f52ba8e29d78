// Global figures of an operating point.
#include "model/oper/summary.h"

#include <cmath>
#include <limits>

#include "model/oper/wake.h"

namespace dravik {

namespace {

// Efficiency as a ratio of two loads. A rotor that carries no load at all
// (both zero, e.g. every section at zero lift and zero drag) has no
// efficiency: 0 is shown rather than 0/0.
float loadRatio(float num, float den) { return num == 0.0f && den == 0.0f ? 0.0f : num / den; }

}  // namespace

float rotorRpm(const RotorState &s) {
  return rpmOfAdvanceRatio(s.op.flightSpeed, s.geometry.tipRadius, s.op.advanceRatio);
}

ReportSummary reportSummary(const RotorState &s) {
  const float rho = s.fluid.density;
  const float v = s.op.flightSpeed;
  const float r = s.geometry.tipRadius;
  const float lam = s.op.advanceRatio;
  ReportSummary m{};
  m.thrust = rho * s.coef.thrustCoef * (v * v) * (r * r);
  m.torque = rho * s.coef.torqueCoef * (v * v) * (r * r * r);
  m.power = s.coef.powerCoef * rho * (v * v * v) * (r * r);
  m.efficiency = loadRatio(s.coef.thrustCoef, s.coef.powerCoef);
  m.rpm = rotorRpm(s);
  m.thrustNacelle = (s.coef.thrustInv - s.coef.pitchSumDen) * rho * (v * v) * (r * r);
  m.thrustCoef = m.thrust / ((v * v) * rho * kPi * (r * r) * 0.5f);
  m.effInduced = loadRatio(s.coef.thrustInv, s.coef.powerInv);
  // Past Tcoef = -1 (a windmill loaded beyond what momentum theory can
  // carry) the actuator disk has no ideal efficiency: the value is handed on
  // as one that overflows its field, so asterisks show instead of NaN.
  m.effIdeal = 1.0f + m.thrustCoef >= 0.0f ? 2.0f / (std::sqrt(1.0f + m.thrustCoef) + 1.0f)
                                           : std::numeric_limits<float>::max();
  const float n = m.rpm / 60.0f;  // revolutions per second
  const float d = 2.0f * r;       // diameter
  m.ct = m.thrust / ((n * n) * rho * (d * d * d * d));
  m.cp = m.power / ((n * n * n) * rho * (d * d * d * d * d));
  m.j = advanceJ(lam);
  return m;
}

float sectionMach(const RotorState &s, int i) {
  float wt, wtT, wtVt, wa, waT, waVt;
  bladeTriangle(s.geometry, s.op, s.external, s.solution, i, wt, wtT, wtVt, wa, waT, waVt);
  const float w = std::sqrt(wt * wt + wa * wa);
  return w * s.op.flightSpeed / s.fluid.speedOfSound;
}

std::optional<float> highMachRadius(const RotorState &s) {
  for (int i = 1; i <= s.geometry.stationCount; ++i)
    if (sectionMach(s, i) > kSectionMachLimit) return s.geometry.stationRadius(i);
  return std::nullopt;
}

void warnHighMach(float radius, MessageSink &sink) {
  sink.message(
      "(' Warning: section Mach number above 0.90 at r/R >= ',F4.2,' (no drag rise modelled)')",
      {radius});
}

bool reportFiguresFinite(const RotorState &s) {
  const ReportSummary m = reportSummary(s);
  const float figures[] = {
      m.thrust,     m.torque,     m.power,    m.efficiency, m.rpm, m.thrustNacelle,
      m.thrustCoef, m.effInduced, m.effIdeal, m.ct,         m.cp,  m.j};
  for (float f : figures)
    if (!std::isfinite(f)) return false;
  for (int i = 1; i <= s.geometry.stationCount; ++i)
    if (!std::isfinite(s.solution.sectionCl(i)) || !std::isfinite(s.solution.sectionCd(i)) ||
        !std::isfinite(s.solution.profileEfficiency(i)) || !std::isfinite(sectionMach(s, i)) ||
        !std::isfinite(s.solution.reynolds(i)))
      return false;
  return true;
}

}  // namespace dravik
