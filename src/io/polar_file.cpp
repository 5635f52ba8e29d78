// Polar table files.
#include "io/polar_file.h"

#include <charconv>
#include <cmath>
#include <string_view>
#include <vector>

#include "model/aero/polar.h"

namespace dravik {

namespace {

// The numbers of a line, or false when a field is not a finite number.
bool numbersOf(std::string_view line, std::vector<float> &out) {
  out.clear();
  size_t k = 0;
  while (k < line.size()) {
    while (k < line.size() && (line[k] == ' ' || line[k] == '\t' || line[k] == '\r')) ++k;
    if (k >= line.size()) break;
    size_t e = k;
    while (e < line.size() && line[e] != ' ' && line[e] != '\t' && line[e] != '\r') ++e;
    const char *first = line.data() + k, *last = line.data() + e;
    // from_chars does not take a leading plus sign, so it is stepped over here: "+1.5" reads as
    // 1.5.
    if (*first == '+') ++first;
    float v = 0.0f;
    const auto r = std::from_chars(first, last, v);
    // A field counts only when from_chars uses all of it and the value is finite: "1.5x" and "nan"
    // both refuse the line.
    if (r.ec != std::errc() || r.ptr != last || !std::isfinite(v)) return false;
    out.push_back(v);
    k = e;
  }
  return true;
}

constexpr float kLeastStepDeg = 0.001f;
constexpr float kLargestCoefficient = 100.0f;

std::string atLine(int line, const std::string &what) {
  return "Polar table line " + std::to_string(line) + ": " + what;
}

}  // namespace

PolarFileRead readPolarFile(LineSource &in, float reynolds, PolarTable &out) {
  PolarFileRead r;
  // Written as a negated test so that a NaN Reynolds number is refused along with zero and
  // negative ones.
  if (!(reynolds > 0.0f) || !std::isfinite(reynolds)) {
    r.why = "Reynolds number of a polar table must be positive";
    return r;
  }
  PolarTable t;
  t.reynolds = reynolds;
  int lineNo = 0;
  int columns = 0;
  // Indexed like the table rows from 1: rowLine[k] is the file line of row k, so the checks after
  // preparePolar can name lines.
  int rowLine[POLARX + 1] = {};
  std::string line;
  std::vector<float> v;
  while (in.nextLine(line)) {
    ++lineNo;
    const size_t b = line.find_first_not_of(" \t\r");
    // Blank and comment lines still advance lineNo, so messages name true file lines.
    if (b == std::string::npos || line[b] == '#') continue;
    if (!numbersOf(line, v)) {
      r.why = atLine(lineNo, "not a number");
      return r;
    }
    if (v.size() != 3 && v.size() != 4) {
      r.why = atLine(lineNo, "alpha, CL, CD and optionally CM expected");
      return r;
    }
    // The first data row sets the column count, 3 or 4, for the whole table.
    if (columns == 0) columns = static_cast<int>(v.size());
    if (static_cast<int>(v.size()) != columns) {
      r.why = atLine(lineNo, "not as many columns as the first row");
      return r;
    }
    // Checked before storing, so a table of exactly POLARX rows is taken and only a further row is
    // refused.
    if (t.rows == POLARX) {
      r.why = atLine(lineNo, "more than " + std::to_string(POLARX) + " rows");
      return r;
    }
    if (!(v[0] > -90.0f && v[0] < 90.0f)) {
      r.why = atLine(lineNo, "alpha must lie between -90 and 90 degrees");
      return r;
    }
    if (t.rows > 0 && !(v[0] > t.alphaDeg(t.rows))) {
      r.why = atLine(lineNo, "alpha does not increase");
      return r;
    }
    // Rows closer than this give interpolant slopes no section has.
    if (t.rows > 0 && v[0] - t.alphaDeg(t.rows) < kLeastStepDeg) {
      r.why = atLine(lineNo, "alpha less than 0.001 deg above the row before");
      return r;
    }
    for (size_t k = 1; k < v.size(); ++k)
      if (std::fabs(v[k]) > kLargestCoefficient) {
        r.why = atLine(lineNo, "a coefficient beyond 100");
        return r;
      }
    // v[2] is CD; lift and moment may be negative.
    if (v[2] < 0.0f) {
      r.why = atLine(lineNo, "negative drag");
      return r;
    }
    const int k = ++t.rows;
    rowLine[k] = lineNo;
    t.alphaDeg(k) = v[0];
    t.cl(k) = v[1];
    t.cd(k) = v[2];
    // Without a CM column the moment is stored as zero and hasCm below marks the table as having
    // none.
    t.cm(k) = columns == 4 ? v[3] : 0.0f;
  }
  // The loop also stops when the source refuses a line; that line follows the last one counted.
  if (in.refused()) {
    r.why = atLine(lineNo + 1, "line too long");
    return r;
  }
  t.hasCm = columns == 4;
  // rowClMin and rowClMax are read through rowLine, so the message names the file lines of the
  // least and most lift.
  switch (preparePolar(t)) {
    case PolarFault::TooFewRows:
      r.why = "Polar table ends at line " + std::to_string(lineNo) + " after " +
              std::to_string(t.rows) + " rows: at least 5 needed";
      return r;
    case PolarFault::NoAttachedRange:
      r.why = "Polar table has no attached range: the least lift (line " +
              std::to_string(rowLine[t.rowClMin]) + ") is not at a smaller alpha than the most" +
              " lift (line " + std::to_string(rowLine[t.rowClMax]) + ")";
      return r;
    case PolarFault::Ok:
      break;
  }
  // `out` is written only here, after every check has passed, so a refused table leaves it as it
  // was.
  out = t;
  r.ok = true;
  return r;
}

}  // namespace dravik
