// A reader of SVG plot pages that measures what makes a page hard to read:
// text boxes that overlap, data curves that cross a text box, and axis
// numbers that do not step by 1, 2, 2.5 or 5 times a power of ten.
//
// Text boxes are estimated from the font size and the character count, on
// the large side: every glyph 0.62 of the size wide (the monospaced face
// advances 0.60), from 0.8 of the size above the baseline (capitals, Greek
// capitals and accents) to 0.25 below it (descenders), whether or not the
// text has any. The data curves are the polylines inside the page's clip
// group (drawn after the frame), cut to the clip rectangle as a renderer
// would. Axis numbers are the texts outside that group that are numbers
// and nothing else; consecutive ones along one line (one baseline, or one
// left or right edge) are one axis.
#pragma once

#include <algorithm>
#include <cmath>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace dravik::testing {

struct PageText {
  float x0, y0, x1, y1;  // box, drawing units, y downwards
  float x, y, size;      // baseline start and font size
  float xr;              // end of the text at the face's own advance
  std::string text;
  bool data;  // inside the clip group
};

struct PageLine {
  std::vector<std::pair<float, float>> pts;
  bool data;
};

struct PageFile {
  std::vector<PageText> texts;
  std::vector<PageLine> lines;
  bool clipped = false;
  float cx0 = 0, cy0 = 0, cx1 = 0, cy1 = 0;  // clip rectangle
};

inline int utf8Glyphs(const std::string &s) {
  int n = 0;
  for (unsigned char c : s) n += (c & 0xC0) != 0x80;
  return n;
}

inline std::string unescapeXml(std::string s) {
  const std::pair<const char *, const char *> ents[] = {
      {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&amp;", "&"}};
  for (const auto &[from, to] : ents)
    for (size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + 1))
      s.replace(at, std::string(from).size(), to);
  return s;
}

inline PageFile readPage(const std::string &svg) {
  PageFile page;
  std::smatch m;
  const size_t group = svg.find("<g clip-path=");
  if (std::regex_search(svg, m,
                        std::regex("<clipPath id=\"frame\"><rect x=\"([-0-9.]+)\" y=\"([-0-9.]+)\" "
                                   "width=\"([-0-9.]+)\" height=\"([-0-9.]+)\""))) {
    page.clipped = true;
    page.cx0 = std::stof(m[1]);
    page.cy0 = std::stof(m[2]);
    page.cx1 = page.cx0 + std::stof(m[3]);
    page.cy1 = page.cy0 + std::stof(m[4]);
  }
  const auto inGroup = [&](size_t at) { return group != std::string::npos && at > group; };
  const std::regex textRe(
      "<text class=\"p\\d\" x=\"([-0-9.]+)\" y=\"([-0-9.]+)\" font-size=\"([0-9.]+)\""
      "(?: transform=\"rotate\\(([-0-9.]+)[^\"]*\")?[^>]*>([^<]*)</text>");
  for (auto it = std::sregex_iterator(svg.begin(), svg.end(), textRe); it != std::sregex_iterator();
       ++it) {
    const auto &t = *it;
    PageText pt;
    pt.x = std::stof(t[1]);
    pt.y = std::stof(t[2]);
    pt.size = std::stof(t[3]);
    pt.text = unescapeXml(t[5]);
    pt.data = inGroup(static_cast<size_t>(t.position(0)));
    const float w = static_cast<float>(utf8Glyphs(pt.text)) * 0.62f * pt.size;
    pt.xr = pt.x + static_cast<float>(utf8Glyphs(pt.text)) * 0.6f * pt.size;
    const float up = 0.8f * pt.size, down = 0.25f * pt.size;
    // The box turned by the text angle (counter-clockwise on the page),
    // and the rectangle around it.
    const float a = t[4].matched ? -std::stof(t[4]) * 3.14159265f / 180.0f : 0.0f;
    const float ca = std::cos(a), sa = std::sin(a);
    const float cx[4] = {0.0f, w, w, 0.0f}, cy[4] = {down, down, -up, -up};
    pt.x0 = pt.y0 = 1e30f;
    pt.x1 = pt.y1 = -1e30f;
    for (int k = 0; k < 4; ++k) {
      const float px = pt.x + cx[k] * ca + cy[k] * sa;
      const float py = pt.y - cx[k] * sa + cy[k] * ca;
      pt.x0 = std::min(pt.x0, px);
      pt.x1 = std::max(pt.x1, px);
      pt.y0 = std::min(pt.y0, py);
      pt.y1 = std::max(pt.y1, py);
    }
    page.texts.push_back(pt);
  }
  const std::regex lineRe("<polyline class=\"p\\d\" points=\"([^\"]*)\"/>");
  for (auto it = std::sregex_iterator(svg.begin(), svg.end(), lineRe); it != std::sregex_iterator();
       ++it) {
    PageLine line;
    line.data = inGroup(static_cast<size_t>(it->position(0)));
    std::istringstream pts((*it)[1].str());
    std::string pair;
    while (pts >> pair) {
      const size_t comma = pair.find(',');
      line.pts.emplace_back(std::stof(pair.substr(0, comma)), std::stof(pair.substr(comma + 1)));
    }
    page.lines.push_back(line);
  }
  return page;
}

// The part of the segment inside the rectangle (parameter clipping); false
// when none is.
inline bool clipSegment(float &x0, float &y0, float &x1, float &y1, float rx0, float ry0, float rx1,
                        float ry1) {
  float t0 = 0.0f, t1 = 1.0f;
  const float dx = x1 - x0, dy = y1 - y0;
  const float p[4] = {-dx, dx, -dy, dy};
  const float q[4] = {x0 - rx0, rx1 - x0, y0 - ry0, ry1 - y0};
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
  x1 = x0 + t1 * dx;
  y1 = y0 + t1 * dy;
  x0 = ax;
  y0 = ay;
  return true;
}

// Whether the value steps by 1, 2, 2.5 or 5 times a power of ten.
inline bool roundStep(double step) {
  if (!(step > 0.0)) return false;
  const double m = step / std::pow(10.0, std::floor(std::log10(step) + 1e-9));
  for (double r : {1.0, 2.0, 2.5, 5.0, 10.0})
    if (std::fabs(m - r) < 1e-6 * r) return true;
  return false;
}

inline bool isNumber(const std::string &s) {
  static const std::regex re("-?[0-9]+(\\.[0-9]+)?");
  return std::regex_match(s, re);
}

// What the checker finds on a page, one line each; empty when nothing.
inline std::vector<std::string> checkPage(const std::string &svg) {
  const PageFile page = readPage(svg);
  std::vector<std::string> found;
  const auto quote = [](const PageText &t) { return "\"" + t.text + "\""; };
  constexpr float tol = 0.01f;  // drawing units: boxes that only touch do not overlap

  for (size_t a = 0; a < page.texts.size(); ++a)
    for (size_t b = a + 1; b < page.texts.size(); ++b) {
      const PageText &p = page.texts[a], &q = page.texts[b];
      if (p.x0 + tol < q.x1 && q.x0 + tol < p.x1 && p.y0 + tol < q.y1 && q.y0 + tol < p.y1)
        found.push_back("text over text: " + quote(p) + " and " + quote(q));
    }

  for (const PageLine &line : page.lines) {
    if (!line.data) continue;
    for (const PageText &t : page.texts) {
      bool crosses = false;
      for (size_t k = 1; k < line.pts.size() && !crosses; ++k) {
        float x0 = line.pts[k - 1].first, y0 = line.pts[k - 1].second;
        float x1 = line.pts[k].first, y1 = line.pts[k].second;
        if (page.clipped && !clipSegment(x0, y0, x1, y1, page.cx0, page.cy0, page.cx1, page.cy1))
          continue;
        crosses = clipSegment(x0, y0, x1, y1, t.x0 + tol, t.y0 + tol, t.x1 - tol, t.y1 - tol);
      }
      if (crosses) found.push_back("curve through text: " + quote(t));
    }
  }

  // Axis numbers: runs of consecutive numbers outside the data that share
  // a baseline (across) or an edge (up).
  std::vector<const PageText *> run;
  const auto checkRun = [&]() {
    if (run.size() >= 2) {
      const bool across = std::fabs(run[0]->y - run[1]->y) < 0.05f;
      // Values in the order along the axis, and the places of the numbers
      // measured at their left ends, middles and right ends: a number is
      // placed by one of these, whichever the page chose.
      std::vector<const PageText *> sorted(run);
      std::sort(sorted.begin(), sorted.end(), [&](const PageText *a, const PageText *b) {
        return across ? a->x < b->x : a->y > b->y;
      });
      std::vector<double> v;
      for (const PageText *t : sorted) v.push_back(std::stod(t->text));
      const double step = v[1] - v[0];
      bool evenValues = true;
      for (size_t k = 2; k < v.size(); ++k)
        evenValues = evenValues && std::fabs(v[k] - v[k - 1] - step) <= 1e-6 * std::fabs(step);
      bool evenPlaces = false;
      for (int ref = 0; ref < 3 && !evenPlaces; ++ref) {
        const auto at = [&](const PageText *t) -> double {
          if (!across) return -t->y;
          return ref == 0 ? t->x : ref == 1 ? 0.5 * (t->x + t->xr) : t->xr;
        };
        const double pitch = at(sorted[1]) - at(sorted[0]);
        bool even = true;
        for (size_t k = 2; k < sorted.size(); ++k)
          even = even && std::fabs(at(sorted[k]) - at(sorted[k - 1]) - pitch) < 0.6;
        evenPlaces = even;
      }
      if (!evenValues || !evenPlaces || !roundStep(std::fabs(step))) {
        std::string seq;
        for (const PageText *t : sorted) seq += " " + t->text;
        found.push_back("axis numbers not at round steps:" + seq);
      }
    }
    run.clear();
  };
  const auto aligned = [](const PageText &a, const PageText &b) {
    return std::fabs(a.y - b.y) < 0.05f || std::fabs(a.x - b.x) < 0.05f ||
           std::fabs(a.xr - b.xr) < 0.05f;
  };
  for (const PageText &t : page.texts) {
    if (t.data || !isNumber(t.text)) {
      checkRun();
      continue;
    }
    if (!run.empty() && !aligned(*run.back(), t)) checkRun();
    run.push_back(&t);
  }
  checkRun();
  return found;
}

}  // namespace dravik::testing
