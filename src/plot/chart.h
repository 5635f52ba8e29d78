// Line charts of spanwise and swept quantities: one page of frames stacked
// one above the other over a common abscissa, each frame with its own
// round-stepped ordinate. Every axis carries its quantity and unit, every
// curve is named in a legend beside its frame (with a sample of its line),
// and each frame's range covers its data with some headroom, so no curve
// leaves its frame or runs through a label. Pages are drawn from the data
// handed in, with the shared furniture of plot/axes.h, through a plot log;
// nothing is asked and no state changes.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "model/state.h"
#include "plot/axes.h"
#include "plot/plotlog.h"

namespace dravik {

// An axis as it is shown: the round range of the shown numbers, which are
// the values divided by 10^exponent (a multiple of 3, named in the axis
// title) so that no number is long.
struct ChartScale {
  AxisRange range;
  int exponent = 0;
  float shown(float value) const;  // value / 10^exponent
};

// The scale of values from dmin to dmax (taking in zero when `withZero`)
// in at most `maxSteps` round steps.
ChartScale chartScale(float dmin, float dmax, bool withZero, int maxSteps);

// "quantity (unit)", with the axis's power of ten before the unit:
// "EA (×10⁶ N)", "strain (×10⁻³)"; a quantity without unit or power of ten
// stands alone.
std::string axisTitle(std::string_view quantity, std::string_view unit, int exponent);

struct ChartCurve {
  std::string name;  // shown in the frame's legend
  std::vector<float> x, y;
};

struct ChartFrame {
  std::string quantity;  // of the ordinate, e.g. "EI, GJ"
  std::string unit;      // e.g. "N·m²"; empty for a coefficient
  bool withZero = true;  // the ordinate range takes in zero
  int valuePower = 0;    // the values are in units of 10^valuePower of `unit`
  std::vector<ChartCurve> curves;
};

struct ChartPage {
  std::string name;      // page name handed to the drawing back end
  std::string title;     // first line above the top frame
  std::string subtitle;  // second line (may be empty)
  std::string xQuantity, xUnit;
  bool xWithZero = true;
  // The abscissa range is taken from the data unless xFixed is set; then
  // [xLo, xHi] (r/R from 0 to 1 on spanwise pages).
  bool xFixed = false;
  float xLo = 0.0f, xHi = 1.0f;
  std::vector<ChartFrame> frames;  // top to bottom
};

// Frame width of a chart page, plot units.
inline constexpr float kChartWidth = 0.62f;

// The scales a page gets: the abscissa and each frame's ordinate.
ChartScale chartXScale(const ChartPage &page);
ChartScale chartYScale(const ChartFrame &frame);

// Draws the page: standard frame of the plot settings, the frames with
// their axes, titles and legends, then the curves.
void drawChart(PlotLog &out, const PlotSettings &ps, const ChartPage &page);

}  // namespace dravik
