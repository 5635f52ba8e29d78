// The acoustic signature of the present operating point for the Python
// module: pressure history, harmonic amplitudes, phases and levels.
#include <cmath>
#include <memory>
#include <sstream>

#include "model/noise/signature.h"
#include "model/oper/summary.h"
#include "program.h"
#include "text/console.h"
#include "text/noise_report.h"

namespace dravik::python {

namespace {

// Why no signature came out, in the console's words.
std::string noiseFailure(const NoiseSignature &sig) {
  switch (sig.status) {
    case NoiseStatus::Ok:
      break;
    case NoiseStatus::SonicApproach:
      return "Approach Mach number exactly 1: infinite Doppler factor.";
    case NoiseStatus::ObserverOnSource:
      return "Observer lies on the path of a blade section.";
    case NoiseStatus::ObserverTooFar:
      return "Observer too far from the rotor: distance or arrival times not finite.";
    case NoiseStatus::NotFinite:
      return "Acoustic pressure not finite at the observer.";
    case NoiseStatus::FitFailed:
      return psplinMessage(sig.numericStatus);
    case NoiseStatus::AnalysisFailed:
      return sftMessage(sig.numericStatus);
  }
  return "";
}

// The level table as the console prints it after the spectrum.
std::string levelTable(const NoiseSignature &sig) {
  std::istringstream none;
  std::ostringstream text;
  Console con(none, text);
  writeNoiseLevels(con, sig);
  con.finish();
  return text.str();
}

}  // namespace

NoiseResult noise(Rotor &rotor, const std::array<float, 3> &observer, float areaRatio) {
  for (float v : observer)
    if (!std::isfinite(v)) refuse("observer coordinates must be finite numbers");
  if (!(areaRatio >= 0.0f && areaRatio <= 1.0f)) refuse("Area ratio must lie between 0 and 1");
  return rotor.call([&](auto &run) {
    const RotorState &s = run.s;
    if (!(s.geometry.tipRadius > 0.0f && s.geometry.stationCount >= 1))
      refuse("Must define rotor geometry first");
    const auto positive = [](float v) { return std::isfinite(v) && v > 0.0f; };
    if (!(s.op.converged && positive(s.op.flightSpeed) && positive(s.op.advanceRatio) &&
          positive(s.fluid.speedOfSound) && positive(s.fluid.density) &&
          s.geometry.bladeCount >= 1))
      refuse("No operating point calculated yet");
    NoiseObserver obs;
    obs.x = observer[0];
    obs.y = observer[1];
    obs.z = observer[2];
    obs.areaRatio = areaRatio;
    auto work = std::make_unique<NoiseSources>();
    auto sig = std::make_unique<NoiseSignature>();
    computeNoiseSignature(s.geometry, s.fluid, s.op, s.external, s.solution, obs, *work, *sig,
                          run.sink);
    NoiseResult out;
    out.messages = rotor.messages();
    if (sig->status != NoiseStatus::Ok) {
      std::string words;
      for (const auto &l : out.messages) words += l + "\n";
      refuse(words + noiseFailure(*sig) + "\nNo acoustic signature calculated.");
    }
    // Kept in the rotor as the console keeps the last observer.
    run.kept.noiseX = obs.x;
    run.kept.noiseY = obs.y;
    run.kept.noiseZ = obs.z;
    run.kept.noiseAreaRatio = areaRatio;
    out.bladePassage = sig->bladePassage;
    for (int m = 1; m <= NOISE_SAMPLES + 1; ++m) {
      out.time.push_back(sig->time(m));
      out.pressure.push_back(sig->pressure(m));
    }
    // The blade-passing frequency B n, n = rpm / 60.
    const float rpm = rotorRpm(s);
    for (int n = 1; n <= NOISE_HARMONICS; ++n) {
      out.harmonic.push_back(n);
      out.frequency.push_back(static_cast<float>(n) * s.geometry.bladeCountReal * rpm / 60.0f);
      out.amplitude.push_back(sig->amplitude(n));
      out.phase.push_back(sig->phase(n));
      out.level.push_back(sig->level(n));
      // A harmonic of peak amplitude A has the rms pressure A / sqrt(2).
      out.levelRms.push_back(sig->silent(n) ? sig->level(n)
                                            : soundLevel(sig->amplitude(n) / std::sqrt(2.0f)));
      out.silent.push_back(sig->silent(n));
    }
    out.table = levelTable(*sig);
    return out;
  });
}

}  // namespace dravik::python
