// The nacelle body file: line 1 holds the axial position of the rotor disk
// and the cross-sectional area far downstream; each further line one
// (axial position, area) pair of the body, in m and m^2, up to the end of the
// file or the 50th pair.
#pragma once

#include "model/geometry/nacelle.h"
#include "format/format.h"

namespace dravik {

// Reads a body from `in`. Ok, or Error when the first line or a pair cannot
// be read (the body is then incomplete and must not be used).
ReadStatus readNacelleFile(LineSource &in, NacelleBody &body);

}  // namespace dravik
