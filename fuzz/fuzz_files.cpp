// Start state of the file-reader targets.
#include "fuzz_files.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>

#include "io/restart.h"
#include "menus/files/save_load.h"

namespace dravik::fuzz {

// Clears the scratch folder and copies the example restart file in, overwriting any earlier copy.
// It then types that file name as the program's input so LOADROT reads it. If the loaded rotor has
// no converged solution, it stops with the program's output. Otherwise it returns a heap copy of
// the rotor state and the kept prompt values.
std::unique_ptr<const StartState> solvedExample() {
  freshScratch();
  std::filesystem::copy_file(DRAVIK_EXAMPLES_DIR "/propeller.rst", "example.rst",
                             std::filesystem::copy_options::overwrite_existing);
  Program p("example.rst\n");
  p.run([](Context &c) { LOADROT(c); });
  if (!p.ctx->s.op.converged) fail("example propeller does not load", p.out.str());
  auto start = std::make_unique<StartState>();
  start->s = p.ctx->s;
  start->kept = p.ctx->kept;
  return start;
}

// Both parts are copied, so prompts in the program offer the same defaults they would right after
// loading the example.
void startFrom(Program &p, const StartState &start) {
  p.ctx->s = start.s;
  p.ctx->kept = start.kept;
}

// Cheap checks come first: flags and counts, then the coefficients, then the per-station values.
bool sameSolution(const RotorState &a, const RotorState &b) {
  if (a.op.converged != b.op.converged || a.op.freeWake != b.op.freeWake || a.op.ductOn != b.op.ductOn ||
      a.op.gradedMomentum != b.op.gradedMomentum || a.geometry.stationCount != b.geometry.stationCount ||
      a.cases.caseCount != b.cases.caseCount || a.external.slipProfileCount != b.external.slipProfileCount)
    return false;
  // Two NaNs count as equal here, because NaN never compares equal to itself. Without this, a
  // solution holding a NaN would always look changed. For example, same(NaN, NaN) is true and
  // same(NaN, 1) is false.
  const auto same = [](float x, float y) { return x == y || (x != x && y != y); };
  if (!same(a.coef.thrustCoef, b.coef.thrustCoef) || !same(a.coef.powerCoef, b.coef.powerCoef) ||
      !same(a.op.advanceRatio, b.op.advanceRatio) || !same(a.op.wakeAdvanceRatio, b.op.wakeAdvanceRatio) ||
      !same(a.external.wakeBodyRadius, b.external.wakeBodyRadius))
    return false;
  // A station count past the arrays (a start-up file may hold one; the
  // program stops when a rotor is built on it) has only IX stations to compare.
  for (int i = 1; i <= std::min(a.geometry.stationCount, IX); ++i)
    if (!same(a.solution.gam(i), b.solution.gam(i)) || !same(a.geometry.bladeAngle(i), b.geometry.bladeAngle(i)) ||
        !same(a.solution.wakeRadius(i), b.solution.wakeRadius(i)))
      return false;
  // Every compared flag, count, coefficient and station value matched.
  return true;
}

// Stops at the first non-finite value and names it in the failure.
void requireFiniteRotor(const RotorState &s, const char *what) {
  const auto bad = [&](float v, const char *name) {
    if (!std::isfinite(v)) fail(what, std::string(name) + " is not finite");
  };
  bad(s.fluid.density, "density");
  bad(s.fluid.speedOfSound, "speed of sound");
  bad(s.fluid.viscosity, "viscosity");
  bad(s.geometry.tipRadius, "tip radius");
  bad(s.op.flightSpeed, "flight speed");
  bad(s.op.advanceRatio, "advance ratio");
  bad(s.external.wakeBodyRadius, "wake body radius");
  bad(s.op.ductVelRatio, "duct velocity ratio");
  // The station and slipstream counts are clamped to IX and SLIPX, so an out-of-range count from a
  // file reads only stored entries.
  for (int i = 1; i <= std::min(s.geometry.stationCount, IX); ++i) {
    bad(s.geometry.chord(i), "chord");
    bad(s.geometry.bladeAngle(i), "blade angle");
    bad(s.external.nacelleAxialVel(i), "nacelle velocity");
  }
  for (int k = 1; k <= std::min(s.external.slipProfileCount, SLIPX); ++k) {
    bad(s.external.slipRadius(k), "slipstream radius");
    bad(s.external.slipAxialVel(k), "slipstream axial velocity");
    bad(s.external.slipTanVel(k), "slipstream tangential velocity");
  }
}

}  // namespace dravik::fuzz
