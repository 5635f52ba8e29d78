// Round axis ranges, framed axes, legends and curve-name placement.
#include "plot/axes.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numeric>

#include "plot/libplot.h"
#include "plot/plot.h"

namespace dravik {

namespace {

// The measures of a text box, in font sizes: the advance of a glyph with
// some allowance, the height of capitals and accents above the baseline
// and of descenders below it.
constexpr float kBoxAdvance = 0.62f;
constexpr float kBoxAscent = 0.8f;
constexpr float kBoxDescent = 0.25f;

// Gap between an axis line and its numbers, character heights.
constexpr float kNumberGap = 0.8f;
// Title height against the numbers'.
constexpr float kTitleScale = 1.2f;

std::string fixedText(float v, int decimals) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*f", std::max(decimals, 0), static_cast<double>(v));
  return buf;
}

}  // namespace

int glyphCount(std::string_view text) {
  int n = 0;
  for (unsigned char c : text) n += (c & 0xC0) != 0x80;
  return n;
}

float textWidth(std::string_view text, float height) {
  return static_cast<float>(glyphCount(text)) * kCharWidth * height;
}

std::string plotNumberText(float value, int decimals) {
  if (!std::isfinite(value)) return value != value ? "NaN" : (value > 0 ? "Inf" : "-Inf");
  std::string s = decimals < 0 ? fixedText(std::nearbyint(value), 0) : fixedText(value, decimals);
  if (s[0] == '-' && s.find_first_not_of("-0.") == std::string::npos) s.erase(0, 1);
  return s;
}

void plotText(PlotLog &out, float x, float y, float height, std::string_view text) {
  PLTEXT(out, x, y, height, text, 0.0f, static_cast<int>(text.size()));
}

std::string padLeft(std::string_view text, int width) {
  const int n = glyphCount(text);
  return std::string(static_cast<size_t>(std::max(width - n, 0)), ' ') + std::string(text);
}

void beginPlotPage(PlotLog &out, const PlotSettings &plot, std::string_view name, float x0,
                   float y0, float scale) {
  plotPageName(out, name);
  PLBEGIN(out, 0, plot.hardcopyState, plot.plotDevice);
  PLSCALE(out, scale);
  PLMOVE(out, x0, y0, PenCode::NewOrigin);
  PLPEN(out, 2);
}

void endPlotPage(PlotLog &out) {
  PLDONE(out);
  PLMOVE(out, 0.0f, 0.0f, PenCode::EndOfPage);
}

TextBox textBox(float x, float y, float height, std::string_view text) {
  const float size = kFontPerCap * height;
  return {x, y - kBoxDescent * size, x + static_cast<float>(glyphCount(text)) * kBoxAdvance * size,
          y + kBoxAscent * size};
}

// ---- Round ranges ----

float roundStep(float span, int maxSteps) {
  if (!(span > 0.0f) || !std::isfinite(span)) return 1.0f;
  const float raw = span / static_cast<float>(std::max(maxSteps, 1));
  float decade = std::pow(10.0f, std::floor(std::log10(raw)));
  for (;;) {
    for (const float m : {1.0f, 2.0f, 2.5f, 5.0f}) {
      // The small allowance keeps a span that is a whole number of steps
      // from being pushed to the next step by rounding.
      if (m * decade >= raw * (1.0f - 1.0e-5f)) return m * decade;
    }
    decade *= 10.0f;
  }
}

int stepDecimals(float step) {
  if (!(step > 0.0f)) return 0;
  for (int d = 0; d < 7; ++d) {
    const float scaled = step * std::pow(10.0f, static_cast<float>(d));
    if (std::fabs(scaled - std::round(scaled)) < 1.0e-3f * scaled) return d;
  }
  return 7;
}

AxisRange roundAxis(float a, float b, int maxSteps) {
  // Values that are not finite, or so far apart that their difference is
  // not, give the unit range: the curves are then cut at its frame.
  if (!std::isfinite(a) || !std::isfinite(b) || !std::isfinite(b - a)) return {0.0f, 1.0f, 0.2f, 1};
  if (a > b) std::swap(a, b);
  if (!(b > a)) {  // one value: a range about it
    const float half = a != 0.0f ? 0.1f * std::fabs(a) : 0.5f;
    a -= half;
    b += half;
  }
  AxisRange r;
  float step = roundStep(b - a, maxSteps);
  for (int tries = 0; tries < 8; ++tries) {
    r.lo = step * std::floor(a / step + 1.0e-4f);
    r.hi = step * std::ceil(b / step - 1.0e-4f);
    if ((r.hi - r.lo) / step <= static_cast<float>(maxSteps) + 0.5f) break;
    step = roundStep(step * 1.01f, 1);  // the next round step up
  }
  if (!(r.hi > r.lo)) r.hi = r.lo + step;
  if (!(r.hi > r.lo) || !std::isfinite(r.hi - r.lo)) return {0.0f, 1.0f, 0.2f, 1};
  r.step = step;
  r.decimals = stepDecimals(step);
  return r;
}

AxisRange dataAxisWithin(const float *data, int n, float lo, float hi,
                         std::initializer_list<float> with, int maxSteps) {
  std::vector<float> kept;
  for (int i = 0; i < n; ++i)
    if (std::isfinite(data[i])) kept.push_back(std::clamp(data[i], lo, hi));
  return dataAxis(kept.data(), static_cast<int>(kept.size()), with, maxSteps);
}

AxisRange dataAxis(const float *data, int n, std::initializer_list<float> with, int maxSteps) {
  bool any = false;
  float lo = 0.0f, hi = 0.0f;
  const auto take = [&](float v) {
    if (!std::isfinite(v)) return;
    lo = any ? std::min(lo, v) : v;
    hi = any ? std::max(hi, v) : v;
    any = true;
  };
  for (int i = 0; i < n; ++i) take(data[i]);
  for (float v : with) take(v);
  if (!any) return roundAxis(0.0f, 1.0f, maxSteps);
  return roundAxis(lo, hi, maxSteps);
}

// ---- Frames ----

void frameAxis(PlotLog &out, const Frame &f, Side side, float ch, std::string_view title,
               const AxisRange *range, int minor, bool numbered) {
  const bool across = side == Side::Bottom || side == Side::Top;
  const AxisRange &r = range ? *range : (across ? f.x : f.y);
  const float len = across ? f.w : f.h;
  const float ax = side == Side::Right ? f.x0 + f.w : f.x0;
  const float ay = side == Side::Top ? f.y0 + f.h : f.y0;
  PLMOVE(out, ax, ay, PenCode::Up);
  PLMOVE(out, across ? ax + len : ax, across ? ay : ay + len, PenCode::Down);
  // A bound on the ticks, so that a range handed in from outside cannot
  // make an axis endless.
  const float count = (r.hi - r.lo) / r.step;
  const int steps =
      std::isfinite(count) ? static_cast<int>(std::lround(std::clamp(count, 1.0f, 100.0f))) : 1;
  const int sub = std::clamp(minor, 1, 10);
  const float half = 0.2f * ch;  // half length of a tick mark
  for (int k = 0; k <= steps * sub; ++k) {
    const float d = len * static_cast<float>(k) / static_cast<float>(steps * sub);
    const float x = across ? ax + d : ax;
    const float y = across ? ay : ay + d;
    const float t = k % sub == 0 ? half : 0.6f * half;
    PLMOVE(out, across ? x : x - t, across ? y - t : y, PenCode::Up);
    PLMOVE(out, across ? x : x + t, across ? y + t : y, PenCode::Down);
  }
  float widest = 0.0f;
  for (int k = 0; numbered && k <= steps; ++k) {
    const float v = r.lo + static_cast<float>(k) * r.step;
    const float d = len * static_cast<float>(k) / static_cast<float>(steps);
    const std::string text = plotNumberText(v, r.decimals);
    const float w = textWidth(text, ch);
    widest = std::max(widest, w);
    float tx = 0.0f, ty = 0.0f;
    switch (side) {
      case Side::Bottom:
        tx = ax + d - 0.5f * w;
        ty = ay - 2.0f * ch;
        break;
      case Side::Top:
        tx = ax + d - 0.5f * w;
        ty = ay + kNumberGap * ch;
        break;
      case Side::Left:
        tx = ax - kNumberGap * ch - w;
        ty = ay + d - 0.5f * ch;
        break;
      case Side::Right:
        tx = ax + kNumberGap * ch;
        ty = ay + d - 0.5f * ch;
        break;
    }
    PLNUMBER(out, tx, ty, ch, v, 0.0f, r.decimals);
  }
  if (title.empty()) return;
  const float th = kTitleScale * ch;
  const float tw = textWidth(title, th);
  switch (side) {
    case Side::Bottom:
      plotText(out, ax + 0.5f * len - 0.5f * tw, ay - 4.4f * ch, th, title);
      break;
    case Side::Top:
      plotText(out, ax + 0.5f * len - 0.5f * tw, ay + 2.6f * ch, th, title);
      break;
    case Side::Left:  // above the axis, starting over its numbers
      plotText(out, ax - kNumberGap * ch - widest, ay + len + 1.4f * ch, th, title);
      break;
    case Side::Right:  // above the axis, ending over its numbers
      plotText(out, ax + kNumberGap * ch + widest - tw, ay + len + 1.4f * ch, th, title);
      break;
  }
}

void frameBox(PlotLog &out, const Frame &f) {
  PLMOVE(out, f.x0, f.y0, PenCode::Up);
  PLMOVE(out, f.x0 + f.w, f.y0, PenCode::Down);
  PLMOVE(out, f.x0 + f.w, f.y0 + f.h, PenCode::Down);
  PLMOVE(out, f.x0, f.y0 + f.h, PenCode::Down);
  PLMOVE(out, f.x0, f.y0, PenCode::Down);
}

// ---- Curves and legends ----

LineStyle familyStyle(int k) {
  k = std::max(k, 0);
  return {3 + k % 4, (k / 4) % 2 == 1 ? 0.012f : 0.0f};
}

namespace {

// The part of the segment from (x0, y0) to (x1, y1) inside the box, by
// clipping its parameter range against the four sides; false when none is.
bool clipToBox(float &x0, float &y0, float &x1, float &y1, const TextBox &b) {
  float t0 = 0.0f, t1 = 1.0f;
  const float dx = x1 - x0, dy = y1 - y0;
  const float p[4] = {-dx, dx, -dy, dy};
  const float q[4] = {x0 - b.x0, b.x1 - x0, y0 - b.y0, b.y1 - y0};
  for (int k = 0; k < 4; ++k) {
    if (p[k] == 0.0f) {
      if (q[k] < 0.0f) return false;
      continue;
    }
    const float t = q[k] / p[k];
    if (p[k] < 0.0f)
      t0 = std::max(t0, t);
    else
      t1 = std::min(t1, t);
    if (t0 > t1) return false;
  }
  const float ax = x0 + t0 * dx, ay = y0 + t0 * dy;
  if (t1 < 1.0f) {
    x1 = x0 + t1 * dx;
    y1 = y0 + t1 * dy;
  }
  if (t0 > 0.0f) {
    x0 = ax;
    y0 = ay;
  }
  return true;
}

}  // namespace

void frameCurve(PlotLog &out, const Frame &f, const float *x, const float *y, int n,
                LineStyle style) {
  PLPEN(out, style.pen);
  // The frame with a hair's breadth to spare, so that points on its edges
  // count as inside.
  const float eps = 1.0e-5f * (f.w + f.h);
  const TextBox box{f.x0 - eps, f.y0 - eps, f.x0 + f.w + eps, f.y0 + f.h + eps};
  const auto inside = [&](float px, float py) {
    return px >= box.x0 && px <= box.x1 && py >= box.y0 && py <= box.y1;
  };
  // Runs of the curve inside the frame, each drawn as one polyline: the
  // curve leaves off at the frame's edge and takes up again where it comes
  // back, and a point that is not finite breaks it.
  std::vector<float> rx, ry;
  const auto flush = [&]() {
    if (!rx.empty())
      PLCURVE(out, static_cast<int>(rx.size()), rx.data(), ry.data(), 0.0f, 1.0f, 0.0f, 1.0f,
              style.dash);
    rx.clear();
    ry.clear();
  };
  bool have = false;
  float px = 0.0f, py = 0.0f;
  for (int i = 0; i < n; ++i) {
    if (!std::isfinite(x[i]) || !std::isfinite(y[i])) {
      flush();
      have = false;
      continue;
    }
    const float qx = f.px(x[i]), qy = f.py(y[i]);
    if (!have) {
      if (inside(qx, qy)) {
        rx.push_back(qx);
        ry.push_back(qy);
      }
    } else {
      float ax = px, ay = py, bx = qx, by = qy;
      if (!clipToBox(ax, ay, bx, by, box)) {
        flush();
      } else {
        if (rx.empty() || rx.back() != ax || ry.back() != ay) {
          flush();
          rx.push_back(ax);
          ry.push_back(ay);
        }
        rx.push_back(bx);
        ry.push_back(by);
        if (bx != qx || by != qy) flush();  // left the frame
      }
    }
    have = true;
    px = qx;
    py = qy;
  }
  flush();
}

float legendEntry(PlotLog &out, float x, float y, float ch, LineStyle style,
                  std::string_view name) {
  PLPEN(out, style.pen);
  const float len = 3.0f * ch;
  const float xs[2] = {x, x + len};
  const float ys[2] = {y + 0.4f * ch, y + 0.4f * ch};
  PLCURVE(out, 2, xs, ys, 0.0f, 1.0f, 0.0f, 1.0f, style.dash > 0.0f ? 0.25f * len : 0.0f);
  plotText(out, x + len + 0.6f * ch, y, ch, name);
  return x + len + 0.6f * ch + textWidth(name, ch) + 2.0f * ch;
}

// ---- Labels beside curves ----

void LabelPlacer::addCurve(const std::vector<float> &x, const std::vector<float> &y) {
  const size_t n = std::min(x.size(), y.size());
  for (size_t k = 1; k < n; ++k) {
    if (!std::isfinite(x[k - 1]) || !std::isfinite(y[k - 1]) || !std::isfinite(x[k]) ||
        !std::isfinite(y[k]))
      continue;
    sx0_.push_back(x[k - 1]);
    sy0_.push_back(y[k - 1]);
    sx1_.push_back(x[k]);
    sy1_.push_back(y[k]);
  }
}

namespace {

// Whether the segment from (x0, y0) to (x1, y1) meets the box: whether any
// part of it is left after clipping to the box.
bool segmentMeetsBox(float x0, float y0, float x1, float y1, const TextBox &b) {
  return clipToBox(x0, y0, x1, y1, b);
}

bool boxesMeet(const TextBox &a, const TextBox &b) {
  return a.x0 < b.x1 && b.x0 < a.x1 && a.y0 < b.y1 && b.y0 < a.y1;
}

}  // namespace

bool LabelPlacer::free(const TextBox &b) const {
  if (b.x0 < region_.x0 || b.x1 > region_.x1 || b.y0 < region_.y0 || b.y1 > region_.y1)
    return false;
  for (const TextBox &t : taken_)
    if (boxesMeet(b, t)) return false;
  for (size_t k = 0; k < sx0_.size(); ++k)
    if (segmentMeetsBox(sx0_[k], sy0_[k], sx1_[k], sy1_[k], b)) return false;
  return true;
}

bool LabelPlacer::place(const std::vector<float> &x, const std::vector<float> &y,
                        std::string_view text, float ch, float &tx, float &ty) {
  const TextBox unit = textBox(0.0f, 0.0f, ch, text);
  const float w = unit.x1 - unit.x0, below = -unit.y0, above = unit.y1;
  const float g = 0.4f * ch;  // clearance from the curve point
  const float pad = 0.15f * ch;
  const size_t n = std::min(x.size(), y.size());
  for (size_t k = 0; k < n; ++k) {
    if (!std::isfinite(x[k]) || !std::isfinite(y[k])) continue;
    // Lower-left corners of the four boxes that touch the point diagonally.
    const float corners[4][2] = {{x[k] + g, y[k] + g},
                                 {x[k] + g, y[k] - g - (above + below)},
                                 {x[k] - g - w, y[k] + g},
                                 {x[k] - g - w, y[k] - g - (above + below)}};
    for (const auto &c : corners) {
      const TextBox b{c[0] - pad, c[1] - pad, c[0] + w + pad, c[1] + above + below + pad};
      if (!free(b)) continue;
      taken_.push_back(b);
      tx = c[0];
      ty = c[1] + below;
      return true;
    }
  }
  return false;
}

void spreadLabels(std::vector<float> &y, float gap) {
  const size_t n = y.size();
  if (n < 2) return;
  std::vector<size_t> order(n);
  std::iota(order.begin(), order.end(), size_t{0});
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return y[a] < y[b]; });
  // Clusters of neighbours laid out `gap` apart, each centred on the mean
  // of its members' wishes; merged while two overlap.
  struct Cluster {
    size_t first, count;
    float base;  // position of the first member
  };
  std::vector<Cluster> cs;
  for (size_t k = 0; k < n; ++k) {
    cs.push_back({k, 1, y[order[k]]});
    while (cs.size() >= 2) {
      Cluster &a = cs[cs.size() - 2];
      const Cluster &b = cs.back();
      if (a.base + static_cast<float>(a.count) * gap <= b.base) break;
      const size_t count = a.count + b.count;
      float sum = 0.0f;
      for (size_t m = 0; m < count; ++m) sum += y[order[a.first + m]] - static_cast<float>(m) * gap;
      a.count = count;
      a.base = sum / static_cast<float>(count);
      cs.pop_back();
    }
  }
  std::vector<float> placed(n);
  for (const Cluster &c : cs)
    for (size_t m = 0; m < c.count; ++m)
      placed[order[c.first + m]] = c.base + static_cast<float>(m) * gap;
  y = placed;
}

}  // namespace dravik
