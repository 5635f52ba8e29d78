// Radial station grid of the blade and far-wake radii.
#include "model/geometry/stations.h"

#include <cmath>

namespace dravik {

namespace {

// r^k for a non-negative integer k, by repeated multiplication.
float powInt(float r, int k) {
  float p = 1.0f;
  for (int j = 0; j < k; ++j) p *= r;
  return p;
}

}  // namespace

std::string_view gridFailure(GridStatus status) {
  switch (status) {
    case GridStatus::StationOverflow:
      return "Array overflow.  IX too small";
    case GridStatus::GridOverflow:
      return "Array overflow.  JX too small";
    case GridStatus::CannotFill:
      return "SETEXP: Cannot fill array.  N too small.";
    case GridStatus::Ok:
      break;
  }
  return "";
}

GridStatus SETGRID(RotorGeometry &s, MessageSink &sink) {
  const int n = s.stationCount;
  if (n > IX) return GridStatus::StationOverflow;
  if (s.wakeStationCount > JX) return GridStatus::GridOverflow;
  // The outer grid needs at least two intervals; test before dividing by n.
  if (n < 1 || s.wakeStationCount - n < 2) return GridStatus::CannotFill;

  s.stationAngleStep = 0.5f * kPi / static_cast<float>(n);
  const float h = s.hubRadiusRatio;
  const float tau = s.tipRadiusRatio;
  // Edge radius of the annuli as a function of the spacing parameter.
  auto edge = [h, tau](float t) {
    const float sn = std::sin(t);
    const float hc = h * std::cos(t);
    return std::sqrt(tau * sn * sn + hc * hc);
  };

  float ePrev = h;
  for (int i = 1; i <= n; ++i) {
    s.stationAngle(i) = (static_cast<float>(i) - 0.5f) * s.stationAngleStep;
    const float eNext = edge(static_cast<float>(i) * s.stationAngleStep);
    s.stationRadius(i) = (eNext + ePrev) / 2.0f;
    s.stationWidth(i) = eNext - ePrev;
    ePrev = eNext;
  }

  // Mirror nodes inside the hub and outside the tip.
  s.stationRadius(0) = 2.0f * h - s.stationRadius(1);
  s.stationRadius(n + 1) = 2.0f * tau - s.stationRadius(n);

  return SETEXP(s.stationRadius.at(n), s.outerRadiusRatio, s.wakeStationCount - n + 1, sink);
}

GridStatus SETEXP(float *sArr, float smax, int points, MessageSink &sink) {
  auto S = [sArr](int k) -> float & { return sArr[k - 1]; };
  const int nex = points - 1;  // number of intervals
  if (nex <= 1) return GridStatus::CannotFill;

  const float ds1 = S(2) - S(1);
  const float sigma = (smax - S(1)) / ds1;  // wanted total in units of the first interval
  const float rn = static_cast<float>(nex);
  const float rni = 1.0f / rn;

  // Sum of the geometric series expanded to second order in (ratio - 1).
  const float aaa = rn * (rn - 1.0f) * (rn - 2.0f) / 6.0f;
  const float bbb = rn * (rn - 1.0f) / 2.0f;
  const float ccc = rn - sigma;
  const float disc = std::fmax(0.0f, bbb * bbb - 4.0f * aaa * ccc);

  float ratio;
  if (nex == 2)
    ratio = 1.0f - ccc / bbb;
  else
    ratio = 1.0f + (-bbb + std::sqrt(disc)) / (2.0f * aaa);

  if (ratio != 1.0f) {
    // Newton on the nex-th roots of the series sum and its target.
    const float sigmaRoot = std::pow(sigma, rni);
    bool done = false;
    for (int iter = 1; iter <= 100; ++iter) {
      const float rNex = powInt(ratio, nex);
      const float sigman = (rNex - 1.0f) / (ratio - 1.0f);
      const float sigmanRoot = std::pow(sigman, rni);
      const float res = sigmanRoot - sigmaRoot;
      const float dresdr =
          rni * sigmanRoot * (rn * powInt(ratio, nex - 1) - sigman) / (rNex - 1.0f);
      const float dratio = -res / dresdr;
      ratio = ratio + dratio;
      if (std::fabs(dratio) < 1.0e-5f) {
        done = true;
        break;
      }
    }
    if (!done) sink.list({"SETEXP: Convergence failed.  Continuing anyway ..."});
  }

  float ds = ds1;
  for (int k = 2; k <= points; ++k) {
    S(k) = S(k - 1) + ds;
    ds = ds * ratio;
  }
  return GridStatus::Ok;
}

void FARWAKE(const RotorGeometry &geometry, const OperatingPoint &op, const ExternalFlow &flow,
             BladeSolution &sol, SolverWorkspace &work) {
  const int n = geometry.stationCount;
  // Swirl factor: a duct carries part of the angular momentum.
  const float f = op.ductOn ? 0.5f / op.ductVelRatio : 1.0f;

  float x = flow.wakeBodyRadius;  // inner edge of the current stream tube
  for (int i = 1; i <= n; ++i) {
    const float u = op.ductVelRatio + flow.nacelleAxialVel(i);  // axial velocity ratio
    // The stream tube keeps its mass flow. A flow reversed so strongly that
    // no tube area remains is given a tube of zero width.
    const float area = x * x + 2.0f * geometry.stationRadius(i) * geometry.stationWidth(i) * u;
    const float xOut = area >= 0.0f ? std::sqrt(area) : x;
    sol.wakeWidth(i) = xOut - x;
    sol.wakeRadius(i) = (xOut + x) / 2.0f;

    for (int j = 1; j <= n; ++j) work.wakeRadiusGam(i, j) = 0.0f;
    work.wakeRadiusAdv(i) = 0.0f;
    work.wakeRadiusAdw(i) = 0.0f;

    // Angular momentum kept along the stream tube.
    const float scale =
        sol.wakeRadius(i) > 0.0f ? geometry.stationRadius(i) / sol.wakeRadius(i) * f : 0.0f;
    sol.wakeInducedTan(i) = sol.inducedTan(i) * scale;
    work.wakeInducedTanAdv(i) = 0.0f;
    work.wakeInducedTanAdw(i) = work.inducedTanAdw(i) * scale;
    for (int j = 1; j <= n; ++j) work.wakeInducedTanGam(i, j) = work.inducedTanGam(i, j) * scale;

    x = xOut;
  }
  sol.wakeTipRadius = x;
}

bool farWakeFinite(const RotorGeometry &geometry, const OperatingPoint &op,
                   const StationArray &nacelle, float bodyRadius, float ductVelRatio) {
  const float f = op.ductOn ? 0.5f / ductVelRatio : 1.0f;
  if (!std::isfinite(f) || !std::isfinite(bodyRadius)) return false;
  float x = bodyRadius;
  for (int i = 1; i <= geometry.stationCount; ++i) {
    const float u = ductVelRatio + nacelle(i);
    const float area = x * x + 2.0f * geometry.stationRadius(i) * geometry.stationWidth(i) * u;
    if (!std::isfinite(area)) return false;
    const float xOut = area >= 0.0f ? std::sqrt(area) : x;
    if (!std::isfinite(xOut + x)) return false;
    x = xOut;
  }
  return true;
}

float TINVRT(const RotorGeometry &s, float x, MessageSink &sink) {
  const float h = s.hubRadiusRatio;
  const float tau = s.tipRadiusRatio;
  // Start from the arcsine of x / tau.
  float t = std::atan2(x, std::sqrt(tau * tau - x * x));
  for (int iter = 1; iter <= 40; ++iter) {
    const float sn = std::sin(t);
    const float cs = std::cos(t);
    const float hc = h * cs;
    const float ts = tau * sn;
    const float res = hc * hc + ts * ts - x * x;
    const float dres = 2.0f * sn * cs * (tau * tau - h * h);
    // At t = 0 (a hub of zero radius) the slope vanishes: the root is exact
    // or cannot be reached by this iteration.
    if (dres == 0.0f) {
      if (std::fabs(res) <= 1.0e-5f) return t;
      break;
    }
    t = t - res / dres;
    if (std::fabs(res) <= 1.0e-5f) return t;
  }
  sink.message("(1X,A)", {"TINVRT: Convergence failed"});
  return t;
}

}  // namespace dravik
