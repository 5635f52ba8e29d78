// Fuzz target: the structural properties file read by BEND READ, straight
// through the reader and then through the command over a solved rotor.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_files.h"
#include "io/structural.h"
#include "menus/bend/bend.h"
#include "text/console.h"

using namespace dravik;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  fuzz::freshScratch();
  fuzz::writeWhole("fuzz-in.str", data, size);
  const std::string file(reinterpret_cast<const char *>(data), size);

  // The reader alone: an accepted table holds finite radii that never
  // decrease.
  {
    InFile f;
    if (!f.open("fuzz-in.str")) fuzz::fail("scratch file", "cannot be opened");
    StructuralTable table;
    const StructuralFileResult r = readStructuralFile(f, table);
    if (r.ok()) {
      if (table.count < 2 || table.count > STRFILEX)
        fuzz::fail("structural table count out of range", std::to_string(table.count));
      for (int k = 2; k <= table.count; ++k)
        if (!(table.radius(k) >= table.radius(k - 1)))
          fuzz::fail("structural radii decrease", std::to_string(k));
    }
  }

  // The command: whatever the file holds, nothing non-finite is printed.
  fuzz::Program p("");
  fuzz::startFrom(p, fuzz::startState());
  p.feed("fuzz-in.str\n");
  p.run([](Context &c) { EILOAD(c); });
  fuzz::requireNoNonFinite(p.out.str(), file, "BEND READ prints a non-finite number");
  return 0;
}
