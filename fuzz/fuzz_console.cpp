// Fuzz target: the console. The input is a typed session from the start of
// the program to the end of its input.
#include <cstddef>
#include <cstdint>

#include "fuzz_support.h"
#include "menus/toplevel.h"

using namespace dravik;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  const std::string script(reinterpret_cast<const char *>(data), size);
  // File names that could leave the scratch folder are not tried at all.
  if (!fuzz::namesStayInside(script)) return -1;
  fuzz::freshScratch();
  fuzz::Program p("");
  p.feed(script);
  p.run([](Context &c) { DRAVIK(c); });
  fuzz::requireNoNonFinite(p.out.str(), script, "console session prints a non-finite number");
  fuzz::requireSaveLoadsBack(p);
  return 0;
}
