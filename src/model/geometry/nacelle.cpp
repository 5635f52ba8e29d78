// Nacelle source sums.
#include "model/geometry/nacelle.h"

#include <cmath>

namespace dravik {

NacelleResult nacelleVelocities(const NacelleBody &body, const RotorGeometry &geometry,
                                float ductVelRatio, StationArray &u) {
  NacelleResult result;
  // A negative area has no body radius.
  if (body.referenceArea < 0.0f) {
    result.status = NacelleStatus::NegativeReferenceArea;
    return result;
  }

  // Axial positions from the disk and areas, in tip radii.
  const int n = body.pairCount;
  const float rt = geometry.tipRadius;
  const float xDisk = body.diskPosition / rt;
  const float aRef = body.referenceArea / (rt * rt);
  FArray<float, 1, kNacellePairs> xb, ab;
  for (int k = 1; k <= n; ++k) {
    xb(k) = body.position(k) / rt - xDisk;
    ab(k) = body.area(k) / (rt * rt);
  }

  StationArray sum;
  for (int i = 1; i <= geometry.stationCount; ++i) {
    const float r = geometry.stationRadius(i);
    float acc = 0.0f;
    for (int k = 1; k <= n - 1; ++k) {
      const float dA = ab(k + 1) - ab(k);
      const float xm = (xb(k + 1) + xb(k)) / 2.0f;
      const float d2 = r * r + xm * xm;
      acc = acc + dA * xm / std::sqrt(d2 * d2 * d2);
    }
    sum(i) = -acc / (4.0f * kPi);
  }
  // Sources far out on the axis (or of huge strength) overflow the single
  // precision sum; such a body gives no usable velocity.
  for (int i = 1; i <= geometry.stationCount; ++i) {
    if (!std::isfinite(sum(i))) {
      result.status = NacelleStatus::NotFinite;
      result.station = i;
      return result;
    }
  }
  // The far wake needs flow through every annulus.
  for (int i = 1; i <= geometry.stationCount; ++i) {
    if (ductVelRatio + sum(i) <= 0.0f) {
      result.status = NacelleStatus::ReversedFlow;
      result.station = i;
      return result;
    }
  }
  for (int i = 1; i <= geometry.stationCount; ++i) u(i) = sum(i);
  result.bodyRadius = std::sqrt(aRef / kPi);
  return result;
}

}  // namespace dravik
