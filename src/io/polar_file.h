// Polar table files: whitespace-separated columns alpha (degrees), CL, CD and
// optionally CM, one row per line, lines starting with '#' and empty lines
// skipped, angles increasing by at least 0.001 degree inside +-90 degrees,
// coefficients within +-100 and drag not negative.
#pragma once

#include <string>

#include "format/format.h"
#include "model/aero/section_set.h"

namespace dravik {

struct PolarFileRead {
  bool ok = false;
  std::string why;  // refused: the reason, naming the line
};

// Reads a table measured at Reynolds number `reynolds` into `table` and
// prepares it (model/aero/polar.h). A refused table leaves `table` as it was.
PolarFileRead readPolarFile(LineSource &in, float reynolds, PolarTable &table);

}  // namespace dravik
