// SVG back end of the plot primitives: every page (from the page-begin call
// to the end-of-page move) becomes one standalone SVG file in a directory,
// numbered in order and named by plot, e.g. "003-oper-sweep.svg". The page
// body is written as the calls arrive into a fresh hidden file; the
// picture's size, which is known only once the page is complete, is filled
// into the header at the end, and the file is then renamed to the page's
// name. A file (or a link) already under that name is replaced, never
// written through, so a shared plot folder cannot turn a page against
// another file.
// What is drawn after the frame (the data curves and their labels) is
// clipped to the frame with a narrow border, so that a curve running far
// off scale cannot shrink the frame to a speck in a huge picture.
#pragma once

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "plot/device.h"

namespace dravik {

// Creates `dir` when it does not exist and checks that a file can be
// written in it (with a fresh file of its own, created and removed; no name
// already there is touched). On failure returns false with the reason in
// `why`.
bool preparePlotDirectory(const std::filesystem::path &dir, std::string &why);

// A label as it is shown: the single Latin letters that stand for Greek
// symbols are replaced by the symbols (UTF-8). A word "m" is the efficiency
// eta, "j" the angle of attack alpha, "G" the circulation Gamma, and the "h"
// of "V/hR" the rotation rate Omega.
std::string greekLabel(std::string_view text);

class SvgPlotter : public PlotDevice {
 public:
  // Where the plotter's report lines go (the console of the run).
  using Report = std::function<void(const std::string &)>;
  // Pages go to `dir` (which preparePlotDirectory has checked); a line naming
  // each page written, or saying why it could not be, goes to `report`.
  SvgPlotter(std::filesystem::path dir, Report report);
  ~SvgPlotter() override;
  SvgPlotter(const SvgPlotter &) = delete;
  SvgPlotter &operator=(const SvgPlotter &) = delete;

  void begin(int ident, bool hardcopy, int device) override;
  void scale(float factor) override;
  void move(float x, float y, PenCode code) override;
  void pen(int pen) override;
  void text(float x, float y, float height, std::string_view text, float angle) override;
  void number(float x, float y, float height, float value, float angle, int decimals) override;
  void frameDone() override;
  void pageName(std::string_view name) override;
  void finish() override;

  // Pages begun so far (the number of the last file).
  int pages() const { return page_; }
  // The pages that could not be created or written completely, one line
  // each (the run ends with a failure status when there are any).
  const std::vector<std::string> &failures() const { return failures_; }

 private:
  struct Point {
    float x, y;  // drawing units (1/96 inch), y downwards as in SVG
  };
  Point toPage(float x, float y) const;
  void include(Point p);
  void flushLine();
  void put(const std::string &s);
  void say(const std::string &line);
  void label(float x, float y, float height, std::string shown, float angle);
  void endPage();

  std::filesystem::path dir_;
  Report report_;
  int page_ = 0;
  std::string nextName_;  // name for the next page
  // The page being drawn.
  std::FILE *file_ = nullptr;  // the page's fresh file, under the name path_
  bool failed_ = false;        // a write of this page went wrong
  bool inPage_ = false;        // between page begin and page end
  std::filesystem::path path_;
  std::string name_;
  long headerPos_ = 0;  // where the size attributes go
  float factor_ = 1.0f;
  float ox_ = 0.0f, oy_ = 0.0f;  // origin, inches on the page (y upwards)
  float px_ = 0.0f, py_ = 0.0f;  // pen position, units of the calls
  int pen_ = 2;
  std::vector<Point> line_;  // polyline being drawn
  bool any_ = false;         // anything drawn yet
  float xmin_ = 0, xmax_ = 0, ymin_ = 0, ymax_ = 0;
  bool frameDone_ = false;  // the data part of the page has begun
  bool clip_ = false;       // data are clipped to the box below
  float cx0_ = 0, cx1_ = 0, cy0_ = 0, cy1_ = 0;
  std::vector<std::string> failures_;
};

}  // namespace dravik
