// Line-chart pages of stacked frames.
#include "plot/chart.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "plot/libplot.h"

namespace dravik {

namespace {

// Share of the data's span kept clear between a curve and its frame's
// edge.
constexpr float kChartHeadroom = 0.02f;

// Layout, in character heights.
constexpr float kChartGap = 8.0f;       // between two frames
constexpr float kChartHeadSize = 1.3f;  // page title

// Superscript digits and minus sign (UTF-8) of a power of ten.
std::string chartSuperscript(int e) {
  static constexpr const char *kDigits[] = {"⁰", "¹", "²", "³", "⁴", "⁵", "⁶", "⁷", "⁸", "⁹"};
  std::string out = e < 0 ? "⁻" : "";
  const std::string digits = std::to_string(std::abs(e));
  for (char c : digits) out += kDigits[c - '0'];
  return out;
}

// Smallest and largest finite value of some curve coordinates; false when
// there is none.
bool chartSpan(const std::vector<const std::vector<float> *> &columns, float &lo, float &hi) {
  bool any = false;
  for (const auto *c : columns)
    for (float v : *c) {
      if (!std::isfinite(v)) continue;
      lo = any ? std::min(lo, v) : v;
      hi = any ? std::max(hi, v) : v;
      any = true;
    }
  return any;
}

}  // namespace

float ChartScale::shown(float value) const {
  return value / std::pow(10.0f, static_cast<float>(exponent));
}

ChartScale chartScale(float dmin, float dmax, bool withZero, int maxSteps) {
  ChartScale s;
  if (!std::isfinite(dmin) || !std::isfinite(dmax)) {
    s.range = roundAxis(0.0f, 1.0f, maxSteps);
    return s;
  }
  if (withZero) {
    dmin = std::min(dmin, 0.0f);
    dmax = std::max(dmax, 0.0f);
  }
  // Thousands, millions, ... or thousandths when the numbers would
  // otherwise be long.
  const float big = std::max(std::fabs(dmin), std::fabs(dmax));
  if (big >= 1.0e4f || (big > 0.0f && big < 1.0e-2f))
    s.exponent = 3 * static_cast<int>(std::floor(std::log10(big) / 3.0f));
  // All zero: the unit range.
  if (big == 0.0f) dmax = 1.0f;
  s.range = roundAxis(s.shown(dmin), s.shown(dmax), maxSteps);
  return s;
}

std::string axisTitle(std::string_view quantity, std::string_view unit, int exponent) {
  std::string t(quantity);
  if (exponent == 0 && unit.empty()) return t;
  t += " (";
  if (exponent != 0) {
    t += "×10" + chartSuperscript(exponent);
    if (!unit.empty()) t += " ";
  }
  t += unit;
  t += ")";
  return t;
}

ChartScale chartXScale(const ChartPage &page) {
  if (page.xFixed) return chartScale(page.xLo, page.xHi, false, 5);
  std::vector<const std::vector<float> *> columns;
  for (const auto &f : page.frames)
    for (const auto &c : f.curves) columns.push_back(&c.x);
  float lo = 0.0f, hi = 1.0f;
  chartSpan(columns, lo, hi);
  return chartScale(lo, hi, page.xWithZero, 6);
}

ChartScale chartYScale(const ChartFrame &frame) {
  std::vector<const std::vector<float> *> columns;
  for (const auto &c : frame.curves) columns.push_back(&c.y);
  float lo = 0.0f, hi = 1.0f;
  chartSpan(columns, lo, hi);
  // Headroom: a curve runs clear of the frame's edge. A frame that starts
  // or ends at zero keeps that edge: values on the positive side of a
  // stiffness axis, for instance, do not push it below zero.
  const float room = kChartHeadroom * (hi - lo);
  if (!frame.withZero || lo < 0.0f) lo -= room;
  if (!frame.withZero || hi > 0.0f) hi += room;
  return chartScale(lo, hi, frame.withZero, 6);
}

void drawChart(PlotLog &out, const PlotSettings &ps, const ChartPage &page) {
  const float ch = ps.plotCharSize;
  const int frames = static_cast<int>(page.frames.size());
  // One frame takes most of the usual frame height, two or three half of
  // it, more frames less.
  const float fh = frames == 1  ? 0.75f * ps.plotHeightRatio
                   : frames < 4 ? 0.5f * ps.plotHeightRatio
                                : 0.4f * ps.plotHeightRatio;
  const float gap = kChartGap * ch;
  const ChartScale xs = chartXScale(page);
  const std::string xTitle = axisTitle(page.xQuantity, page.xUnit, xs.exponent);

  beginPlotPage(out, ps, page.name, 0.12f, 0.12f, ps.plotSize);
  std::vector<Frame> boxes;
  std::vector<ChartScale> ys;
  for (int k = 0; k < frames; ++k) {
    const ChartFrame &cf = page.frames[static_cast<size_t>(k)];
    ys.push_back(chartYScale(cf));
    Frame f;
    f.x0 = 0.0f;
    f.y0 = static_cast<float>(frames - 1 - k) * (fh + gap);
    f.w = kChartWidth;
    f.h = fh;
    f.x = xs.range;
    f.y = ys.back().range;
    boxes.push_back(f);
    PLPEN(out, 2);
    frameBox(out, f);
    frameAxis(out, f, Side::Bottom, ch, k == frames - 1 ? std::string_view(xTitle) : "");
    frameAxis(out, f, Side::Left, ch,
              axisTitle(cf.quantity, cf.unit, ys.back().exponent + cf.valuePower));
    // Legend beside the box: a sample of each curve's line and its name.
    for (size_t c = 0; c < cf.curves.size(); ++c) {
      const float yl = f.y0 + fh - (1.5f + 2.0f * static_cast<float>(c)) * ch;
      legendEntry(out, kChartWidth + 2.0f * ch, yl, ch, familyStyle(static_cast<int>(c)),
                  cf.curves[c].name);
    }
  }
  // Page titles above the top frame's ordinate title.
  const float top = static_cast<float>(frames - 1) * (fh + gap) + fh + 4.0f * ch;
  PLPEN(out, 4);
  if (!page.subtitle.empty()) {
    plotText(out, 0.0f, top, ch, page.subtitle);
    plotText(out, 0.0f, top + 2.0f * ch, kChartHeadSize * ch, page.title);
  } else {
    plotText(out, 0.0f, top, kChartHeadSize * ch, page.title);
  }
  PLBREAK(out);

  // The curves, each on its frame's scales (in the numbers shown).
  for (int k = 0; k < frames; ++k) {
    const ChartFrame &cf = page.frames[static_cast<size_t>(k)];
    const ChartScale &sy = ys[static_cast<size_t>(k)];
    for (size_t c = 0; c < cf.curves.size(); ++c) {
      const ChartCurve &cv = cf.curves[c];
      const size_t n = std::min(cv.x.size(), cv.y.size());
      std::vector<float> px(n), py(n);
      for (size_t i = 0; i < n; ++i) {
        px[i] = xs.shown(cv.x[i]);
        py[i] = sy.shown(cv.y[i]);
      }
      frameCurve(out, boxes[static_cast<size_t>(k)], px.data(), py.data(), static_cast<int>(n),
                 familyStyle(static_cast<int>(c)));
    }
  }
  endPlotPage(out);
}

}  // namespace dravik
