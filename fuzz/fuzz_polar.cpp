// Fuzz target: the polar table file read by AERO POLR into the edited section.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_files.h"
#include "menus/aero/sections.h"

using namespace dravik;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  fuzz::freshScratch();
  fuzz::Program p("");
  fuzz::startFrom(p, fuzz::startState());

  fuzz::writeWhole("fuzz-in.polar", data, size);
  p.feed("fuzz-in.polar\n300000\n");
  p.run([](Context &c) { readPolarCmd(c); });
  const std::string file(reinterpret_cast<const char *>(data), size);
  fuzz::requireNoNonFinite(p.out.str(), file, "POLR prints a non-finite number");
  fuzz::requireFiniteRotor(p.ctx->s, "POLR leaves a non-finite value");
  return 0;
}
