// The OPER plot pages.
#include "plot/oper_pages.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "plot/axes.h"
#include "plot/libplot.h"
#include "plot/plot.h"

namespace dravik {

namespace {

constexpr int kMaxSpokes = 360;  // blade lines of the axial hub view
// The range of efficiencies an axis shows at most: beyond zero thrust or
// power an efficiency runs off to values that mean nothing.
constexpr float kEffLow = -1.0f, kEffHigh = 2.0f;
// Height of a row of a page heading or of a table, character heights.
constexpr float kRowPitch = 1.8f;

std::string figure(const char *format, float v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, format, static_cast<double>(v));
  return buf;
}

// Every value of a set of columns, for one axis covering them all.
std::vector<float> joined(std::initializer_list<const std::vector<float> *> columns) {
  std::vector<float> all;
  for (const auto *c : columns) all.insert(all.end(), c->begin(), c->end());
  return all;
}

int columnSize(const std::vector<float> &v) { return static_cast<int>(v.size()); }

}  // namespace

// ---- Blade outline ----

void drawGeometryPage(PlotLog &out, const PlotSettings &plot, std::string_view caseName,
                      const BladeOutline &b) {
  const int n = static_cast<int>(std::min({b.r.size(), b.le.size(), b.te.size()}));
  const float ch = plot.plotCharSize;
  const bool hub = b.view == BladeView::Axial && b.bladeCount >= 2;
  const float spoke = 0.1f;  // length of the lines that stand for the other blades

  // Equal scales: one unit of r/R is one unit of the page across and up,
  // with the origin of both at the page origin.
  std::vector<float> ys = joined({&b.le, &b.te});
  ys.push_back(0.0f);
  if (hub) {
    ys.push_back(-spoke);
    ys.push_back(spoke);
  }
  Frame f;
  f.x = roundAxis(hub ? -spoke : 0.0f, 1.0f, 6);
  // As many steps up as keep the numbers of the ordinate apart.
  float ylo = 0.0f, yhi = 0.0f;
  for (float v : ys)
    if (std::isfinite(v)) ylo = std::min(ylo, v), yhi = std::max(yhi, v);
  const float fit = (yhi - ylo) / (2.2f * ch);
  const int ySteps = std::isfinite(fit) ? static_cast<int>(std::clamp(fit, 1.0f, 4.0f)) : 4;
  f.y = dataAxis(ys.data(), columnSize(ys), {}, ySteps);
  f.x0 = f.x.lo;
  f.y0 = f.y.lo;
  f.w = f.x.hi - f.x.lo;
  f.h = f.y.hi - f.y.lo;

  const char *view = b.view == BladeView::Axial     ? "axial view (along the axis)"
                     : b.view == BladeView::Lateral ? "lateral view (across the axis)"
                                                    : "untwisted (chord in its own plane)";
  const char *ordinate = b.view == BladeView::Axial     ? "c\u00B7cos\u03B2/R"
                         : b.view == BladeView::Lateral ? "c\u00B7sin\u03B2/R"
                                                        : "c/R";

  beginPlotPage(out, plot, "blade-geometry", 0.05f, 0.3f, plot.plotSize);
  frameAxis(out, f, Side::Bottom, ch, "r/R");
  frameAxis(out, f, Side::Left, ch, ordinate);
  // The pitch axis, about which the sections are laid out.
  PLMOVE(out, 0.0f, 0.0f, PenCode::Up);
  PLMOVE(out, 1.0f, 0.0f, PenCode::Down);
  PLPEN(out, 4);
  plotText(out, f.x0, f.y0 + f.h + kFigureRow * ch, 1.2f * ch,
           "Blade outline, " + std::string(view));
  PLPEN(out, 3);
  plotText(out, f.x0, f.y0 + f.h + kLegendRow * ch, ch, caseName);
  PLBREAK(out);

  PLPEN(out, 3);
  if (hub) {
    // Beyond a few hundred blades the spokes fill the hub disc; drawing
    // every one of a huge blade count would keep the plot busy for minutes.
    const int spokes = std::min(b.bladeCount, kMaxSpokes);
    for (int k = 2; k <= spokes; ++k) {
      const float angle = 2.0f * kPi * static_cast<float>(k - 1) / static_cast<float>(spokes);
      PLMOVE(out, 0.0f, 0.0f, PenCode::Up);
      PLMOVE(out, spoke * std::cos(angle), spoke * std::sin(angle), PenCode::Down);
    }
  }
  if (n >= 1) {
    // Leading edge root to tip, the tip edge, trailing edge back, the root edge.
    std::vector<float> x, y;
    for (int i = 0; i < n; ++i) x.push_back(b.r[i]), y.push_back(b.le[i]);
    for (int i = n - 1; i >= 0; --i) x.push_back(b.r[i]), y.push_back(b.te[i]);
    x.push_back(b.r[0]);
    y.push_back(b.le[0]);
    PLCURVE(out, columnSize(x), x.data(), y.data(), 0.0f, 1.0f, 0.0f, 1.0f);
  }
  endPlotPage(out);
}

// ---- Spanwise distributions ----

void drawDistributionPage(PlotLog &out, const PlotSettings &plot, std::string_view caseName,
                          const SpanCurves &c, const PointFigures &p) {
  const int n = columnSize(c.r);
  const float ch = plot.plotCharSize;
  Frame f;
  f.h = plot.plotHeightRatio;
  f.x = roundAxis(0.0f, 1.0f, 5);
  f.y = dataAxis(c.cl.data(), n, {0.0f}, 6);
  Frame g = f;  // circulation and efficiency, on the right-hand axis
  std::vector<float> right = c.circ;
  for (float e : c.eff) right.push_back(std::clamp(e, kEffLow, kEffHigh));
  g.y = dataAxis(right.data(), columnSize(right), {0.0f, 1.0f}, 6);

  const LineStyle clStyle{3, 0.0f}, circStyle{4, 0.0f}, effStyle{5, 0.0f};
  beginPlotPage(out, plot, "oper-distribution", 1.0f, 0.5f, plot.plotSize);
  frameAxis(out, f, Side::Bottom, ch, "r/R");
  frameAxis(out, f, Side::Left, ch, "CL");
  frameAxis(out, f, Side::Right, ch, "\u0393, \u03B7", &g.y);
  const float top = f.h;
  float x = 0.0f;
  x = legendEntry(out, x, top + kLegendRow * ch, ch, clStyle, "CL");
  x = legendEntry(out, x, top + kLegendRow * ch, ch, circStyle,
                  "\u0393\u00B7B/(4\u03C0\u03BB(K\u22121))");
  legendEntry(out, x, top + kLegendRow * ch, ch, effStyle, "\u03B7 local");
  PLPEN(out, 3);
  plotText(out, 0.0f, top + kFigureRow * ch, ch,
           "2\u00B7Tc/\u03C0 = " + figure("%.4f", p.thrust) + "   2\u00B7Pc/\u03C0 = " +
               figure("%.4f", p.power) + "   \u03B7 = " + figure("%.4f", p.efficiency) +
               "   ideal \u03B7 = " + figure("%.4f", p.idealEfficiency));
  plotText(out, 0.0f, top + (kFigureRow + kRowPitch) * ch, ch,
           "V/\u03A9R = " + figure("%.4f", p.advanceRatio) +
               "   \u03B2 tip = " + figure("%.3f", p.tipAngleDeg) + " deg");
  PLPEN(out, 4);
  plotText(out, 0.0f, top + (kFigureRow + 2.0f * kRowPitch) * ch, 1.2f * ch,
           caseName.substr(0, 31));
  PLBREAK(out);

  frameCurve(out, f, c.r.data(), c.cl.data(), n, clStyle);
  frameCurve(out, g, c.r.data(), c.circ.data(), n, circStyle);
  frameCurve(out, g, c.r.data(), c.eff.data(), n, effStyle);
  endPlotPage(out);
}

void drawCasesPage(PlotLog &out, const PlotSettings &plot, std::string_view caseName,
                   const std::vector<CaseCurves> &cases) {
  const float ch = plot.plotCharSize / 0.6f;
  // Three frames one above the other: local efficiency at the bottom,
  // circulation in the middle, CL at the top, all scaled to every case.
  std::vector<float> cl, circ, eff;
  for (const CaseCurves &c : cases) {
    cl.insert(cl.end(), c.curves.cl.begin(), c.curves.cl.end());
    circ.insert(circ.end(), c.curves.circ.begin(), c.curves.circ.end());
    eff.insert(eff.end(), c.curves.eff.begin(), c.curves.eff.end());
  }
  const float fh = 0.5f * plot.plotHeightRatio;
  const float gap = 0.1f;
  Frame fe, fg, fc;
  fe.h = fg.h = fc.h = fh;
  fe.x = fg.x = fc.x = roundAxis(0.0f, 1.0f, 5);
  fe.y = dataAxisWithin(eff.data(), columnSize(eff), kEffLow, kEffHigh, {0.0f, 1.0f}, 4);
  fg.y = dataAxis(circ.data(), columnSize(circ), {0.0f, 1.0f}, 4);
  fc.y = dataAxis(cl.data(), columnSize(cl), {0.0f}, 4);
  fg.y0 = fh + gap;
  fc.y0 = 2.0f * (fh + gap);

  beginPlotPage(out, plot, "oper-cases", 1.0f, 0.7f, 0.6f * plot.plotSize);
  frameAxis(out, fe, Side::Bottom, ch, "r/R");
  frameAxis(out, fe, Side::Left, ch, "\u03B7 local");
  frameAxis(out, fg, Side::Bottom, ch, "", nullptr, 1, false);
  frameAxis(out, fg, Side::Left, ch, "\u0393\u00B7B/(4\u03C0\u03BB(K\u22121))");
  frameAxis(out, fc, Side::Bottom, ch, "", nullptr, 1, false);
  frameAxis(out, fc, Side::Left, ch, "CL");

  // The table of cases above the frames, one row per case under its
  // heading, each row beginning with a sample of its case's line.
  const float top = fc.y0 + fh;
  const int rows = static_cast<int>(cases.size());
  const float yHead = top + (kLegendRow + kRowPitch * static_cast<float>(rows)) * ch;
  const float sample = 3.6f * ch;  // room of a legend sample before the text
  PLPEN(out, 4);
  plotText(out, 0.0f, yHead + 2.2f * ch, 1.2f * ch, caseName.substr(0, 31));
  PLPEN(out, 3);
  plotText(out, sample, yHead, ch,
           padLeft("case", 4) + padLeft("V/\u03A9R", 9) + padLeft("\u03B2(deg)", 9) +
               padLeft("V(m/s)", 9) + padLeft("alt(km)", 8) + padLeft("2\u00B7Tc/\u03C0", 9) +
               padLeft("\u03B7", 8));
  for (int k = 0; k < rows; ++k) {
    const CaseCurves &c = cases[static_cast<size_t>(k)];
    const float y = yHead - kRowPitch * ch * static_cast<float>(k + 1);
    const LineStyle style = familyStyle(k);
    PLPEN(out, style.pen);
    const float xs[2] = {0.0f, 3.0f * ch};
    const float ys[2] = {y + 0.4f * ch, y + 0.4f * ch};
    PLCURVE(out, 2, xs, ys, 0.0f, 1.0f, 0.0f, 1.0f, style.dash > 0.0f ? 0.75f * ch : 0.0f);
    plotText(out, sample, y, ch,
             padLeft(std::to_string(c.number), 4) + figure("%9.4f", c.advanceRatio) +
                 figure("%9.2f", c.tipAngleDeg) + figure("%9.2f", c.speed) +
                 figure("%8.2f", c.altitudeKm) + figure("%9.4f", c.thrust) +
                 figure("%8.3f", c.efficiency));
  }
  PLBREAK(out);

  for (int k = 0; k < rows; ++k) {
    const SpanCurves &s = cases[static_cast<size_t>(k)].curves;
    const int n = columnSize(s.r);
    const LineStyle style = familyStyle(k);
    frameCurve(out, fc, s.r.data(), s.cl.data(), n, style);
    frameCurve(out, fg, s.r.data(), s.circ.data(), n, style);
    frameCurve(out, fe, s.r.data(), s.eff.data(), n, style);
  }
  endPlotPage(out);
}

// ---- Advance-ratio sweep ----

void drawSweepPage(PlotLog &out, const PlotSettings &plot, std::string_view caseName,
                   const SweepFigures &sw) {
  const int n = columnSize(sw.advanceRatio);
  const float ch = plot.plotCharSize;
  Frame f;
  f.h = plot.plotHeightRatio;
  f.x = dataAxis(sw.advanceRatio.data(), n, {}, 6);
  const std::vector<float> coef = joined({&sw.thrust, &sw.power});
  f.y = dataAxis(coef.data(), columnSize(coef), {0.0f}, 6);
  Frame g = f;
  g.y = dataAxisWithin(sw.efficiency.data(), n, kEffLow, kEffHigh, {0.0f, 1.0f}, 6);

  const char *thrustName = sw.windmill ? "\u22122\u00B7Tc/\u03C0" : "2\u00B7Tc/\u03C0";
  const char *powerName = sw.windmill ? "\u22122\u00B7Pc/\u03C0" : "2\u00B7Pc/\u03C0";
  const char *effName = sw.windmill ? "\u03B7 = Pc/Tc" : "\u03B7 = Tc/Pc";
  const LineStyle tStyle{3, 0.0f}, pStyle{4, 0.0f}, eStyle{5, 0.0f};

  beginPlotPage(out, plot, "oper-sweep", 0.8f, 0.8f, plot.plotSize);
  frameAxis(out, f, Side::Bottom, ch, "V/\u03A9R");
  frameAxis(out, f, Side::Left, ch, std::string(thrustName) + ", " + powerName);
  frameAxis(out, f, Side::Right, ch, "\u03B7", &g.y);
  float x = 0.0f;
  x = legendEntry(out, x, f.h + kLegendRow * ch, ch, tStyle, thrustName);
  x = legendEntry(out, x, f.h + kLegendRow * ch, ch, pStyle, powerName);
  legendEntry(out, x, f.h + kLegendRow * ch, ch, eStyle, effName);
  PLPEN(out, 3);
  plotText(out, 0.0f, f.h + kFigureRow * ch, ch,
           "\u03B2 tip = " + figure("%.3f", sw.tipAngleDeg) +
               " deg    Tc = T/(\u03C1V\u00B2R\u00B2)   Pc = P/(\u03C1V\u00B3R\u00B2)");
  PLPEN(out, 4);
  plotText(out, 0.0f, f.h + (kFigureRow + kRowPitch) * ch, 1.2f * ch, caseName);
  PLBREAK(out);
  frameCurve(out, f, sw.advanceRatio.data(), sw.thrust.data(), n, tStyle);
  frameCurve(out, f, sw.advanceRatio.data(), sw.power.data(), n, pStyle);
  frameCurve(out, g, sw.advanceRatio.data(), sw.efficiency.data(), n, eStyle);
  endPlotPage(out);
}

// ---- External slipstream ----

void drawSlipstreamPage(PlotLog &out, const PlotSettings &plot, std::string_view caseName,
                        const SlipProfiles &sp) {
  const int n = columnSize(sp.r);
  const float ch = plot.plotCharSize;
  Frame f;
  f.h = plot.plotHeightRatio;
  const std::vector<float> all = joined({&sp.axial, &sp.tangential});
  f.x = dataAxis(sp.r.data(), n, {0.0f, 1.0f}, 5);
  f.y = dataAxis(all.data(), columnSize(all), {0.0f}, 6);
  const LineStyle aStyle{3, 0.0f}, tStyle{4, 0.0f};

  beginPlotPage(out, plot, "oper-slipstream", 1.0f, 0.5f, plot.plotSize);
  frameAxis(out, f, Side::Bottom, ch, "r/R");
  frameAxis(out, f, Side::Left, ch, "velocity / V");
  float x = 0.0f;
  x = legendEntry(out, x, f.h + kLegendRow * ch, ch, aStyle, "axial");
  legendEntry(out, x, f.h + kLegendRow * ch, ch, tStyle, "tangential");
  PLPEN(out, 4);
  plotText(out, 0.0f, f.h + kFigureRow * ch, 1.2f * ch,
           "External slipstream  " + std::string(caseName));
  PLBREAK(out);
  frameCurve(out, f, sp.r.data(), sp.axial.data(), n, aStyle);
  frameCurve(out, f, sp.r.data(), sp.tangential.data(), n, tStyle);
  endPlotPage(out);
}

}  // namespace dravik
