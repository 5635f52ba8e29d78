// The case list and the advance-ratio sweep for the Python module.
#include "model/oper/cases.h"

#include <cmath>
#include <memory>

#include "model/oper/driver.h"
#include "model/oper/sweep.h"
#include "program.h"

namespace dravik::python {

namespace {

// The case list keeps the altitude of each case: with fluid properties
// given directly there is none unless the caller names one.
void settleAltitude(RotorState &s, std::optional<float> altitudeKm, const char *what) {
  // An explicit altitude always wins and marks the altitude known. Without one, a known altitude
  // is kept, and only a fluid set directly is refused.
  if (altitudeKm) {
    if (!std::isfinite(*altitudeKm)) refuse("altitude_km must be a finite number");
    s.fluid.altitudeKm = *altitudeKm;
    s.fluid.altitudeKnown = true;
  } else if (!s.fluid.altitudeKnown) {
    refuse(std::string("The fluid was set directly: give altitude_km for ") + what);
  }
}

}  // namespace

CaseTable cases(const Rotor &rotor) {
  const RotorState &s = rotor.state();
  CaseTable t;
  // Cases are numbered from 1. The stored tip angle goes through degrees(), while speed and
  // altitude are copied unchanged.
  for (int n = 1; n <= s.cases.caseCount; ++n) {
    t.advanceRatio.push_back(s.cases.caseAdvRatio(n));
    t.tipAngleDeg.push_back(degrees(s.cases.caseTipAngle(n)));
    t.speed.push_back(s.cases.caseSpeed(n));
    t.altitudeKm.push_back(s.cases.caseAltitude(n));
  }
  return t;
}

void addCase(Rotor &rotor, std::optional<float> altitudeKm) {
  rotor.call([&](auto &run) {
    RotorState &s = run.s;
    if (!rotorPresent(s)) refuse("Must define rotor geometry first");
    // The check refuses once caseCount reaches ICASX, so the store never holds more than ICASX
    // cases.
    if (s.cases.caseCount - ICASX >= 0) refuse("Case arrays too small.  Increase ICASX.");
    // The altitude is settled first because storeCase takes the fluid along with the operating
    // point and geometry.
    settleAltitude(s, altitudeKm, "this case");
    storeCase(s.cases, s.op, s.geometry, s.fluid);
  });
}

void clearCases(Rotor &rotor) {
  // Only the count is reset. Old entries stay in the store but are no longer reached by cases() or
  // recallCase.
  rotor.call([](auto &run) { run.s.cases.caseCount = 0; });
}

Result recallCase(Rotor &rotor, int k) {
  return rotor.call([&](auto &run) {
    RotorState &s = run.s;
    if (s.cases.caseCount <= 0) refuse("No cases saved");
    // Case numbers are 1-based. With 3 cases stored, k = 0 or k = 4 is refused.
    if (k < 1 || k > s.cases.caseCount)
      refuse("case number must lie between 1 and " + std::to_string(s.cases.caseCount));
    if (!(s.fluid.density > 0.0f)) refuse("Fluid density must be positive");
    // The whole state is copied to the heap before selectCase changes it, so a failed solve can
    // restore every field.
    const auto before = std::make_unique<RotorState>(s);
    selectCase(s, k, run.sink);
    // The state is marked unconverged so the drive solves afresh at the recalled advance ratio,
    // with the blade angle held.
    s.op.converged = false;
    OPDRIVE(run, Prescribed::AdvanceRatio, Held::BladeAngle);
    Result res(s, rotor.messages());
    // The Result is built before the restore, so a non-converged result still reports the attempt
    // while the rotor returns to its earlier state.
    if (!res.converged) s = *before;  // the rotor stays where it was
    return res;
  });
}

SweepResult sweep(Rotor &rotor, const std::array<float, 3> &range, bool overwriteCases,
                  std::optional<float> altitudeKm) {
  // The range holds the first advance ratio, the last and the point count as a float. The count
  // must be whole and lie between 2 and kSweepMax, so [0.2, 0.8, 7] asks for seven points.
  const float count = range[2];
  if (!(count == std::floor(count))) refuse("the number of points must be a whole number");
  if (!(count >= 2.0f)) refuse("At least 2 operating points are needed");
  if (count > static_cast<float>(kSweepMax)) refuse("Maximum is " + std::to_string(kSweepMax));
  float a = range[0], b = range[1];
  if (!(a > 0.0f && std::isfinite(a)) || !(b > 0.0f && std::isfinite(b)))
    refuse("Advance ratios must be positive");
  // The ends may come in either order, so [0.8, 0.2, 7] runs from 0.2 to 0.8. Equal ends are
  // refused after the swap.
  if (a > b) std::swap(a, b);
  if (a == b) refuse("Smallest and largest values must differ");
  return rotor.call([&](auto &run) {
    RotorState &s = run.s;
    if (!rotorPresent(s)) refuse("Must define rotor geometry first");
    if (!(s.op.flightSpeed > 0.0f)) refuse("Flight speed must be positive.  Set it with VELO");
    if (!(s.fluid.density > 0.0f)) refuse("Fluid density must be positive");
    if (!(s.fluid.speedOfSound > 0.0f)) refuse("Speed of sound must be positive");
    const auto before = std::make_unique<RotorState>(s);
    settleAltitude(s, altitudeKm, "the case list");
    if (overwriteCases) s.cases.caseCount = 0;
    // This local PointSolver lets sweepAdvanceRatio solve each point with the same drive
    // recallCase uses, prescribing the advance ratio and holding the blade angle.
    struct Driver : PointSolver {
      ModelRun &run;
      explicit Driver(ModelRun &r) : run(r) {}
      void solveAtAdvanceRatio() override {
        OPDRIVE(run, Prescribed::AdvanceRatio, Held::BladeAngle);
      }
    } driver(run);
    auto curves = std::make_unique<SweepCurves>();
    sweepAdvanceRatio(s, a, b, static_cast<int>(count), driver, run.sink, *curves);
    SweepResult out;
    out.messages = rotor.messages();
    // The flag is read after the sweep and before the state is restored.
    out.windmill = s.section.aeroReflected;
    // The output vectors take one entry per curve point, from 1 to curves->count, so all four have
    // equal length.
    for (int k = 1; k <= curves->count; ++k) {
      out.advanceRatio.push_back(curves->advanceRatio(k));
      out.thrust.push_back(curves->thrust(k));
      out.power.push_back(curves->power(k));
      out.efficiency.push_back(curves->efficiency(k));
    }
    // The rotor and its solution as they were; the solved points stay in
    // the case list.
    const CaseStore kept = s.cases;
    // Copying the case store out, restoring the state and writing the store back keeps only the
    // case changes. With overwriteCases, the earlier cases stay gone.
    s = *before;
    s.cases = kept;
    return out;
  });
}

}  // namespace dravik::python
