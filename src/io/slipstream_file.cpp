// Slipstream profile file.
#include "io/slipstream_file.h"

#include "io/exact_real.h"

namespace dravik {

// Counts points from zero, so any earlier profile is dropped, and n grows only after a whole point
// reads, so a point that fails is not counted.
ReadStatus readSlipProfile(LineSource &in, SlipProfile &profile) {
  profile.n = 0;
  while (profile.n < SLIPX) {
    const int k = profile.n + 1;
    const ReadStatus st =
        readList(in, {profile.radius(k), profile.axial(k), profile.tangential(k)});
    if (st == ReadStatus::End) return ReadStatus::Ok;
    if (st == ReadStatus::Error) return ReadStatus::Error;
    profile.n = k;
  }
  return ReadStatus::Ok;
}

void writeSlipProfile(RecordWriter &out, const SlipProfile &profile) {
  // Writes points 1..n only, so a profile with n of 0 writes nothing.
  for (int k = 1; k <= profile.n; ++k)
    out.list({exactRecord({profile.radius(k), profile.axial(k), profile.tangential(k)})});
}

}  // namespace dravik
