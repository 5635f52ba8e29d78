// Nacelle body file reader.
#include "io/nacelle_file.h"

namespace dravik {

ReadStatus readNacelleFile(LineSource &in, NacelleBody &body) {
  // The count restarts at zero and rises only as each pair is read, so no pair of an earlier body
  // is ever counted.
  body.pairCount = 0;
  if (readList(in, {body.diskPosition, body.referenceArea}) != ReadStatus::Ok)
    return ReadStatus::Error;
  while (body.pairCount < kNacellePairs) {
    float x = 0.0f;
    float a = 0.0f;
    const ReadStatus st = readList(in, {x, a});
    // The end of the file closes the list normally, even before the first pair.
    if (st == ReadStatus::End) break;
    if (st == ReadStatus::Error) return ReadStatus::Error;
    ++body.pairCount;
    // Pairs are stored from index 1.
    body.position(body.pairCount) = x;
    body.area(body.pairCount) = a;
  }
  return ReadStatus::Ok;
}

}  // namespace dravik
