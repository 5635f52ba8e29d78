// The NOIS plot pages: the acoustic pressure over one blade passage and the
// levels of the harmonics of the blade-passing frequency, each headed by the
// legend of the operating point and the observer.
#pragma once

#include <string_view>

#include "model/noise/signature.h"
#include "model/state.h"
#include "plot/plotlog.h"
#include "plot/settings.h"

namespace dravik {

// What heads a NOIS page.
struct NoiseLegend {
  std::string_view caseName;
  float flightMach = 0.0f;
  float advanceRatio = 0.0f;
  float powerCoef = 0.0f;              // P / (rho n^3 D^5)
  float x = 0.0f, y = 0.0f, z = 0.0f;  // observer, m
};

// Legend of a NOIS page with its lowest line at height y from x, character
// height ch: case name, flight Mach number, advance ratio, power
// coefficient on rotational speed and diameter, observer position. Returns
// the height of its top.
float NOISLEG(PlotLog &out, float ch, float x, float y, const NoiseLegend &legend);

// Pressure history over one blade passage against t / Tb, on a round scale
// symmetric about zero. Draws up to PLDONE: the caller ends the page
// (PLMOVE with PenCode::EndOfPage) when the user has seen it.
void drawNoiseHistory(PlotLog &out, const PlotSettings &plot, const NoiseLegend &legend,
                      const NoiseSignature &sig);

// Levels of the harmonics as bars, in dB re 20 µPa. Silent harmonics and
// those below the reference have no bar. Draws up to PLDONE, as above.
void drawNoiseSpectrum(PlotLog &out, const PlotSettings &plot, const NoiseLegend &legend,
                       const NoiseSignature &sig);

}  // namespace dravik
