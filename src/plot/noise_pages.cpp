// The NOIS plot pages.
#include "plot/noise_pages.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "plot/axes.h"
#include "plot/libplot.h"

namespace dravik {

namespace {

// The format must take exactly one double conversion; the result is cut off at 63 characters.
std::string noiseFigure(const char *format, float v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, format, static_cast<double>(v));
  return buf;
}

}  // namespace

// Rows go upward in steps of dy = 1.8·ch, with the name set 0.2·ch higher at 1.2·ch. With ch =
// 0.01 the name sits at y+0.038 and the return is y+0.052. The name is cut to 31 characters.
float NOISLEG(PlotLog &out, float ch, float x, float y, const NoiseLegend &g) {
  const float dy = 1.8f * ch;
  plotText(out, x, y, ch,
           "observer x, y, z (m) = " + noiseFigure("%.2f", g.x) + ", " + noiseFigure("%.2f", g.y) +
               ", " + noiseFigure("%.2f", g.z));
  plotText(out, x, y + dy, ch,
           "M = " + noiseFigure("%.3f", g.flightMach) +
               "   V/\u03A9R = " + noiseFigure("%.4f", g.advanceRatio) +
               "   Cp = P/(\u03C1n\u00B3D\u2075) = " + noiseFigure("%.4f", g.powerCoef));
  plotText(out, x, y + 2.0f * dy + 0.2f * ch, 1.2f * ch, g.caseName.substr(0, 31));
  return y + 2.0f * dy + 1.6f * ch;
}

void drawNoiseHistory(PlotLog &out, const PlotSettings &plot, const NoiseLegend &legend,
                      const NoiseSignature &sig) {
  const float ch = plot.plotCharSize;
  // Samples are numbered 1 to NOISE_SAMPLES+1, so the arrays have one more entry than the sample
  // count.
  constexpr int np = NOISE_SAMPLES + 1;
  std::vector<float> t(np), p(np);
  float pmax = 0.0f;
  for (int m = 1; m <= np; ++m) {
    // Dividing by the blade-passage period puts the history on the fixed 0..1 abscissa.
    t[m - 1] = sig.time(m) / sig.bladePassage;
    p[m - 1] = sig.pressure(m);
    // Only finite pressures set pmax, so if none are finite it stays 0 and the axis is asked for
    // the range 0..0.
    if (std::isfinite(p[m - 1])) pmax = std::max(pmax, std::fabs(p[m - 1]));
  }
  Frame f;
  f.h = plot.plotHeightRatio;
  f.x = roundAxis(0.0f, 1.0f, 10);
  f.y = roundAxis(-pmax, pmax, 8);

  beginPlotPage(out, plot, "noise-history", 0.15f, 0.15f, plot.plotSize);
  frameAxis(out, f, Side::Bottom, ch, "t/Tb  (Tb: blade passage period)");
  frameAxis(out, f, Side::Left, ch, "p (Pa)");
  // The zero line is drawn only when the rounded axis actually spans both signs.
  if (f.y.lo < 0.0f && f.y.hi > 0.0f) {  // the zero line
    PLMOVE(out, 0.0f, f.py(0.0f), PenCode::Up);
    PLMOVE(out, f.w, f.py(0.0f), PenCode::Down);
  }
  PLPEN(out, 3);
  NOISLEG(out, ch, 0.0f, f.h + kLegendRow * ch, legend);
  PLBREAK(out);
  frameCurve(out, f, t.data(), p.data(), np, {3, 0.0f});
  PLDONE(out);
}

void drawNoiseSpectrum(PlotLog &out, const PlotSettings &plot, const NoiseLegend &legend,
                       const NoiseSignature &sig) {
  const float ch = plot.plotCharSize;
  // Starting at 120 keeps the level axis at least 0..120 dB; any higher finite level raises it.
  float top = 120.0f;
  for (int n = 1; n <= NOISE_HARMONICS; ++n)
    if (std::isfinite(sig.level(n))) top = std::max(top, sig.level(n));
  Frame f;
  f.h = plot.plotHeightRatio;
  // Running to one past the last harmonic leaves room on both sides for the first and last bars.
  f.x = roundAxis(0.0f, static_cast<float>(NOISE_HARMONICS + 1), 10);
  f.y = roundAxis(0.0f, top, 6);
  // Minor ticks per step: the rounded step, at least 1.
  const int minor = std::max(1, static_cast<int>(std::lround(f.x.step)));
  // A quarter of one harmonic's width, so each bar is half a harmonic wide: with w = 1 and the
  // range 0..20, half is 0.0125.
  const float half = 0.25f * f.w / (f.x.hi - f.x.lo);  // half bar width

  beginPlotPage(out, plot, "noise-spectrum", 0.15f, 0.15f, plot.plotSize);
  frameAxis(out, f, Side::Bottom, ch, "harmonic of the blade-passing frequency", nullptr, minor);
  frameAxis(out, f, Side::Left, ch, "level (dB re 20 \u00B5Pa)");
  PLPEN(out, 3);
  NOISLEG(out, ch, 0.0f, f.h + kLegendRow * ch, legend);
  PLBREAK(out);
  PLPEN(out, 3);
  for (int n = 1; n <= NOISE_HARMONICS; ++n) {
    // The negated test also skips NaN levels.
    if (!(sig.level(n) > 0.0f)) continue;  // silent or below the reference
    const float x = f.px(static_cast<float>(n));
    const float y = f.py(sig.level(n));
    // Each bar is an open three-sided outline rising from the zero line.
    PLMOVE(out, x - half, f.py(0.0f), PenCode::Up);
    PLMOVE(out, x - half, y, PenCode::Down);
    PLMOVE(out, x + half, y, PenCode::Down);
    PLMOVE(out, x + half, f.py(0.0f), PenCode::Down);
  }
  PLDONE(out);
}

}  // namespace dravik
