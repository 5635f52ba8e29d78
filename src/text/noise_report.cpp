// The level table of the acoustic signature.
#include "text/noise_report.h"

#include <string>

namespace dravik {

void writeNoiseLevels(RecordWriter &out, const NoiseSignature &sig) {
  bool anySilent = false;
  // One silent harmonic is enough to switch every row to the text layout, so a table never mixes
  // numeric and text level fields.
  for (int n = 1; n <= NOISE_HARMONICS; ++n) anySilent = anySilent || sig.silent(n);
  FmtList pairs;
  for (int n = 1; n <= NOISE_HARMONICS; ++n) {
    pairs.emplace_back(n);
    // With no silent harmonic, the level goes in as a number for the F9.2 edit. Otherwise each
    // level is edited to text by editF, at the same width and decimals, so it shares the A field
    // with the zero-amplitude text.
    if (!anySilent)
      pairs.emplace_back(sig.level(n));
    else if (sig.silent(n))
      pairs.emplace_back(std::string("   zero amplitude"));
    else
      pairs.emplace_back(editF(sig.level(n), 9, 2));
  }
  if (!anySilent) {
    out.write(
        "(/' Sound level for each multiple of blade-passing frequency'//'   n      dB',  "
        "32(/1X,I3,F9.2) )",
        pairs);
    return;
  }
  // This format differs from the numeric one only in A replacing F9.2 in the repeated row group.
  out.write(
      "(/' Sound level for each multiple of blade-passing frequency'//'   n      dB',  "
      "32(/1X,I3,A) )",
      pairs);
}

}  // namespace dravik
