// Start state of the file-reader targets.
#include "fuzz_files.h"

#include <cmath>
#include <filesystem>
#include <string>

#include "io/restart.h"
#include "menus/files/save_load.h"

namespace dravik::fuzz {

Program &solvedExample() {
  static Program *base = [] {
    freshScratch();
    std::filesystem::copy_file(DRAVIK_EXAMPLES_DIR "/propeller.rst", "example.rst",
                               std::filesystem::copy_options::overwrite_existing);
    auto *p = new Program("example.rst\n");
    p->run([](Context &c) { LOADROT(c); });
    if (!p->ctx->s.converged) fail("example propeller does not load", p->out.str());
    return p;
  }();
  return *base;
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
  for (int i = 1; i <= s.stationCount; ++i) {
    bad(s.chord(i), "chord");
    bad(s.bladeAngle(i), "blade angle");
    bad(s.nacelleAxialVel(i), "nacelle velocity");
  }
  for (int k = 1; k <= s.slipProfileCount; ++k) {
    bad(s.slipRadius(k), "slipstream radius");
    bad(s.slipAxialVel(k), "slipstream axial velocity");
    bad(s.slipTanVel(k), "slipstream tangential velocity");
  }
}

}  // namespace dravik::fuzz
