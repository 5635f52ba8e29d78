// The shared furniture of every plot page: round axis ranges, framed axes
// with their numbers and titles, text widths, line styles and legends, and a
// placer that puts a curve's name beside it where nothing else is drawn.
// Coordinates are those of the primitives (fractions of the frame width,
// relative to the current origin). Every page builds on these so that all
// pages read alike: numbers at round steps, titles that name the quantity
// and its unit, nothing written over anything else.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "model/state.h"
#include "plot/plotlog.h"
#include "plot/settings.h"

namespace dravik {

// ---- Text ----

// Advance of one character, in character heights (the height handed to
// the primitives is the height of a capital): the SVG back end draws text
// in a monospaced face at 1.4 times that height with an advance of 0.6 of
// its size.
inline constexpr float kFontPerCap = 1.4f;
inline constexpr float kCharAdvance = 0.6f;
inline constexpr float kCharWidth = kFontPerCap * kCharAdvance;

// Characters of a UTF-8 text as it is drawn (one per code point).
int glyphCount(std::string_view text);

// Width of a text of character height `height`.
float textWidth(std::string_view text, float height);

// A number as PLNUMBER draws it: `decimals` digits after the point, or an
// integer for -1. A value that rounds to zero carries no minus sign.
std::string plotNumberText(float value, int decimals);

// Horizontal text of its full length at (x, y), baseline left.
void plotText(PlotLog &out, float x, float y, float height, std::string_view text);

// Text of `width` glyphs at least, blanks before it (tables of figures).
std::string padLeft(std::string_view text, int width);

// ---- Pages ----

// Starts a page named `name` (plotPageName) with the settings' hardcopy
// flag and device: page begin, scale, origin (x0, y0), the frame pen.
void beginPlotPage(PlotLog &out, const PlotSettings &plot, std::string_view name, float x0,
                   float y0, float scale);

// Ends the page: PLDONE and the end-of-page move.
void endPlotPage(PlotLog &out);

// ---- Round ranges ----

// The smallest step 1, 2, 2.5 or 5 times a power of ten that splits `span`
// into at most `maxSteps` steps.
float roundStep(float span, int maxSteps);

// Decimals that show every multiple of `step` exactly (0.25 -> 2, 5 -> 0).
int stepDecimals(float step);

// An axis from `lo` to `hi` with numbers every `step`, both ends multiples
// of the step.
struct AxisRange {
  float lo = 0.0f, hi = 1.0f, step = 0.2f;
  int decimals = 1;
};

// The range of whole round steps covering [a, b] with at most `maxSteps`
// steps. An empty or reversed range is widened about its value; values
// that are not finite give 0 to 1.
AxisRange roundAxis(float a, float b, int maxSteps = 6);

// As roundAxis over the finite values of data[0..n-1] together with the
// values `with` (for example 0 to keep zero on the axis).
AxisRange dataAxis(const float *data, int n, std::initializer_list<float> with = {},
                   int maxSteps = 6);

// As dataAxis with the data held to [lo, hi] first: for a quantity whose
// meaningful range is known (an efficiency) and whose outliers would
// squeeze the rest into a line. Curves are cut at the frame (frameCurve).
AxisRange dataAxisWithin(const float *data, int n, float lo, float hi,
                         std::initializer_list<float> with = {}, int maxSteps = 6);

// ---- Frames ----

// A rectangular frame at (x0, y0) of size w x h with its two scales.
struct Frame {
  float x0 = 0.0f, y0 = 0.0f, w = 1.0f, h = 0.6f;
  AxisRange x, y;
  float px(float v) const { return x0 + (v - x.lo) * w / (x.hi - x.lo); }
  float py(float v) const { return y0 + (v - y.lo) * h / (y.hi - y.lo); }
  // Plot units per unit value along each axis.
  float sx() const { return w / (x.hi - x.lo); }
  float sy() const { return h / (y.hi - y.lo); }
};

// Which side of the frame an axis stands on.
enum class Side { Bottom, Left, Right, Top };

// One axis of `f`: the line, a tick at every step of its range (and
// `minor` - 1 unlabelled ticks between), the numbers outside the frame,
// and the title: under the numbers (bottom), above the top end of the axis
// (left and right, ending at the axis line so that it reads as that axis'
// name). An empty title draws none. `range` overrides the frame's own
// scale for a second axis on the right.
// `numbered` false draws the ticks without numbers (frames stacked on one
// abscissa).
void frameAxis(PlotLog &out, const Frame &f, Side side, float ch, std::string_view title,
               const AxisRange *range = nullptr, int minor = 1, bool numbered = true);

// Heights above a frame's top (in character heights) of the lines of a page
// heading: the axis titles, a legend row, a line of figures, the title.
inline constexpr float kLegendRow = 3.3f;
inline constexpr float kFigureRow = 5.0f;
inline constexpr float kTitleRow = 6.8f;

// The four sides of the frame as lines.
void frameBox(PlotLog &out, const Frame &f);

// ---- Curves and legends ----

// How a curve is drawn: its pen (3 and up) and its dash length (0 solid).
struct LineStyle {
  int pen = 3;
  float dash = 0.0f;
};

// The style of the k-th curve of a family (k = 0, 1, ...): pens 3 to 6
// in turn, then the same pens dashed.
LineStyle familyStyle(int k);

// Polyline through (f.px(x[i]), f.py(y[i])) in `style`, cut at the edges of
// the frame (only what lies inside is drawn); points that are not finite
// break the line.
void frameCurve(PlotLog &out, const Frame &f, const float *x, const float *y, int n,
                LineStyle style);

// One legend entry: a short sample of the line from (x, y) and its name
// after it, in the line's pen. Returns the x where the next entry may start.
float legendEntry(PlotLog &out, float x, float y, float ch, LineStyle style, std::string_view name);

// ---- Labels beside curves ----

// A box of text on the page, for the placer below.
struct TextBox {
  float x0, y0, x1, y1;
};

// Collects the data curves of a page (in plot units) and the boxes already
// taken by text, then finds for each curve name a place near a chosen
// point of the curve where the name crosses no curve and no other text.
class LabelPlacer {
 public:
  // The region labels must stay in (the frame, usually).
  explicit LabelPlacer(TextBox region) : region_(region) {}
  void addCurve(const std::vector<float> &x, const std::vector<float> &y);
  void addBox(TextBox b) { taken_.push_back(b); }
  // A place for `text` (height ch) near one of the points (x[k], y[k]) of a
  // curve, tried in the order given; true with the baseline start in
  // (tx, ty) when one is free. The box is then taken.
  bool place(const std::vector<float> &x, const std::vector<float> &y, std::string_view text,
             float ch, float &tx, float &ty);

 private:
  bool free(const TextBox &b) const;
  TextBox region_;
  std::vector<float> sx0_, sy0_, sx1_, sy1_;  // curve segments
  std::vector<TextBox> taken_;
};

// The box a horizontal text takes, as the page checker measures it: from
// below the baseline (descenders) to above the capitals.
TextBox textBox(float x, float y, float height, std::string_view text);

// Pushes the labels at heights y[0..n-1] (in plot units) apart so that
// neighbours are at least `gap` apart, moving each as little as it can;
// the order of the labels is kept.
void spreadLabels(std::vector<float> &y, float gap);

}  // namespace dravik
