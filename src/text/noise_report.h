// The level table of the acoustic signature, as the console prints it: one
// row per multiple of the blade-passing frequency. The Python module returns
// the same text.
#pragma once

#include "format/records.h"
#include "model/noise/signature.h"

namespace dravik {

// Level of each multiple of the blade-passing frequency. A silent harmonic
// (zero amplitude, or rounding far below the signal) has no level in
// decibels and its row says so in the level column; the table keeps its
// layout, the empty line after the last row included.
void writeNoiseLevels(RecordWriter &out, const NoiseSignature &sig);

}  // namespace dravik
