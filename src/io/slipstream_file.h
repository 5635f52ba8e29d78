// The slipstream profile file: one point per line, radius (m), axial and
// tangential velocity (m/s), read list-directed up to the end of the file or
// the 40th point. The same points close a restart file.
#pragma once

#include "model/oper/slipstream.h"
#include "format/records.h"

namespace dravik {

// Reads points into `profile` until the end of the input or SLIPX points.
// Error when a point cannot be read; the points before it stay in `profile`.
ReadStatus readSlipProfile(LineSource &in, SlipProfile &profile);

// Writes one record per point with exact reals.
void writeSlipProfile(RecordWriter &out, const SlipProfile &profile);

}  // namespace dravik
