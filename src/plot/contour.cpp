// Marching squares and the efficiency-map page.
#include "plot/contour.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "plot/libplot.h"
#include "plot/plot.h"

namespace dravik {

namespace {

// Crossing of the level on the edge from (xa, ya, fa) to (xb, yb, fb); the
// two values lie on either side of the level, so fa != fb.
// The edge is always taken from its lower-left end, so that the two cells
// sharing it find the very same point and the pieces of a line meet.
void crossing(float xa, float ya, float fa, float xb, float yb, float fb, float level, float &x,
              float &y) {
  if (xb < xa || (xb == xa && yb < ya)) {
    std::swap(xa, xb);
    std::swap(ya, yb);
    std::swap(fa, fb);
  }
  const float t = (level - fa) / (fb - fa);
  x = xa + t * (xb - xa);
  y = ya + t * (yb - ya);
}

}  // namespace

void contourSegments(const GridField &g, float level, std::vector<ContourSegment> &out) {
  if (g.nx < 2 || g.ny < 2 || !std::isfinite(level)) return;
  for (int j = 0; j + 1 < g.ny; ++j) {
    for (int i = 0; i + 1 < g.nx; ++i) {
      // Corners counter-clockwise from the lower left.
      const float cx[4] = {g.x[i], g.x[i + 1], g.x[i + 1], g.x[i]};
      const float cy[4] = {g.y[j], g.y[j], g.y[j + 1], g.y[j + 1]};
      const float cf[4] = {g.at(i, j), g.at(i + 1, j), g.at(i + 1, j + 1), g.at(i, j + 1)};
      if (!std::isfinite(cf[0]) || !std::isfinite(cf[1]) || !std::isfinite(cf[2]) ||
          !std::isfinite(cf[3]))
        continue;
      int index = 0;
      for (int k = 0; k < 4; ++k)
        if (cf[k] >= level) index |= 1 << k;
      if (index == 0 || index == 15) continue;
      // Edge e joins corner e and corner e+1 (bottom, right, top, left).
      float ex[4], ey[4];
      bool cut[4];
      for (int e = 0; e < 4; ++e) {
        const int a = e, b = (e + 1) % 4;
        cut[e] = ((index >> a) & 1) != ((index >> b) & 1);
        if (cut[e]) crossing(cx[a], cy[a], cf[a], cx[b], cy[b], cf[b], level, ex[e], ey[e]);
      }
      const auto join = [&](int e1, int e2) { out.push_back({ex[e1], ey[e1], ex[e2], ey[e2]}); };
      if (index == 5 || index == 10) {
        // Saddle: the centre value decides which pair of corners the
        // level line separates from the others.
        const bool centreAbove = 0.25f * (cf[0] + cf[1] + cf[2] + cf[3]) >= level;
        const bool cutOffOddCorners = (index == 5) == centreAbove;
        if (cutOffOddCorners) {  // corners 1 and 3 lie alone
          join(0, 1);
          join(2, 3);
        } else {  // corners 0 and 2 lie alone
          join(3, 0);
          join(1, 2);
        }
        continue;
      }
      int first = -1, second = -1;
      for (int e = 0; e < 4; ++e) {
        if (!cut[e]) continue;
        if (first < 0)
          first = e;
        else
          second = e;
      }
      join(first, second);
    }
  }
}

namespace {

constexpr int kMaxAngleLines = 40;  // blade-angle lines on one map

// Range of the finite values of a field; false if there are none.
bool finiteRange(const float *f, int n, float &lo, float &hi) {
  bool any = false;
  for (int k = 0; k < n; ++k) {
    if (!std::isfinite(f[k])) continue;
    lo = any ? std::min(lo, f[k]) : f[k];
    hi = any ? std::max(hi, f[k]) : f[k];
    any = true;
  }
  return any;
}

// Draws the level line of `field` at `level` in plot units and labels it
// at its rightmost piece with `value` (`decimals` as PLNUMBER). Dashed
// when `dash` > 0.
void drawLevel(Context &ctx, const GridField &field, float level, float x0, float sx, float y0,
               float sy, float dash, float ch, float value, int decimals) {
  std::vector<ContourSegment> segs;
  contourSegments(field, level, segs);
  if (segs.empty()) return;
  size_t labelAt = 0;
  for (size_t k = 0; k < segs.size(); ++k) {
    const ContourSegment &s = segs[k];
    const float xs[2] = {s.x1, s.x2}, ys[2] = {s.y1, s.y2};
    PLCURVE(ctx, 2, xs, ys, x0, sx, y0, sy, dash);
    if (s.x1 + s.x2 > segs[labelAt].x1 + segs[labelAt].x2) labelAt = k;
  }
  const ContourSegment &s = segs[labelAt];
  PLNUMBER(ctx, 0.5f * (s.x1 + s.x2 - 2.0f * x0) * sx + 0.5f * ch,
           0.5f * (s.y1 + s.y2 - 2.0f * y0) * sy, 0.8f * ch, value, 0.0f, decimals);
}

}  // namespace

void PLOTMAP(Context &ctx, const EfficiencyMap &map) {
  const RotorState &s = ctx.s;
  if (map.nJ < 2 || map.nCp < 2) return;
  const float j0 = map.J[0], j1 = map.J[map.nJ - 1];
  const float c0 = map.Cp[0], c1 = map.Cp[map.nCp - 1];
  if (!(j1 > j0) || !(c1 > c0)) return;

  const float ch = ctx.plotSettings.plotCharSize;
  const float h = ctx.plotSettings.plotHeightRatio;
  const float sx = 1.0f / (j1 - j0);  // plot units per unit advance ratio
  const float sy = h / (c1 - c0);     // plot units per unit power coefficient

  plotPageName(ctx, "jmap-efficiency");
  PLBEGIN(ctx, 0, ctx.plotSettings.hardcopyState, ctx.plotSettings.plotDevice);
  PLMOVE(ctx, 0.8f, 0.8f, -3);
  PLSCALE(ctx, ctx.plotSettings.plotSize);
  PLPEN(ctx, 2);
  PLXAXIS(ctx, 0.0f, 0.0f, 1.0f, 0.2f, j0, 0.2f * (j1 - j0), ch, 2);
  PLYAXIS(ctx, 0.0f, 0.0f, h, 0.2f * h, c0, 0.2f * (c1 - c0), ch, 3);
  PLMOVE(ctx, 0.0f, h, 3);  // close the frame
  PLMOVE(ctx, 1.0f, h, 2);
  PLMOVE(ctx, 1.0f, 0.0f, 2);
  PLTEXT(ctx, 0.5f, -4.5f * ch, 1.2f * ch, "J", 0.0f, 1);
  PLTEXT(ctx, -7.0f * ch, h + 1.5f * ch, 1.2f * ch, "C", 0.0f, 1);
  PLTEXT(ctx, -5.8f * ch, h + 1.0f * ch, 0.9f * ch, "P", 0.0f, 1);
  PLPEN(ctx, 4);
  PLTEXT(ctx, 0.0f, h + 5.0f * ch, 1.2f * ch, s.report.caseName.view(), 0.0f, 32);
  PLPEN(ctx, 3);
  PLTEXT(ctx, 0.0f, h + 3.0f * ch, ch, "m  solid,  BETA 3/4 (deg)  dashed", 0.0f, 33);
  PLBREAK(ctx);

  const int n = map.nJ * map.nCp;
  float lo = 0.0f, hi = 0.0f;
  if (finiteRange(map.efficiency, n, lo, hi)) {
    const GridField eff{map.nJ, map.nCp, map.J, map.Cp, map.efficiency};
    PLPEN(ctx, 3);
    for (int k = 1; k <= 9; ++k) {
      const float level = 0.1f * static_cast<float>(k);
      if (level >= lo && level <= hi)
        drawLevel(ctx, eff, level, j0, sx, c0, sy, 0.0f, ch, level, 1);
    }
  }
  if (finiteRange(map.bladeAngle75, n, lo, hi)) {
    const GridField beta{map.nJ, map.nCp, map.J, map.Cp, map.bladeAngle75};
    PLPEN(ctx, 4);
    const float first = 5.0f * std::ceil(lo / 5.0f);
    for (int k = 0; k < kMaxAngleLines; ++k) {
      const float level = first + 5.0f * static_cast<float>(k);
      if (level > hi) break;
      drawLevel(ctx, beta, level, j0, sx, c0, sy, 0.01f, ch, level, -1);
    }
  }
  PLDONE(ctx);
  PLMOVE(ctx, 0.0f, 0.0f, -999);
}

}  // namespace dravik
