// Plot set-up and the drawing helpers of the primitives.
#include "plot/plot.h"

#include <algorithm>
#include <cmath>

#include "plot/axes.h"
#include "plot/libplot.h"

namespace dravik {

// ---- Set-up ----

void PLOTSET(PlotSettings &s) {
  if (s.plotOpen) return;
  s.plotOpen = true;
  s.plotCharSize = 0.014f;
  s.plotHeightRatio = 0.6f;
  s.plotDevice = 6;
  s.plotSize = 8.0f;
}

// ---- Drawing helpers ----

namespace {

// Upper bound on the ticks of one axis, so that a degenerate tick spacing
// cannot make an axis endless.
constexpr int kMaxTicks = 1000;

// One axis along direction (ux, uy); the tick marks run across it.
void drawAxis(PlotLog &out, float x0, float y0, float ux, float uy, float length, float tick,
              float first, float step, float height, int decimals) {
  const float len = std::fabs(length);
  PLMOVE(out, x0, y0, PenCode::Up);
  PLMOVE(out, x0 + ux * len, y0 + uy * len, PenCode::Down);
  if (!(tick > 0.0f)) return;
  const float half = 0.2f * height;  // half length of a tick mark
  for (int k = 0; k < kMaxTicks && static_cast<float>(k) * tick <= len + tick / 2.0f; ++k) {
    const float d = static_cast<float>(k) * tick;
    const float x = x0 + ux * d;
    const float y = y0 + uy * d;
    PLMOVE(out, x - uy * half, y - ux * half, PenCode::Up);
    PLMOVE(out, x + uy * half, y + ux * half, PenCode::Down);
    const float v = first + static_cast<float>(k) * step;
    if (length < 0.0f && std::fabs(v) < 1.0e-5f) continue;
    const float w = textWidth(plotNumberText(v, decimals), height);
    if (ux != 0.0f)  // number centred under a tick of a horizontal axis
      PLNUMBER(out, x - 0.5f * w, y - 2.0f * height, height, v, 0.0f, decimals);
    else  // number ending left of a tick of a vertical axis
      PLNUMBER(out, x - 0.8f * height - w, y - 0.5f * height, height, v, 0.0f, decimals);
  }
}

}  // namespace

void PLXAXIS(PlotLog &out, float x0, float y0, float length, float tick, float first, float step,
             float height, int decimals) {
  drawAxis(out, x0, y0, 1.0f, 0.0f, length, tick, first, step, height, decimals);
}

void PLYAXIS(PlotLog &out, float x0, float y0, float length, float tick, float first, float step,
             float height, int decimals) {
  drawAxis(out, x0, y0, 0.0f, 1.0f, length, tick, first, step, height, decimals);
}

void PLCURVE(PlotLog &out, int n, const float *x, const float *y, float xoff, float xscale,
             float yoff, float yscale, float dash) {
  if (n < 1) return;
  float px = (x[0] - xoff) * xscale;
  float py = (y[0] - yoff) * yscale;
  PLMOVE(out, px, py, PenCode::Up);
  if (!(dash > 0.0f)) {
    for (int i = 1; i < n; ++i)
      PLMOVE(out, (x[i] - xoff) * xscale, (y[i] - yoff) * yscale, PenCode::Down);
    return;
  }
  // Dashed: walk along the polyline, switching the pen every `dash` of
  // length; the phase carries over from one segment to the next. A segment
  // too long (or not finite) for dashes of that length is drawn solid.
  bool penDown = true;
  float left = dash;  // length remaining in the current dash or gap
  for (int i = 1; i < n; ++i) {
    const float qx = (x[i] - xoff) * xscale;
    const float qy = (y[i] - yoff) * yscale;
    const float seg = std::sqrt((qx - px) * (qx - px) + (qy - py) * (qy - py));
    if (seg <= 1000.0f * dash) {
      float done = 0.0f;
      while (seg - done >= left) {
        done += left;
        const float t = done / seg;
        PLMOVE(out, px + t * (qx - px), py + t * (qy - py), penDown ? PenCode::Down : PenCode::Up);
        penDown = !penDown;
        left = dash;
      }
      left -= seg - done;
    }
    PLMOVE(out, qx, qy, penDown ? PenCode::Down : PenCode::Up);
    px = qx;
    py = qy;
  }
}

void PLRANGE(int n, const float *data, float ref, float &scale, float &digit) {
  float dmax = 0.0f;
  for (int i = 0; i < n; ++i) dmax = std::max(dmax, std::fabs(data[i] - ref));
  if (!(dmax > 0.0f)) {  // no spread: the unit scale
    scale = 1.0f;
    digit = 1.0f;
    return;
  }
  // floor for the exponents at hand, as truncation of a shifted value
  const auto fl = [](float z) { return std::trunc(z + 100.0f) - 100.0f; };
  const float e = std::log10(dmax);
  const float e1 = fl(e) + 1.0f;
  float e2 = e1 + std::log10(2.0f);
  if (e2 - 1.0f > e) e2 -= 1.0f;
  float e5 = e1 + std::log10(5.0f);
  if (e5 - 1.0f > e) e5 -= 1.0f;
  const float m = std::min(e1, std::min(e2, e5));
  digit = std::pow(10.0f, m - fl(m + 0.01f));
  scale = std::pow(10.0f, -m);
}

}  // namespace dravik
