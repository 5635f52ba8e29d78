// Start state of the file-reader targets.
#include "fuzz_files.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>

#include "io/restart.h"
#include "menus/files/save_load.h"

namespace dravik::fuzz {

std::unique_ptr<const StartState> solvedExample() {
  freshScratch();
  std::filesystem::copy_file(DRAVIK_EXAMPLES_DIR "/propeller.rst", "example.rst",
                             std::filesystem::copy_options::overwrite_existing);
  Program p("example.rst\n");
  p.run([](Context &c) { LOADROT(c); });
  if (!p.ctx->s.converged) fail("example propeller does not load", p.out.str());
  auto start = std::make_unique<StartState>();
  start->s = p.ctx->s;
  start->kept = p.ctx->kept;
  return start;
}

void startFrom(Program &p, const StartState &start) {
  p.ctx->s = start.s;
  p.ctx->kept = start.kept;
}

bool sameSolution(const RotorState &a, const RotorState &b) {
  if (a.converged != b.converged || a.freeWake != b.freeWake || a.ductOn != b.ductOn ||
      a.gradedMomentum != b.gradedMomentum || a.stationCount != b.stationCount ||
      a.caseCount != b.caseCount || a.slipProfileCount != b.slipProfileCount)
    return false;
  const auto same = [](float x, float y) { return x == y || (x != x && y != y); };
  if (!same(a.thrustCoef, b.thrustCoef) || !same(a.powerCoef, b.powerCoef) ||
      !same(a.advanceRatio, b.advanceRatio) || !same(a.wakeAdvanceRatio, b.wakeAdvanceRatio) ||
      !same(a.wakeBodyRadius, b.wakeBodyRadius))
    return false;
  // A station count past the arrays (a start-up file may hold one; the
  // program stops when a rotor is built on it) has only IX stations to compare.
  for (int i = 1; i <= std::min(a.stationCount, IX); ++i)
    if (!same(a.gam(i), b.gam(i)) || !same(a.bladeAngle(i), b.bladeAngle(i)) ||
        !same(a.wakeRadius(i), b.wakeRadius(i)))
      return false;
  return true;
}

void requireFiniteRotor(const RotorState &s, const char *what) {
  const auto bad = [&](float v, const char *name) {
    if (!std::isfinite(v)) fail(what, std::string(name) + " is not finite");
  };
  bad(s.density, "density");
  bad(s.speedOfSound, "speed of sound");
  bad(s.viscosity, "viscosity");
  bad(s.tipRadius, "tip radius");
  bad(s.flightSpeed, "flight speed");
  bad(s.advanceRatio, "advance ratio");
  bad(s.wakeBodyRadius, "wake body radius");
  bad(s.ductVelRatio, "duct velocity ratio");
  for (int i = 1; i <= std::min(s.stationCount, IX); ++i) {
    bad(s.chord(i), "chord");
    bad(s.bladeAngle(i), "blade angle");
    bad(s.nacelleAxialVel(i), "nacelle velocity");
  }
  for (int k = 1; k <= std::min(s.slipProfileCount, SLIPX); ++k) {
    bad(s.slipRadius(k), "slipstream radius");
    bad(s.slipAxialVel(k), "slipstream axial velocity");
    bad(s.slipTanVel(k), "slipstream tangential velocity");
  }
}

}  // namespace dravik::fuzz
