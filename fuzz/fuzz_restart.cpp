// Fuzz target: the restart file read by LOAD, over a rotor with a solution.
#include <cstddef>
#include <cstdint>

#include "fuzz_files.h"
#include "io/restart.h"
#include "menus/files/save_load.h"

using namespace dravik;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  fuzz::freshScratch();
  fuzz::Program p("");
  fuzz::startFrom(p, fuzz::startState());
  const std::string before = fuzz::savedImage(p);
  p.out.str("");

  fuzz::writeWhole("fuzz-in.rst", data, size);
  p.feed("fuzz-in.rst\n");
  p.run([](Context &c) { LOADROT(c); });
  const std::string said = p.out.str();
  const std::string file(reinterpret_cast<const char *>(data), size);
  fuzz::requireNoNonFinite(said, file, "LOAD prints a non-finite number");
  fuzz::requireFiniteRotor(p.ctx->s, "LOAD leaves a non-finite value");
  if (said.find("Loading not completed") != std::string::npos) {
    // Refused: the rotor in memory is the one from before, solution and all.
    if (!p.ctx->s.op.converged) fuzz::fail("a refused LOAD drops the solution", said);
    if (!fuzz::sameSolution(p.ctx->s, fuzz::startState().s))
      fuzz::fail("a refused LOAD changes the solution", said);
    const std::string after = fuzz::savedImage(p);
    if (after != before) fuzz::fail("a refused LOAD changes the rotor", said);
    return 0;
  }
  fuzz::requireSaveLoadsBack(p);
  return 0;
}
