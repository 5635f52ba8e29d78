// Fuzz target: the console. The input is a typed session from the start of
// the program to the end of its input.
#include <cstddef>
#include <cstdint>

#include "fuzz_files.h"
#include "menus/toplevel.h"

using namespace dravik;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  const std::string script(reinterpret_cast<const char *>(data), size);
  // File names that could leave the scratch folder are not tried at all.
  if (!fuzz::namesStayInside(script)) return -1;
  // JMAP solves one operating point per grid node, up to 71 x 61 of them:
  // its cost follows the grid the input asks for, far past any per-input
  // time limit, without being a hang. Maps of a few points are tried.
  if (!fuzz::mapsSmall(script, 12)) return -1;
  fuzz::freshScratch();
  fuzz::Program p("");
  p.feed(script);
  p.run([](Context &c) { DRAVIK(c); });
  fuzz::requireNoNonFinite(p.out.str(), script, "console session prints a non-finite number");
  fuzz::requireFiniteRotor(p.ctx->s, "console session leaves a non-finite value");
  fuzz::requireWrittenFilesFinite(script);
  fuzz::requireSaveLoadsBack(p);
  return 0;
}
