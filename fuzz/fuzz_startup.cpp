// Fuzz target: the start-up file dravik.def, read at start and by RESE.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_files.h"
#include "menus/toplevel.h"

using namespace dravik;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  fuzz::freshScratch();
  fuzz::writeWhole("dravik.def", data, size);
  // The start-up values, then one operating point of a small rotor on them.
  fuzz::Program p("");
  p.feed(
      "ARBI\n2\n30\n0.8\n0.1\n3\n0.2 0.1 40\n0.6 0.1 25\n1.0 0.06 15\nn\n"
      "OPER\nADVA\n0.3\n\nQUIT\n");
  p.run([](Context &c) { DRAVIK(c); });
  const std::string file(reinterpret_cast<const char *>(data), size);
  fuzz::requireNoNonFinite(p.out.str(), file, "start-up file leads to a non-finite number");
  fuzz::requireFiniteRotor(p.ctx->s, "start-up file leaves a non-finite value");
  fuzz::requireSaveLoadsBack(p);
  return 0;
}
