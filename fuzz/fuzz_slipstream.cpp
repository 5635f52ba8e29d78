// Fuzz target: the slipstream profile file read by VLOA.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_files.h"
#include "io/restart.h"
#include "menus/files/save_load.h"

using namespace dravik;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  fuzz::freshScratch();
  fuzz::Program p("");
  fuzz::startFrom(p, fuzz::startState());
  // A reference to the live state, so after run it shows what VLOA stored.
  const RotorState &s = p.ctx->s;

  fuzz::writeWhole("fuzz-in.dat", data, size);
  // Weights of one: the profile is stored as read.
  p.feed("fuzz-in.dat\n1\n-1\n");
  p.run([](Context &c) { VELLOAD(c); });
  const std::string said = p.out.str();
  const std::string file(reinterpret_cast<const char *>(data), size);
  fuzz::requireNoNonFinite(said, file, "VLOA prints a non-finite number");
  // On a refusal, the only check is that the stored profile count still equals the start state's.
  if (said.find("New wake velocities not read") != std::string::npos) {
    if (s.external.slipProfileCount != fuzz::startState().s.external.slipProfileCount)
      fuzz::fail("a refused profile changes the store", said);
    return 0;
  }
  fuzz::requireFiniteRotor(s, "VLOA stores a non-finite value");
  // An accepted profile must hold strictly increasing radii. The negated comparison also fails
  // when either radius is NaN, and equal radii such as 0.1 then 0.1 fail too.
  for (int k = 2; k <= s.external.slipProfileCount; ++k)
    if (!(s.external.slipRadius(k) > s.external.slipRadius(k - 1)))
      fuzz::fail("VLOA stores radii that do not increase", said);
  return 0;
}
