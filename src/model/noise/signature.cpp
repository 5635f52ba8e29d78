// Tonal noise of the rotor at an aircraft-fixed observer.
#include "model/noise/signature.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "model/oper/wake.h"
#include "numeric/spline.h"

namespace dravik {

namespace {

struct Vec3 {
  float x, y, z;
};

float dot(const Vec3 &a, const Vec3 &b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

// Reference pressure of the sound levels, Pa.
constexpr float kReferencePressure = 0.00002f;

// Harmonics smaller than this fraction of the signal are rounding, not sound.
constexpr float kSilentFraction = 1.0e-6f;

// Fills the source pressures and arrival times of every station over one
// revolution. Returns SonicApproach or ObserverOnSource where the emission
// has no finite pressure; otherwise Ok.
NoiseStatus sourceTerms(const RotorGeometry &geo, const Fluid &fluid, const OperatingPoint &op,
                        const ExternalFlow &flow, const BladeSolution &sol,
                        const NoiseObserver &obs, NoiseSources &w, MessageSink &sink) {
  const float pi = kPi;
  const float V = op.flightSpeed;
  const float R = geo.tipRadius;
  const float a = fluid.speedOfSound;
  const float rho = fluid.density;
  const float omega = omegaOfAdvanceRatio(V, R, op.advanceRatio);  // shaft rotation rate, rad/s
  const float machFlight = V / a;
  const float d0 = std::sqrt(obs.x * obs.x + obs.y * obs.y + obs.z * obs.z);
  if (!std::isfinite(d0)) return NoiseStatus::ObserverTooFar;

  // Velocity triangle of each section as the solution has it (induced,
  // slipstream, duct and nacelle velocities included), fractions of V.
  StationArray wtOf, waOf;
  for (int j = 1; j <= geo.stationCount; ++j) {
    float wtT, wtVt, waT, waVt;
    bladeTriangle(geo, op, flow, sol, j, wtOf(j), wtT, wtVt, waOf(j), waT, waVt);
  }

  for (int k = 1; k <= NOISE_STEPS + 1; ++k) {
    const float theta = 2.0f * pi * static_cast<float>(k - 1) / static_cast<float>(NOISE_STEPS);
    const float tau = theta / omega;  // emission time
    const float sn = std::sin(theta);
    const float cs = std::cos(theta);
    for (int j = 1; j <= geo.stationCount; ++j) {
      const float r = geo.stationRadius(j) * R;
      const float gamma = sol.gam(j) * V * R;  // bound circulation, m^2/s
      const float dr = geo.stationWidth(j) * R;
      const float ur = omega * r;  // blade section speed
      const float mt = ur / a;     // its Mach number

      // Radiation vector from the source to the observer, and its rates of
      // change along the emission time (the source runs ahead through the
      // air at V and turns at omega r).
      const Vec3 rv{obs.x, obs.y + r * sn, obs.z - r * cs};
      const float rd = std::sqrt(dot(rv, rv));
      if (rd == 0.0f) return NoiseStatus::ObserverOnSource;
      if (!std::isfinite(rd)) return NoiseStatus::ObserverTooFar;
      const Vec3 n{rv.x / rd, rv.y / rd, rv.z / rd};
      const Vec3 v{-V, ur * cs, ur * sn};
      const Vec3 acc{0.0f, -omega * ur * sn, omega * ur * cs};
      const float vr = dot(rv, v) / rd;  // rate of the distance
      const float vrDot = dot(rv, acc) / rd + (dot(v, v) - vr * vr) / rd;

      // Source Mach vector and its rates; approach Mach number.
      const Vec3 m{machFlight, -mt * cs, -mt * sn};
      const Vec3 m1{0.0f, mt * omega * sn, -mt * omega * cs};
      const Vec3 m2{0.0f, mt * omega * omega * cs, mt * omega * omega * sn};
      const float mr = dot(rv, m) / rd;
      if (mr >= 1.0f) {
        sink.message(
            "(/' WARNING.  Relative approach Mach number =', F6.3,'  at theta =', F7.1, '  deg.')",
            {mr, degrees(theta)});
        // At exactly Mach 1 the Doppler factor is infinite.
        if (1.0f - mr == 0.0f) return NoiseStatus::SonicApproach;
      }

      // Section force on the fluid and its rate. By Kutta-Joukowski the
      // force on the section is rho Gamma dr times its own relative
      // velocity turned through a right angle: rho Gamma Wt dr along the
      // axis (thrust) and rho Gamma Wa dr in the plane of rotation, against
      // the rotation (torque). The fluid takes the opposite force.
      const float fs = rho * gamma * dr;
      const float fAxial = fs * V * wtOf(j);
      const float fPlane = fs * V * waOf(j);
      const Vec3 f{-fAxial, -fPlane * cs, -fPlane * sn};
      const Vec3 f1{0.0f, fPlane * omega * sn, -fPlane * omega * cs};

      // Doppler factor 1/(1 - Mr) and its emission-time rates.
      const float dop = 1.0f / (1.0f - mr);
      const float mr1 = dot(v, m) / rd + dot(rv, m1) / rd - vr * mr / rd;
      const float mr2 = dot(acc, m) / rd + 2.0f * dot(v, m1) / rd + dot(rv, m2) / rd -
                        2.0f * vr * mr1 / rd - vrDot * mr / rd;
      const float dop1 = dop * dop * mr1;
      const float dop2 = 2.0f * dop * dop1 * mr1 + dop * dop * mr2;

      // Loading: far-field and near-field parts.
      const float fr = dot(n, f);
      const float fr1 = dot(n, f1);
      const float mrDot = dot(n, m1);
      const float m2sq = dot(m, m);
      const float fm = dot(f, m);
      const float pL1 = (fr1 / a + dop * fr * mrDot / a) * dop * dop / rd;
      const float pL2 = ((1.0f - m2sq) * fr * dop - fm) * dop * dop / (rd * rd);

      // Thickness: the section volume times the second observer-time
      // derivative of D/Rd (d/dt = D d/dtau).
      const float g = dop / rd;
      const float g1 = dop1 / rd - vr * g / rd;
      const float g2 = dop2 / rd - vrDot * g / rd - 2.0f * vr * g1 / rd;
      const float c = geo.chord(j);
      const float volume = obs.areaRatio * c * c * geo.stationWidth(j) * R * R * R;
      const float pT = rho * volume * dop * (dop1 * g1 + dop * g2);

      w.pressure(k, j) = (pL1 + pL2 + pT) / (4.0f * pi);
      w.time(k, j) = tau + rd / a - d0 / a;
      // The periodic fit needs finite arrival times and pressures.
      if (!std::isfinite(w.time(k, j))) return NoiseStatus::ObserverTooFar;
      if (!std::isfinite(w.pressure(k, j))) return NoiseStatus::NotFinite;
    }
  }
  return NoiseStatus::Ok;
}

}  // namespace

float wrapObserverTime(float tt, float t0, float tN, bool &inRange) {
  const float period = tN - t0;
  // Remainder taken toward zero, then moved up into the period.
  float tw = (tt - t0) - period * std::trunc((tt - t0) / period) + t0;
  if (tw < t0) tw = tw - t0 + tN;
  inRange = tw >= t0 && tw <= tN;
  return tw;
}

float soundLevel(float amp) {
  if (amp == 0.0f) return -std::numeric_limits<float>::infinity();
  return 20.0f * std::log10(amp / kReferencePressure);
}

void computeNoiseSignature(const RotorGeometry &geo, const Fluid &fluid, const OperatingPoint &op,
                           const ExternalFlow &flow, const BladeSolution &sol,
                           const NoiseObserver &obs, NoiseSources &work, NoiseSignature &out,
                           MessageSink &sink) {
  constexpr int kt = NOISE_STEPS + 1;  // source times including the closing one
  const int stations = geo.stationCount;
  out.status = sourceTerms(geo, fluid, op, flow, sol, obs, work, sink);
  out.numericStatus = PeriodicStatus::Ok;
  if (out.status != NoiseStatus::Ok) return;

  // Periodic fit of each station's signal in observer time; the closing
  // emission repeats the first.
  for (int j = 1; j <= stations; ++j) {
    work.pressure(kt, j) = work.pressure(1, j);
    const PeriodicStatus st =
        PSPLIN(work.pressure.column(j), work.slope.column(j), work.time.column(j), kt);
    if (st != PeriodicStatus::Ok) {
      out.status = NoiseStatus::FitFailed;
      out.numericStatus = st;
      return;
    }
  }

  // Sum of every station of every blade over one blade passage; blade l
  // runs (l - 1) passages ahead of blade 1.
  const float pi = kPi;
  const float omega = omegaOfAdvanceRatio(op.flightSpeed, geo.tipRadius, op.advanceRatio);
  const float tb = 2.0f * pi / (omega * geo.bladeCountReal);
  out.bladePassage = tb;
  for (int m = 2; m <= NOISE_SAMPLES + 1; ++m) {
    const float t = static_cast<float>(m - 1) * tb / static_cast<float>(NOISE_SAMPLES);
    out.time(m) = t;
    float sum = 0.0f;
    for (int j = 1; j <= stations; ++j) {
      const float t0 = work.time(1, j);
      const float tN = work.time(kt, j);  // one revolution later
      for (int l = 1; l <= geo.bladeCount; ++l) {
        const float tt = static_cast<float>(l - 1) * tb + t;
        bool inRange = true;
        const float tw = wrapObserverTime(tt, t0, tN, inRange);
        if (!inRange) {
          sink.list({"WARNING:  Time out of spline range."});
          sink.list({"t   t0   tN", tw, t0, tN});
        }
        sum += SPLVAL(tw, work.pressure.column(j), work.slope.column(j), work.time.column(j), kt);
      }
    }
    out.pressure(m) = sum;
  }
  out.time(1) = 0.0f;
  out.pressure(1) = out.pressure(NOISE_SAMPLES + 1);

  // The steady part carries no sound. The largest summed pressure, before
  // the mean goes, sets the scale of the rounding in the history.
  float peak = 0.0f;
  for (int m = 1; m <= NOISE_SAMPLES; ++m) peak = std::max(peak, std::fabs(out.pressure(m)));
  float mean = 0.0f;
  for (int m = 1; m <= NOISE_SAMPLES; ++m) mean += out.pressure(m);
  mean = mean / static_cast<float>(NOISE_SAMPLES);
  for (int m = 1; m <= NOISE_SAMPLES + 1; ++m) out.pressure(m) = out.pressure(m) - mean;
  // Finite sources can still sum past single precision.
  for (int m = 1; m <= NOISE_SAMPLES + 1; ++m)
    if (!std::isfinite(out.pressure(m))) {
      out.status = NoiseStatus::NotFinite;
      return;
    }

  // Harmonics of the blade-passing frequency.
  const PeriodicStatus st = SFT(out.pressure.at(1), out.time.at(1), NOISE_SAMPLES,
                                out.amplitude.at(1), out.phase.at(1), NOISE_HARMONICS);
  if (st != PeriodicStatus::Ok) {
    out.status = NoiseStatus::AnalysisFailed;
    out.numericStatus = st;
    return;
  }
  // A harmonic below a millionth of the largest pressure or of the largest
  // harmonic is single-precision rounding of the sum (an observer on the
  // axis hears a steady pressure and nothing else): it has no level.
  float largest = peak;
  for (int n = 1; n <= NOISE_HARMONICS; ++n) largest = std::max(largest, out.amplitude(n));
  for (int n = 1; n <= NOISE_HARMONICS; ++n) {
    out.silent(n) = out.amplitude(n) == 0.0f || out.amplitude(n) < kSilentFraction * largest;
    out.level(n) = out.silent(n) ? soundLevel(0.0f) : soundLevel(out.amplitude(n));
  }
}

}  // namespace dravik
