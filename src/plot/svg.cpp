// SVG pages from the plot primitives.
#include "plot/svg.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <random>
#include <system_error>

#include "format/utf8.h"
#include "plot/axes.h"

namespace dravik {

namespace {

// Room kept in the header for the page size, the view box and the white
// background, filled in when the page is complete.
constexpr int kHeaderRoom = 240;
// Drawing units per inch of the scaled page: a unit is a pixel at the usual
// 96 per inch, so that text is laid out at the size it is seen (glyphs
// drawn at a tiny nominal size and magnified come out distorted).
constexpr float kUnitsPerInch = 96.0f;
// Blank border around the drawing, drawing units (a quarter inch).
constexpr float kMargin = 24.0f;
// Border around the frame within which data are drawn, as a fraction of
// the frame's size.
constexpr float kClipBorder = 0.08f;

std::string fixed(float v, int decimals) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*f", decimals, static_cast<double>(v));
  return buf;
}

std::string coord(float v) { return fixed(v, 2); }

bool finite(float a, float b) { return std::isfinite(a) && std::isfinite(b); }

// Text of an XML document: UTF-8 with the markup characters escaped. The
// characters XML does not allow (control characters, U+FFFE and U+FFFF) are
// shown as blanks or replacement characters.
std::string escaped(std::string_view text) {
  const std::string valid = validUtf8(text);
  std::string out;
  for (size_t k = 0; k < valid.size(); ++k) {
    const char c = valid[k];
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      default:
        if (static_cast<unsigned char>(c) < 0x20) {
          out += ' ';
        } else if (valid.compare(k, 3, "\xEF\xBF\xBE") == 0 ||
                   valid.compare(k, 3, "\xEF\xBF\xBF") == 0) {
          out += "\xEF\xBF\xBD";
          k += 2;
        } else {
          out += c;
        }
    }
  }
  return out;
}

// Page names keep to lower-case letters, digits and dashes.
std::string cleanName(std::string_view name) {
  std::string out;
  for (char c : name) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    const bool keep = (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
    out += keep ? c : '-';
  }
  return out.empty() ? "plot" : out;
}

std::string fileName(int page, const std::string &name) {
  char num[16];
  std::snprintf(num, sizeof num, "%03d-", page);
  return num + name + ".svg";
}

}  // namespace

namespace {

// Creates a new file in `dir` under a hidden name of its own, derived from
// `stem` and made unique with the process id and a random tag. O_EXCL and
// O_NOFOLLOW: a name already there, a symbolic link above all, is never
// opened. Returns the descriptor (with the name in `path`), or -1 with
// errno set.
int createFreshFile(const std::filesystem::path &dir, std::string_view stem,
                    std::filesystem::path &path) {
  std::random_device rd;
  for (int attempt = 0; attempt < 64; ++attempt) {
    char tag[32];
    std::snprintf(tag, sizeof tag, ".%ld-%08x.tmp", static_cast<long>(getpid()), rd());
    std::string name(1, '.');
    name.append(stem).append(tag);
    path = dir / name;
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;  // errno is EEXIST
}

}  // namespace

bool preparePlotDirectory(const std::filesystem::path &dir, std::string &why) {
  std::error_code ec;
  if (dir.empty()) {
    why = "no directory name given";
    return false;
  }
  std::filesystem::create_directories(dir, ec);
  if (ec || !std::filesystem::is_directory(dir, ec)) {
    why = ec ? ec.message() : "not a directory";
    return false;
  }
  // A directory may exist and still refuse files: try one of our own, under
  // a name nobody else has, and remove it again. No name already there is
  // opened, so a link planted in a shared folder leads nowhere.
  std::filesystem::path probe;
  const int fd = createFreshFile(dir, "dravik-write-check", probe);
  if (fd < 0) {
    why = std::strerror(errno);
    return false;
  }
  ::close(fd);
  ::unlink(probe.c_str());
  return true;
}

std::string greekLabel(std::string_view text) {
  std::string out;
  size_t i = 0;
  while (i < text.size()) {
    if (text[i] == ' ') {
      out += ' ';
      ++i;
      continue;
    }
    size_t j = i;
    while (j < text.size() && text[j] != ' ') ++j;
    const std::string_view word = text.substr(i, j - i);
    if (word == "m")
      out += "\u03B7";  // eta: efficiency
    else if (word == "j")
      out += "\u03B1";  // alpha: angle of attack
    else if (word == "G")
      out += "\u0393";  // Gamma: circulation
    else if (word == "V/hR")
      out += "V/\u03A9R";  // advance ratio V/(Omega R)
    else
      out += word;
    i = j;
  }
  return out;
}

SvgPlotter::SvgPlotter(std::filesystem::path dir, Report report)
    : dir_(std::move(dir)), report_(std::move(report)) {}

SvgPlotter::~SvgPlotter() { endPage(); }

void SvgPlotter::say(const std::string &line) {
  if (report_) report_(line);
}

void SvgPlotter::put(const std::string &s) {
  if (file_ == nullptr || failed_) return;
  if (std::fwrite(s.data(), 1, s.size(), file_) != s.size()) failed_ = true;
}

SvgPlotter::Point SvgPlotter::toPage(float x, float y) const {
  return {kUnitsPerInch * (ox_ + x * factor_), -kUnitsPerInch * (oy_ + y * factor_)};
}

void SvgPlotter::include(Point p) {
  if (clip_) {
    p.x = std::clamp(p.x, cx0_, cx1_);
    p.y = std::clamp(p.y, cy0_, cy1_);
  }
  if (!any_) {
    xmin_ = xmax_ = p.x;
    ymin_ = ymax_ = p.y;
    any_ = true;
    return;
  }
  xmin_ = std::min(xmin_, p.x);
  xmax_ = std::max(xmax_, p.x);
  ymin_ = std::min(ymin_, p.y);
  ymax_ = std::max(ymax_, p.y);
}

void SvgPlotter::flushLine() {
  if (line_.size() >= 2) {
    std::string s = "<polyline class=\"p" + std::to_string(pen_) + "\" points=\"";
    for (size_t k = 0; k < line_.size(); ++k) {
      if (k > 0) s += ' ';
      s += coord(line_[k].x) + ',' + coord(line_[k].y);
    }
    put(s + "\"/>\n");
  }
  line_.clear();
}

void SvgPlotter::begin(int, bool, int) {
  endPage();
  ++page_;
  name_ = cleanName(nextName_);
  nextName_.clear();
  path_ = dir_ / fileName(page_, name_);
  inPage_ = true;
  failed_ = false;
  factor_ = 1.0f;
  ox_ = oy_ = px_ = py_ = 0.0f;
  pen_ = 2;
  any_ = false;
  frameDone_ = false;
  clip_ = false;
  line_.clear();
  // The page is drawn into a fresh file of its own and put in place under
  // its name when it is complete: a page that exists (or a link under its
  // name) is replaced, never written through.
  const int fd = createFreshFile(dir_, fileName(page_, name_), path_);
  file_ = fd < 0 ? nullptr : ::fdopen(fd, "w");
  if (file_ == nullptr) {
    const int err = errno;
    if (fd >= 0) {
      ::close(fd);
      ::unlink(path_.c_str());
    }
    failed_ = true;
    const std::string where = (dir_ / fileName(page_, name_)).string();
    say("*** Plot page not written: " + where + ": " + std::strerror(err));
    failures_.push_back("plot page " + where + " could not be written");
    return;
  }
  put("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\"");
  headerPos_ = std::ftell(file_);
  put(std::string(kHeaderRoom, ' ') + "\n");
  // Pen 2 draws frames and axes, pen 4 titles; pens 3 to 6 tell the curves
  // of a page apart (and their legends).
  put("<style>\n"
      "polyline{fill:none;stroke-linecap:round;stroke-linejoin:round}\n"
      "polyline.p2{stroke:#000000;stroke-width:1.1}\n"
      "polyline.p3{stroke:#1f4fa8;stroke-width:1.5}\n"
      "polyline.p4{stroke:#b3261e;stroke-width:1.5}\n"
      "polyline.p5{stroke:#2e7d32;stroke-width:1.5}\n"
      "polyline.p6{stroke:#b26a00;stroke-width:1.5}\n"
      "text{font-family:'DejaVu Sans Mono',monospace;white-space:pre}\n"
      "text.p2{fill:#000000}\ntext.p3{fill:#1f4fa8}\ntext.p4{fill:#b3261e}\n"
      "text.p5{fill:#2e7d32}\ntext.p6{fill:#b26a00}\n"
      "</style>\n");
}

void SvgPlotter::scale(float factor) {
  if (!inPage_) return;
  if (std::isfinite(factor) && factor > 0.0f) factor_ = factor;
}

void SvgPlotter::move(float x, float y, PenCode code) {
  if (code == PenCode::EndOfPage || code == PenCode::EndOfPlotting) {
    endPage();
    return;
  }
  if (!inPage_) return;
  if (!finite(x, y)) {  // a point that cannot be placed breaks the line
    flushLine();
    return;
  }
  if (code == PenCode::Down) {
    const Point from = toPage(px_, py_);
    const Point to = toPage(x, y);
    if (line_.empty()) {
      line_.push_back(from);
      include(from);
    }
    line_.push_back(to);
    include(to);
    px_ = x;
    py_ = y;
    return;
  }
  flushLine();
  if (code == PenCode::NewOrigin) {
    ox_ += x * factor_;
    oy_ += y * factor_;
    px_ = py_ = 0.0f;
  } else {
    px_ = x;
    py_ = y;
  }
}

void SvgPlotter::pen(int pen) {
  if (!inPage_ || pen == pen_) return;
  flushLine();
  pen_ = (pen >= 3 && pen <= 6) ? pen : 2;
}

void SvgPlotter::label(float x, float y, float height, std::string shown, float angle) {
  shown = validUtf8(shown);                      // a case name may hold any bytes
  shown.erase(shown.find_last_not_of(' ') + 1);  // trailing blanks draw nothing
  if (shown.empty()) return;
  if (!inPage_ || !finite(x, y) || !std::isfinite(height) || !(height > 0.0f)) return;
  flushLine();
  if (!std::isfinite(angle)) angle = 0.0f;
  const Point at = toPage(x, y);
  const float size = kFontPerCap * height * factor_ * kUnitsPerInch;
  // Extent of the text box (baseline to cap height, a fixed advance per
  // character), turned by the text angle.
  size_t glyphs = 0;
  for (unsigned char c : shown) glyphs += (c & 0xC0) != 0x80;
  const float w = static_cast<float>(glyphs) * kCharAdvance * size;
  const float h = height * factor_ * kUnitsPerInch;
  const float a = radians(angle);
  const float ca = std::cos(a), sa = std::sin(a);
  const float corners[4][2] = {{0.0f, 0.0f}, {w, 0.0f}, {0.0f, h}, {w, h}};
  for (const auto &c : corners)
    include({at.x + c[0] * ca - c[1] * sa, at.y - c[0] * sa - c[1] * ca});
  std::string s = "<text class=\"p" + std::to_string(pen_) + "\" x=\"" + coord(at.x) + "\" y=\"" +
                  coord(at.y) + "\" font-size=\"" + coord(size) + "\"";
  if (angle != 0.0f)
    s += " transform=\"rotate(" + fixed(-angle, 3) + " " + coord(at.x) + " " + coord(at.y) + ")\"";
  put(s + " xml:space=\"preserve\">" + escaped(shown) + "</text>\n");
}

void SvgPlotter::text(float x, float y, float height, std::string_view text, float angle) {
  label(x, y, height, greekLabel(text), angle);
}

void SvgPlotter::number(float x, float y, float height, float value, float angle, int decimals) {
  label(x, y, height, plotNumberText(value, decimals), angle);
}

void SvgPlotter::pageName(std::string_view name) {
  if (inPage_)
    name_ = cleanName(name);
  else
    nextName_ = std::string(name);
}

void SvgPlotter::frameDone() {
  if (!inPage_ || frameDone_) return;
  flushLine();
  frameDone_ = true;
  if (!any_) return;  // no frame drawn before the data: nothing to clip to
  const float bx = kClipBorder * (xmax_ - xmin_) + kMargin;
  const float by = kClipBorder * (ymax_ - ymin_) + kMargin;
  cx0_ = xmin_ - bx;
  cx1_ = xmax_ + bx;
  cy0_ = ymin_ - by;
  cy1_ = ymax_ + by;
  clip_ = true;
  put("<clipPath id=\"frame\"><rect x=\"" + coord(cx0_) + "\" y=\"" + coord(cy0_) + "\" width=\"" +
      coord(cx1_ - cx0_) + "\" height=\"" + coord(cy1_ - cy0_) +
      "\"/></clipPath>\n<g clip-path=\"url(#frame)\">\n");
}

void SvgPlotter::finish() { endPage(); }

void SvgPlotter::endPage() {
  if (!inPage_) return;
  inPage_ = false;
  if (file_ == nullptr) return;  // could not be opened: said so at the start
  flushLine();
  if (clip_) put("</g>\n");
  put("</svg>\n");
  float x0 = 0.0f, y0 = 0.0f, w = 1.0f, h = 1.0f;
  if (any_) {
    x0 = xmin_ - kMargin;
    y0 = ymin_ - kMargin;
    w = xmax_ - xmin_ + 2.0f * kMargin;
    h = ymax_ - ymin_ + 2.0f * kMargin;
  }
  std::string head = " width=\"" + fixed(w / kUnitsPerInch, 3) + "in\" height=\"" +
                     fixed(h / kUnitsPerInch, 3) + "in\" viewBox=\"" + coord(x0) + " " + coord(y0) +
                     " " + coord(w) + " " + coord(h) + "\">\n<rect x=\"" + coord(x0) + "\" y=\"" +
                     coord(y0) + "\" width=\"" + coord(w) + "\" height=\"" + coord(h) +
                     "\" fill=\"#ffffff\"/>";
  if (head.size() > static_cast<size_t>(kHeaderRoom)) {
    failed_ = true;  // a drawing of absurd size: the numbers do not fit
  } else {
    head.resize(kHeaderRoom, ' ');
    if (std::fseek(file_, headerPos_, SEEK_SET) != 0) failed_ = true;
    put(head);
  }
  int err = std::ferror(file_) ? errno : 0;
  if (std::fclose(file_) != 0) {
    failed_ = true;
    if (err == 0) err = errno;
  }
  file_ = nullptr;
  // rename() replaces whatever entry has the page's name, a link included,
  // without following it.
  const std::filesystem::path written = dir_ / fileName(page_, name_);
  if (!failed_ && ::rename(path_.c_str(), written.c_str()) != 0) {
    failed_ = true;
    err = errno;
  }
  if (failed_) {
    ::unlink(path_.c_str());
    say("*** Plot page not written: " + written.string() +
        (err != 0 ? std::string(": ") + std::strerror(err) : std::string()));
    failures_.push_back("plot page " + written.string() + " could not be written");
    return;
  }
  say("Plot page written: " + written.string());
}

}  // namespace dravik
