// Fuzz target: the nacelle area file read by NACE.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_files.h"
#include "menus/geometry/arbi.h"

using namespace dravik;

// Each input starts from the solved example. The fuzz bytes become a file whose name is typed to
// NACE. The checks require that the printed output and the rotor's values hold only finite
// numbers.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  fuzz::freshScratch();
  fuzz::Program p("");
  fuzz::startFrom(p, fuzz::startState());

  fuzz::writeWhole("fuzz-in.dat", data, size);
  p.feed("fuzz-in.dat\n");
  p.run([](Context &c) { NACE(c); });
  const std::string file(reinterpret_cast<const char *>(data), size);
  fuzz::requireNoNonFinite(p.out.str(), file, "NACE prints a non-finite number");
  fuzz::requireFiniteRotor(p.ctx->s, "NACE leaves a non-finite value");
  return 0;
}
