// Tonal noise of the rotor at an observer that travels with the aircraft.
//
// Every blade station is an acoustically compact point source that carries
// the section's lift force (loading noise) and displaces the section's volume
// (thickness noise). Its pressure at the observer follows the compact-source
// retarded-time solution with Doppler factors, over one revolution at equal
// steps of blade azimuth. Each station's signal is fitted with a periodic
// spline in observer time; the stations of all blades are summed over one
// blade-passage period and the sum is reduced to the sound pressure level of
// each multiple of the blade-passing frequency.
//
// Coordinates (m) are fixed to the aircraft: x along the rotor axis, pointing
// forward, y and z in the plane of the disc, z up; blade 1 stands at z = r
// at azimuth zero.
#pragma once

#include "model/messages.h"
#include "model/state.h"
#include "numeric/periodic.h"

namespace dravik {

inline constexpr int NOISE_STEPS = 90;      // azimuth steps per revolution
inline constexpr int NOISE_SAMPLES = 90;    // observer-time intervals per blade passage
inline constexpr int NOISE_HARMONICS = 16;  // harmonics of the blade-passing frequency

// Observer position and the thickness of the sections.
struct NoiseObserver {
  float x = 0.0f, y = 0.0f, z = 0.0f;  // m, aircraft-fixed
  float areaRatio = 0.0f;              // section cross-sectional area / chord^2
};

enum class NoiseStatus {
  Ok,
  SonicApproach,     // a source approaches the observer at exactly Mach 1
  ObserverOnSource,  // the observer sits on a blade station's path
  ObserverTooFar,    // its distance or an arrival time is past single precision
  NotFinite,         // a source pressure is past single precision
  FitFailed,         // the periodic fit of a station's signal failed
  AnalysisFailed,    // the harmonic analysis refused the history
};

// Per-station signals over one revolution: the pressure each station's
// emission at azimuth step k brings to the observer, its spline slope in
// observer time, and the arrival time relative to the hub's direct delay.
struct NoiseSources {
  using Table = FArray2<float, 1, NOISE_STEPS + 1, 1, IX>;
  Table pressure;  // Pa
  Table slope;     // Pa/s
  Table time;      // s
};

// Result of one evaluation.
struct NoiseSignature {
  NoiseStatus status = NoiseStatus::Ok;
  PeriodicStatus numericStatus = PeriodicStatus::Ok;  // of the fit or analysis that failed
  float bladePassage = 0.0f;                          // blade-passage period Tb, s
  FArray<float, 1, NOISE_SAMPLES + 1> time;           // t(m) = (m - 1) Tb / 90, s
  FArray<float, 1, NOISE_SAMPLES + 1> pressure;       // acoustic pressure, mean removed, Pa
  FArray<float, 1, NOISE_HARMONICS> amplitude;        // peak amplitude of harmonic n, Pa
  FArray<float, 1, NOISE_HARMONICS> phase;            // rad
  FArray<float, 1, NOISE_HARMONICS> level;            // dB re 20 uPa; -inf when silent
  // Amplitude zero, or below 1e-6 of the largest summed pressure or harmonic
  // amplitude: rounding of the single-precision sum, not sound.
  FArray<bool, 1, NOISE_HARMONICS> silent;
};

// Computes the pressure history at the observer over one blade passage and
// the levels of the first 16 harmonics of the blade-passing frequency, from
// the circulation `gam` and `chord` of the current solution at flight speed V
// and advance ratio lambda. The section force is rho Gamma times the
// section's velocity triangle of that solution (induced velocity,
// external slipstream, duct and nacelle included), so `sol` must hold the
// induced velocities of its circulation. A supersonic approach (relative approach Mach
// number >= 1) is reported through `sink` per emission and the computation
// goes on; exactly Mach 1 stops it (an infinite Doppler factor). An arrival
// time outside the fitted revolution is reported and used all the same.
// An observer whose distance or arrival times leave single precision, or a
// source pressure that does, ends the computation before the fit.
// The flight condition must be sound: V > 0, lambda > 0, a > 0.
void computeNoiseSignature(const RotorGeometry &geo, const Fluid &fluid, const OperatingPoint &op,
                           const ExternalFlow &flow, const BladeSolution &sol,
                           const NoiseObserver &obs, NoiseSources &work, NoiseSignature &out,
                           MessageSink &sink);

// Observer time of the periodic signal [t0, tN] that is equivalent to tt:
// tt shifted by whole periods tN - t0 into the period. `inRange` is false
// when the result lies outside [t0, tN] (or is not a number).
float wrapObserverTime(float tt, float t0, float tN, bool &inRange);

// Sound pressure level (dB re 20 uPa) of a harmonic of peak amplitude `amp`
// (Pa); amplitude zero has no level and gives -infinity.
float soundLevel(float amp);

}  // namespace dravik
