// Plot set-up, drawing helpers and the section-polar plot.
#include "plot/plot.h"

#include <algorithm>
#include <cmath>

#include "menus/prompts.h"
#include "model/aero/section.h"
#include "plot/libplot.h"

namespace dravik {

// ---- Set-up ----

void PLOTSET(Context &ctx) {
  if (ctx.plotSettings.plotOpen) return;
  ctx.plotSettings.plotOpen = true;
  ctx.plotSettings.plotCharSize = 0.014f;
  ctx.plotSettings.plotHeightRatio = 0.6f;
  ctx.plotSettings.plotDevice = 6;
  ctx.plotSettings.plotSize = 8.0f;
}

// ---- Drawing helpers ----

namespace {

// Upper bound on the ticks of one axis, so that a degenerate tick spacing
// cannot make an axis endless.
constexpr int kMaxTicks = 1000;

// One axis along direction (ux, uy); the tick marks run across it.
void drawAxis(Context &ctx, float x0, float y0, float ux, float uy, float length, float tick,
              float first, float step, float height, int decimals) {
  const float len = std::fabs(length);
  PLMOVE(ctx, x0, y0, 3);
  PLMOVE(ctx, x0 + ux * len, y0 + uy * len, 2);
  if (!(tick > 0.0f)) return;
  const float half = 0.2f * height;  // half length of a tick mark
  for (int k = 0; k < kMaxTicks && static_cast<float>(k) * tick <= len + tick / 2.0f; ++k) {
    const float d = static_cast<float>(k) * tick;
    const float x = x0 + ux * d;
    const float y = y0 + uy * d;
    PLMOVE(ctx, x - uy * half, y - ux * half, 3);
    PLMOVE(ctx, x + uy * half, y + ux * half, 2);
    const float v = first + static_cast<float>(k) * step;
    if (length < 0.0f && std::fabs(v) < 1.0e-5f) continue;
    if (ux != 0.0f)  // number centred under a tick of a horizontal axis
      PLNUMBER(ctx, x - 1.5f * height, y - 2.0f * height, height, v, 0.0f, decimals);
    else  // number left of a tick of a vertical axis
      PLNUMBER(ctx, x - 5.0f * height, y - 0.5f * height, height, v, 0.0f, decimals);
  }
}

}  // namespace

void PLXAXIS(Context &ctx, float x0, float y0, float length, float tick, float first, float step,
             float height, int decimals) {
  drawAxis(ctx, x0, y0, 1.0f, 0.0f, length, tick, first, step, height, decimals);
}

void PLYAXIS(Context &ctx, float x0, float y0, float length, float tick, float first, float step,
             float height, int decimals) {
  drawAxis(ctx, x0, y0, 0.0f, 1.0f, length, tick, first, step, height, decimals);
}

void PLCURVE(Context &ctx, int n, const float *x, const float *y, float xoff, float xscale,
             float yoff, float yscale, float dash) {
  if (n < 1) return;
  float px = (x[0] - xoff) * xscale;
  float py = (y[0] - yoff) * yscale;
  PLMOVE(ctx, px, py, 3);
  if (!(dash > 0.0f)) {
    for (int i = 1; i < n; ++i) PLMOVE(ctx, (x[i] - xoff) * xscale, (y[i] - yoff) * yscale, 2);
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
        PLMOVE(ctx, px + t * (qx - px), py + t * (qy - py), penDown ? 2 : 3);
        penDown = !penDown;
        left = dash;
      }
      left -= seg - done;
    }
    PLMOVE(ctx, qx, qy, penDown ? 2 : 3);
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

// ---- AERO plot ----

namespace {

constexpr int kPolarPoints = 201;
using PolarArray = FArray<float, 1, kPolarPoints>;

// Axis range [lo, hi] of whole ticks covering [a, b].
void tickRange(float a, float b, float tick, float &lo, float &hi) {
  // The small allowance keeps a bound that is a tick multiple from being
  // pushed out by one by rounding.
  lo = tick * std::floor(a / tick + 1.0e-3f);
  hi = tick * std::ceil(b / tick - 1.0e-3f);
  if (!(hi > lo)) hi = lo + tick;
}

}  // namespace

void PLOTPOLR(Context &ctx) {
  RotorState &s = ctx.s;
  float mach = 0.0f;
  READREAL(ctx, "Enter Mach number^", mach);

  // The section routines see the Mach number as W V / a. With no flight
  // speed yet there is no velocity ratio giving it, so the curves are then
  // evaluated with the flight speed taken equal to the speed of sound.
  OperatingPoint flight = s.op;
  if (flight.flightSpeed == 0.0f) flight.flightSpeed = s.fluid.speedOfSound;
  const float w = mach * s.fluid.speedOfSound / flight.flightSpeed;
  const float mach2 = flightMachSquared(s.fluid, flight);
  const float re = s.section.reynoldsRef;
  const float degPerRad = 180.0f / kPi;

  // Axis ranges: CL in steps of 0.2, CD of 0.01, alpha of 2 degrees.
  const float clTick = 0.2f, cdTick = 0.01f, aTick = 2.0f;
  float clLo, clHi, aLo, aHi;
  tickRange(std::min(s.section.clMin, 0.0f), std::max(s.section.clMax, 0.0f), clTick, clLo, clHi);
  const float cdHi = cdTick * std::max(1.0f, std::round(3.0f * s.section.cdMin / cdTick));
  tickRange((s.section.alphaClMinLo - 0.02f) * degPerRad, (s.section.alphaClMaxHi + 0.02f) * degPerRad, aTick, aLo,
            aHi);

  // Lift and drag over 201 equally spaced angles of attack.
  PolarArray alphaDeg, cl, cd;
  for (int k = 1; k <= kPolarPoints; ++k) {
    alphaDeg(k) =
        aLo + (aHi - aLo) * static_cast<float>(k - 1) / static_cast<float>(kPolarPoints - 1);
    const float alpha = alphaDeg(k) / degPerRad;
    float clA, clW, cdA, cdW, cdRe;
    bool stalled;
    SECTCL(s.section, mach2, alpha, w, cl(k), clA, clW, stalled);
    SECTCD(s.section, mach2, alpha, w, re, cd(k), cdA, cdW, cdRe);
  }

  // Page layout, in fractions of the frame width.
  const float ch = ctx.plotSettings.plotCharSize;
  const float height = ctx.plotSettings.plotHeightRatio;
  const float polarWidth = 0.35f;
  const float liftWidth = 0.55f;
  const float clScale = height / (clHi - clLo);
  const float cdScale = polarWidth / cdHi;
  const float aScale = liftWidth / (aHi - aLo);

  plotPageName(ctx, "aero-polar");
  PLBEGIN(ctx, 0, ctx.plotSettings.hardcopyState, ctx.plotSettings.plotDevice);
  PLSCALE(ctx, ctx.plotSettings.plotSize);
  PLMOVE(ctx, 0.1f, 0.1f, -3);
  PLBREAK(ctx);

  // Drag polar: CL against CD; points beyond the CD axis are left out and
  // the line is lifted across them.
  PLPEN(ctx, 2);
  PLXAXIS(ctx, 0.0f, 0.0f, polarWidth, cdTick * cdScale, 0.0f, cdTick, ch, 2);
  PLYAXIS(ctx, 0.0f, 0.0f, height, clTick * clScale, clLo, clTick, ch, 1);
  PLTEXT(ctx, -4.0f * ch, height - 0.5f * ch, 1.4f * ch, "CL", 0.0f, 2);
  PLTEXT(ctx, polarWidth - 1.5f * ch, -4.5f * ch, 1.4f * ch, "CD", 0.0f, 2);
  PLPEN(ctx, 3);
  bool penUp = true;
  for (int k = 1; k <= kPolarPoints; ++k) {
    if (!(cd(k) <= cdHi)) {
      penUp = true;
      continue;
    }
    PLMOVE(ctx, cd(k) * cdScale, (cl(k) - clLo) * clScale, penUp ? 3 : 2);
    penUp = false;
  }

  // Lift curve: CL against angle of attack.
  PLMOVE(ctx, polarWidth + 0.15f, 0.0f, -3);
  PLPEN(ctx, 2);
  PLXAXIS(ctx, 0.0f, 0.0f, liftWidth, aTick * aScale, aLo, aTick, ch, -1);
  PLYAXIS(ctx, 0.0f, 0.0f, height, clTick * clScale, clLo, clTick, ch, 1);
  PLTEXT(ctx, -4.0f * ch, height - 0.5f * ch, 1.4f * ch, "CL", 0.0f, 2);
  PLTEXT(ctx, liftWidth - 1.5f * ch, -4.5f * ch, 1.4f * ch, "j", 0.0f, 1);
  PLPEN(ctx, 3);
  PLCURVE(ctx, kPolarPoints, alphaDeg.at(1), cl.at(1), aLo, aScale, clLo, clScale);

  PLDONE(ctx);
  PLMOVE(ctx, 0.0f, 0.0f, -999);
}

void toggleHardcopy(Context &ctx) {
  if (ctx.plotSettings.hardcopyState == 0) {
    ctx.plotSettings.hardcopyState = -999;
    ctx.con.list({"Hardcopy output disabled"});
  } else {
    ctx.plotSettings.hardcopyState = 0;
    ctx.con.list({"Hardcopy output enabled"});
  }
}

}  // namespace dravik
