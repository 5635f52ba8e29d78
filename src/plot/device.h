// A drawing back end behind the plot primitives. The primitives hand every
// call on unchanged; with no device attached nothing is drawn and nothing is
// touched. Coordinates are in the units of the calls: fractions of the frame
// width, relative to the current origin, before the page scale.
#pragma once

#include <string_view>

namespace dravik {

// What a pen movement does. The underlying values are the plot interface's
// own codes, which the call record shows.
enum class PenCode : int {
  Down = 2,             // draw a line to the point
  Up = 3,               // move to the point without drawing
  NewOrigin = -3,       // move without drawing; the point becomes the origin
  EndOfPage = -999,     // the page is complete (at 0, 0)
  EndOfPlotting = 999,  // no more pages (QUIT, at 0, 0)
};

class PlotDevice {
 public:
  virtual ~PlotDevice() = default;

  // `hardcopy`: a hardcopy of the page is wanted (HARD).
  virtual void begin(int ident, bool hardcopy, int device) = 0;
  virtual void scale(float factor) = 0;
  virtual void move(float x, float y, PenCode code) = 0;
  virtual void pen(int pen) = 0;
  virtual void text(float x, float y, float height, std::string_view text, float angle) = 0;
  virtual void number(float x, float y, float height, float value, float angle, int decimals) = 0;
  // The frame of the page is complete; the data curves follow.
  virtual void frameDone() = 0;
  // Name of the page being drawn, or of the next one when none is open.
  virtual void pageName(std::string_view name) = 0;
  // Ends a page left open (a plot cut short); no effect otherwise.
  virtual void finish() = 0;
};

}  // namespace dravik
