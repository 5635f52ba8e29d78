// Marching squares and the efficiency-map page.
#include "plot/contour.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "plot/axes.h"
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

// One level line of the page in plot units, with the text that names it.
struct LevelLine {
  std::vector<ContourSegment> segs;  // plot units
  std::string text;
  LineStyle style;
};

// The level line of `field` at `level`, carried into the frame.
LevelLine levelLine(const GridField &field, float level, const Frame &f, std::string text,
                    LineStyle style) {
  LevelLine line{{}, std::move(text), style};
  std::vector<ContourSegment> segs;
  contourSegments(field, level, segs);
  for (const ContourSegment &s : segs)
    line.segs.push_back({f.px(s.x1), f.py(s.y1), f.px(s.x2), f.py(s.y2)});
  return line;
}

}  // namespace

void PLOTMAP(PlotLog &out, const PlotSettings &plot, std::string_view caseName,
             const EfficiencyMap &map) {
  if (map.nJ < 2 || map.nCp < 2) return;
  const float j0 = map.J[0], j1 = map.J[map.nJ - 1];
  const float c0 = map.Cp[0], c1 = map.Cp[map.nCp - 1];
  if (!(j1 > j0) || !(c1 > c0)) return;

  const float ch = plot.plotCharSize;
  Frame f;
  f.h = plot.plotHeightRatio;
  f.x = roundAxis(j0, j1, 8);
  f.y = roundAxis(c0, c1, 6);
  const LineStyle effStyle{3, 0.0f}, betaStyle{4, 0.01f};

  // Every level line first, so that each label can be put where it crosses
  // none of them.
  std::vector<LevelLine> lines;
  const int n = map.nJ * map.nCp;
  float lo = 0.0f, hi = 0.0f;
  if (finiteRange(map.efficiency, n, lo, hi)) {
    const GridField eff{map.nJ, map.nCp, map.J, map.Cp, map.efficiency};
    for (int k = 1; k <= 9; ++k) {
      const float level = 0.1f * static_cast<float>(k);
      if (level >= lo && level <= hi)
        lines.push_back(levelLine(eff, level, f, plotNumberText(level, 1), effStyle));
    }
  }
  if (finiteRange(map.bladeAngle75, n, lo, hi)) {
    const GridField beta{map.nJ, map.nCp, map.J, map.Cp, map.bladeAngle75};
    const float first = 5.0f * std::ceil(lo / 5.0f);
    for (int k = 0; k < kMaxAngleLines; ++k) {
      const float level = first + 5.0f * static_cast<float>(k);
      if (level > hi) break;
      lines.push_back(levelLine(beta, level, f, plotNumberText(level, -1) + "\u00B0", betaStyle));
    }
  }

  plotPageName(out, "jmap-efficiency");
  PLBEGIN(out, 0, plot.hardcopyState, plot.plotDevice);
  PLMOVE(out, 0.8f, 0.8f, PenCode::NewOrigin);
  PLSCALE(out, plot.plotSize);
  PLPEN(out, 2);
  frameAxis(out, f, Side::Bottom, ch, "J = V/(nD)");
  frameAxis(out, f, Side::Left, ch, "Cp = P/(\u03C1n\u00B3D\u2075)");
  PLMOVE(out, 0.0f, f.h, PenCode::Up);  // close the frame
  PLMOVE(out, f.w, f.h, PenCode::Down);
  PLMOVE(out, f.w, 0.0f, PenCode::Down);
  float x = 0.0f;
  x = legendEntry(out, x, f.h + kLegendRow * ch, ch, effStyle, "efficiency \u03B7");
  legendEntry(out, x, f.h + kLegendRow * ch, ch, betaStyle, "blade angle at 3/4 R (deg)");
  PLPEN(out, 4);
  plotText(out, 0.0f, f.h + kFigureRow * ch, 1.2f * ch, caseName);
  PLBREAK(out);

  LabelPlacer placer({0.0f, 0.0f, f.w, f.h});
  for (const LevelLine &line : lines)
    for (const ContourSegment &s : line.segs) placer.addCurve({s.x1, s.x2}, {s.y1, s.y2});
  for (const LevelLine &line : lines) {
    if (line.segs.empty()) continue;
    PLPEN(out, line.style.pen);
    for (const ContourSegment &s : line.segs) {
      const float xs[2] = {s.x1, s.x2}, ys[2] = {s.y1, s.y2};
      PLCURVE(out, 2, xs, ys, 0.0f, 1.0f, 0.0f, 1.0f, line.style.dash);
    }
    // Candidate places: the pieces' midpoints, rightmost first.
    std::vector<size_t> order(line.segs.size());
    for (size_t k = 0; k < order.size(); ++k) order[k] = k;
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) {
      return line.segs[a].x1 + line.segs[a].x2 > line.segs[b].x1 + line.segs[b].x2;
    });
    std::vector<float> px, py;
    for (size_t k : order) {
      px.push_back(0.5f * (line.segs[k].x1 + line.segs[k].x2));
      py.push_back(0.5f * (line.segs[k].y1 + line.segs[k].y2));
    }
    float tx = 0.0f, ty = 0.0f;
    if (placer.place(px, py, line.text, 0.8f * ch, tx, ty))
      PLTEXT(out, tx, ty, 0.8f * ch, line.text, 0.0f, static_cast<int>(line.text.size()));
  }
  PLDONE(out);
  PLMOVE(out, 0.0f, 0.0f, PenCode::EndOfPage);
}

}  // namespace dravik
