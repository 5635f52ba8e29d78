// Reading a drawn page back from the record of its plot calls, as an
// engineer reads a chart: the frames (closed axis-parallel boxes drawn
// before the data), the texts and numbers with the boxes they cover, the
// line segments, and the value scales that the tick numbers beside and
// below each frame give. Used to check what a page shows (values read off
// at the stations), and that its texts do not overlap and no line runs
// through a text.
#pragma once

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "plot/axes.h"
#include "plot/chart.h"
#include "plot/plot_calls.h"

namespace dravik::testing {

struct ReadText {
  float x0, y0, x1, y1;  // covered box, plot units
  std::string text;
  bool isNumber = false;
  float value = 0.0f;
};

struct ReadSegment {
  float x0, y0, x1, y1;
  bool data;  // drawn after the frame was complete
};

// A linear value scale read from tick numbers: value = a + b * position.
struct ReadScale {
  float a = 0.0f, b = 0.0f;
  std::vector<float> ticks;  // the tick values, in order
};

struct ReadFrame {
  float x0, y0, x1, y1;
  ReadScale xs, ys;  // from the numbers below and beside the frame
};

struct ReadPage {
  std::vector<ReadText> texts;
  std::vector<ReadSegment> segments;
  // Every point the pen moved to after the frame: a curve visits each of
  // its data points, whether its dash pattern has the pen up or down there.
  std::vector<std::pair<float, float>> dataPoints;
  std::vector<ReadFrame> frames;  // top to bottom
};

// Characters (not bytes) of a UTF-8 text.
inline int readGlyphs(const std::string &t) {
  int n = 0;
  for (unsigned char c : t) n += (c & 0xC0) != 0x80;
  return n;
}

// The text of a recorded PLTEXT call as drawn (its first `count` bytes).
inline std::string readQuoted(const std::string &tok) { return tok.substr(1, tok.size() - 2); }

// Least-squares line through (position, value) pairs.
inline ReadScale readFit(std::vector<std::pair<float, float>> pv) {
  ReadScale s;
  std::sort(pv.begin(), pv.end());
  for (const auto &p : pv) s.ticks.push_back(p.second);
  const double n = static_cast<double>(pv.size());
  if (pv.size() < 2) return s;
  double sx = 0, sy = 0, sxx = 0, sxy = 0;
  for (const auto &[x, y] : pv) {
    sx += x;
    sy += y;
    sxx += double(x) * x;
    sxy += double(x) * y;
  }
  const double b = (n * sxy - sx * sy) / (n * sxx - sx * sx);
  s.b = static_cast<float>(b);
  s.a = static_cast<float>((sy - b * sx) / n);
  return s;
}

// The pages of a record of plot calls (each from PLBEGIN to the end-of-page
// move).
inline std::vector<ReadPage> readPages(const std::vector<std::string> &calls) {
  std::vector<ReadPage> pages;
  ReadPage *page = nullptr;
  float ox = 0, oy = 0, px = 0, py = 0;
  bool data = false;
  std::vector<std::pair<float, float>> line;  // polyline being drawn, before the break
  const auto endLine = [&]() {
    // A closed axis-parallel polyline of five points drawn before the data
    // is a frame.
    if (page && !data && line.size() == 5 && line.front() == line.back()) {
      float x0 = line[0].first, x1 = x0, y0 = line[0].second, y1 = y0;
      bool parallel = true;
      for (size_t k = 1; k < 5; ++k) {
        parallel = parallel &&
                   (line[k].first == line[k - 1].first || line[k].second == line[k - 1].second);
        x0 = std::min(x0, line[k].first);
        x1 = std::max(x1, line[k].first);
        y0 = std::min(y0, line[k].second);
        y1 = std::max(y1, line[k].second);
      }
      if (parallel) page->frames.push_back({x0, y0, x1, y1, {}, {}});
    }
    line.clear();
  };
  for (const auto &c : calls) {
    const auto t = tokens(c);
    if (t[0] == "PLBEGIN") {
      pages.emplace_back();
      page = &pages.back();
      ox = oy = px = py = 0;
      data = false;
      line.clear();
      continue;
    }
    if (!page) continue;
    if (t[0] == "PLBREAK") {
      endLine();
      data = true;
    } else if (t[0] == "PLMOVE") {
      const float x = std::stof(t[1]), y = std::stof(t[2]);
      const int code = std::stoi(t[3]);
      if (code == -999) {
        endLine();
        page = nullptr;
        continue;
      }
      if (data) page->dataPoints.push_back({ox + x, oy + y});
      if (code == 2) {
        page->segments.push_back({ox + px, oy + py, ox + x, oy + y, data});
        if (line.empty()) line.push_back({ox + px, oy + py});
        line.push_back({ox + x, oy + y});
      } else {
        endLine();
      }
      if (code == -3) {
        ox += x;
        oy += y;
        px = py = 0;
      } else {
        px = x;
        py = y;
      }
    } else if (t[0] == "PLTEXT" || t[0] == "PLNUMBER") {
      endLine();
      const float x = ox + std::stof(t[1]), y = oy + std::stof(t[2]), h = std::stof(t[3]);
      ReadText r;
      if (t[0] == "PLTEXT") {
        r.text = readQuoted(t[4]);
        r.text = r.text.substr(0, static_cast<size_t>(std::stoi(t[6])));
      } else {
        r.isNumber = true;
        r.value = std::stof(t[4]);
        r.text = plotNumberText(r.value, std::stoi(t[6]));
      }
      while (!r.text.empty() && r.text.back() == ' ') r.text.pop_back();
      const float w = static_cast<float>(readGlyphs(r.text)) * kCharWidth * h;
      r.x0 = x;
      r.x1 = x + w;
      r.y0 = y;
      r.y1 = y + h;
      if (!r.text.empty()) page->texts.push_back(r);
    }
  }
  // Scales of each frame: the numbers left of it within its height, and
  // those just below it within its width.
  for (ReadPage &p : pages) {
    std::sort(p.frames.begin(), p.frames.end(),
              [](const ReadFrame &a, const ReadFrame &b) { return a.y0 > b.y0; });
    for (ReadFrame &f : p.frames) {
      std::vector<std::pair<float, float>> xs, ys;
      const float h = 0.05f * (f.y1 - f.y0);
      for (const ReadText &t : p.texts) {
        if (!t.isNumber) continue;
        const float cy = 0.5f * (t.y0 + t.y1), cx = 0.5f * (t.x0 + t.x1);
        if (t.x1 <= f.x0 && cy >= f.y0 - h && cy <= f.y1 + h) ys.push_back({cy, t.value});
        if (t.y1 <= f.y0 && t.y1 >= f.y0 - 3.0f * (t.y1 - t.y0) && cx >= f.x0 - h && cx <= f.x1 + h)
          xs.push_back({cx, t.value});
      }
      f.xs = readFit(xs);
      f.ys = readFit(ys);
    }
  }
  return pages;
}

// True when the boxes of two texts overlap (touching is allowed).
inline bool textsOverlap(const ReadText &a, const ReadText &b) {
  const float e = 1e-5f;
  return a.x0 < b.x1 - e && b.x0 < a.x1 - e && a.y0 < b.y1 - e && b.y0 < a.y1 - e;
}

// True when a segment passes through the inside of a text's box.
inline bool segmentCrosses(const ReadSegment &s, const ReadText &t) {
  // Clip the segment's parameter range to the box's slabs.
  float lo = 0.0f, hi = 1.0f;
  const float d[2] = {s.x1 - s.x0, s.y1 - s.y0};
  const float p[2] = {s.x0, s.y0};
  const float bmin[2] = {t.x0, t.y0}, bmax[2] = {t.x1, t.y1};
  for (int k = 0; k < 2; ++k) {
    if (std::fabs(d[k]) < 1e-12f) {
      if (p[k] <= bmin[k] || p[k] >= bmax[k]) return false;
      continue;
    }
    float a = (bmin[k] - p[k]) / d[k], b = (bmax[k] - p[k]) / d[k];
    if (a > b) std::swap(a, b);
    lo = std::max(lo, a);
    hi = std::min(hi, b);
  }
  return hi - lo > 1e-6f;
}

// A tick sequence is round when its values step evenly by 1, 2, 2.5 or 5
// times a power of ten.
inline bool roundTicks(const std::vector<float> &v) {
  if (v.size() < 2) return false;
  const double step = double(v[1]) - v[0];
  if (!(step > 0)) return false;
  for (size_t k = 1; k < v.size(); ++k)
    if (std::fabs((double(v[k]) - v[k - 1]) - step) > 1e-3 * step) return false;
  const double m = step / std::pow(10.0, std::floor(std::log10(step) + 1e-9));
  for (double r : {1.0, 2.0, 2.5, 5.0, 10.0})
    if (std::fabs(m - r) < 1e-3) return true;
  return false;
}

// True when a curve drawn inside frame f after the frame was complete
// visits a point whose values, read on the frame's scales, are within
// tolX of x and tolY of y.
inline bool drawnNear(const ReadPage &p, const ReadFrame &f, float x, float y, float tolX,
                      float tolY) {
  const float e = 1e-5f;
  for (const auto &[qx, qy] : p.dataPoints) {
    if (qx < f.x0 - e || qx > f.x1 + e || qy < f.y0 - e || qy > f.y1 + e) continue;
    const float vx = f.xs.a + f.xs.b * qx, vy = f.ys.a + f.ys.b * qy;
    if (std::fabs(vx - x) <= tolX && std::fabs(vy - y) <= tolY) return true;
  }
  return false;
}

// What a reader would object to on a page: texts printed over each other,
// lines through a text, and tick sequences that are not round steps.
inline std::vector<std::string> pageDefects(const ReadPage &p) {
  std::vector<std::string> d;
  for (size_t i = 0; i < p.texts.size(); ++i)
    for (size_t j = i + 1; j < p.texts.size(); ++j)
      if (textsOverlap(p.texts[i], p.texts[j]))
        d.push_back("'" + p.texts[i].text + "' over '" + p.texts[j].text + "'");
  for (const ReadSegment &s : p.segments)
    for (const ReadText &t : p.texts)
      if (segmentCrosses(s, t))
        d.push_back(std::string(s.data ? "curve" : "line") + " through '" + t.text + "'");
  for (size_t k = 0; k < p.frames.size(); ++k) {
    if (!roundTicks(p.frames[k].xs.ticks))
      d.push_back("frame " + std::to_string(k + 1) + ": abscissa ticks not round");
    if (!roundTicks(p.frames[k].ys.ticks))
      d.push_back("frame " + std::to_string(k + 1) + ": ordinate ticks not round");
  }
  return d;
}

}  // namespace dravik::testing
