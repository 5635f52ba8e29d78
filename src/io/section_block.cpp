// The section block of a restart file.
#include "io/section_block.h"

#include <cmath>

#include "io/exact_real.h"
#include "model/aero/polar.h"
#include "model/aero/section.h"
#include "model/aero/span.h"

namespace dravik {

namespace {

constexpr std::string_view kSectionMark = "SECTION";
constexpr std::string_view kPolarMark = "POLAR";
// The end mark is found anywhere in its line; the other marks must open the line.
constexpr std::string_view kEndMark = "END SECTIONS";

// One line as a source of its own, for a list-directed read of its values.
class OneLine : public LineSource {
 public:
  // Gives its line once and then reports the end, so a read through it cannot reach a following
  // line.
  explicit OneLine(std::string line) : line_(std::move(line)) {}
  bool nextLine(std::string &line) override {
    if (done_) return false;
    line = line_;
    done_ = true;
    return true;
  }

 private:
  std::string line_;
  bool done_ = false;
};

// The rest of `line` after the keyword `word` (leading blanks skipped), or
// false when the line does not start with it.
bool after(const std::string &line, std::string_view word, std::string &rest) {
  const size_t b = line.find_first_not_of(' ');
  if (b == std::string::npos || line.compare(b, word.size(), word) != 0) return false;
  const size_t e = b + word.size();
  // The keyword must be followed by a blank or the end of the line: with the word SECTION, the
  // line "SECTIONS 3" does not match.
  if (e < line.size() && line[e] != ' ') return false;
  rest = line.substr(e);
  return true;
}

bool readLine(LineSource &in, std::initializer_list<ListVar> vars) {
  std::string line;
  if (!in.nextLine(line)) return false;
  OneLine one(line);
  // Reading through a one-line source keeps a record's values to its own line, so a short line
  // fails instead of taking values from the next one.
  return readList(one, vars) == ReadStatus::Ok;
}

bool paramsUsable(const SectionParams &p) {
  for (float v : {p.alphaZeroLift, p.liftSlope, p.clMax, p.clMin, p.cdMin, p.clAtCdMin, p.dCdDCl2,
                  p.reynoldsRef, p.reynoldsExp, p.cmConst, p.clStallDelta})
    if (!std::isfinite(v)) return false;
  // Every field must be finite, with a positive lift slope and reference Re: the same rule
  // restartRefusal applies to the single section.
  return p.liftSlope > 0.0f && p.reynoldsRef > 0.0f;
}

}  // namespace

bool opensSectionBlock(const std::string &line) {
  std::string rest;
  return after(line, kSectionBlockMark, rest);
}

void writeSectionBlock(RecordWriter &f, const SectionModel &m) {
  // A uniform span writes no block; the restart reader then resets the span and keeps the one
  // section of the records above.
  if (spanUniform(m)) return;
  const SectionSpan &span = m.span;
  // This header line is the one UpToSections keeps as the block's opening, and readSectionBlock
  // parses it from there.
  f.list({std::string(kSectionBlockMark), span.count, span.edited, span.placed ? "T" : "F"});
  for (int k = 1; k <= span.count; ++k) {
    const SpanSection &sec = span.list(k);
    const SectionParams p = spanParams(m, k);
    // The values written come from spanParams for section k, not straight from sec.params.
    f.list({std::string(kSectionMark), int32_t{k}, exactReal(sec.radius), sec.polar ? "T" : "F"});
    f.list({exactRecord({p.alphaZeroLift, p.liftSlope, p.clMax, p.clMin})});
    f.list({exactRecord({p.cdMin, p.clAtCdMin, p.dCdDCl2})});
    f.list({exactRecord({p.reynoldsRef, p.reynoldsExp, p.cmConst, p.clStallDelta})});
    if (!sec.polar) continue;
    const PolarTable &t = sec.table;
    // The row count lets the reader know how many rows follow; CM is written in every row even
    // when hasCm is false.
    f.list({std::string(kPolarMark), t.rows, exactReal(t.reynolds), t.hasCm ? "T" : "F"});
    for (int r = 1; r <= t.rows; ++r)
      f.list({exactRecord({t.alphaDeg(r), t.cl(r), t.cd(r), t.cm(r)})});
  }
  f.list({std::string(kEndMark)});
}

std::string readSectionBlock(const std::string &opening, LineSource &in, SectionModel &m) {
  const std::string bad = "Section block of the file cannot be read";
  std::string rest;
  int32_t count = 0, edited = 0;
  bool placed = false;
  {
    // The header comes from the opening line kept earlier; `in` continues with the line after it.
    if (!after(opening, kSectionBlockMark, rest)) return bad;
    OneLine one(rest);
    if (readList(one, {count, edited, placed}) != ReadStatus::Ok) return bad;
  }
  // edited must name one of the sections, because its parameters are stored into the model at the
  // end.
  if (count < 1 || count > SECTX || edited < 1 || edited > count)
    return "Section block: number of sections out of range";
  // Built in a local span and copied into m only after every check, so any refusal leaves m
  // untouched.
  SectionSpan span;
  span.count = count;
  span.edited = edited;
  span.placed = placed;
  std::string line;
  for (int k = 1; k <= count; ++k) {
    SpanSection &sec = span.list(k);
    int32_t index = 0;
    if (!in.nextLine(line) || !after(line, kSectionMark, rest)) return bad;
    {
      OneLine one(rest);
      // The index must equal k, so the sections come in order 1 to count with none missing or
      // repeated.
      if (readList(one, {index, sec.radius, sec.polar}) != ReadStatus::Ok || index != k) return bad;
    }
    SectionParams &p = sec.params;
    if (!readLine(in, {p.alphaZeroLift, p.liftSlope, p.clMax, p.clMin}) ||
        !readLine(in, {p.cdMin, p.clAtCdMin, p.dCdDCl2}) ||
        !readLine(in, {p.reynoldsRef, p.reynoldsExp, p.cmConst, p.clStallDelta}))
      return bad;
    if (!paramsUsable(p)) return "Section block: section " + std::to_string(k) + " not usable";
    SETSTALL(p);
    // Radii rise strictly within 0 to 1: 0.2, 0.5, 1.0 is taken, while 0.5 after 0.5 is refused,
    // and so is a NaN radius through the negated tests.
    if (!(sec.radius >= 0.0f && sec.radius <= 1.0f) ||
        (k > 1 && !(sec.radius > span.list(k - 1).radius)))
      return "Section block: radii must increase from 0 to 1";
    if (!sec.polar) continue;
    PolarTable &t = sec.table;
    if (!in.nextLine(line) || !after(line, kPolarMark, rest)) return bad;
    {
      OneLine one(rest);
      if (readList(one, {t.rows, t.reynolds, t.hasCm}) != ReadStatus::Ok) return bad;
    }
    // At least 5 rows, the least the polar file reader accepts, and a finite positive Reynolds
    // number.
    if (t.rows < 5 || t.rows > POLARX || !(t.reynolds > 0.0f) || !std::isfinite(t.reynolds))
      return "Section block: polar table of section " + std::to_string(k) + " not usable";
    for (int r = 1; r <= t.rows; ++r) {
      // Block rows always have four columns, CM included, unlike a polar file.
      if (!readLine(in, {t.alphaDeg(r), t.cl(r), t.cd(r), t.cm(r)})) return bad;
      if (!std::isfinite(t.alphaDeg(r)) || !std::isfinite(t.cl(r)) || !std::isfinite(t.cd(r)) ||
          !std::isfinite(t.cm(r)) || !(t.alphaDeg(r) > -90.0f && t.alphaDeg(r) < 90.0f) ||
          (r > 1 && !(t.alphaDeg(r) > t.alphaDeg(r - 1))))
        return "Section block: polar table of section " + std::to_string(k) + " not usable";
    }
    if (preparePolar(t) != PolarFault::Ok)
      return "Section block: polar table of section " + std::to_string(k) + " not usable";
  }
  if (!in.nextLine(line) || line.find(kEndMark) == std::string::npos) return bad;
  // The edited section's parameters are copied out before m.span is replaced, then given to
  // storeParams once the new span is in place.
  const SectionParams edit = span.list(edited).params;
  m.span = span;
  storeParams(edit, m);
  return "";
}

std::string sectionBlockRefusal(const SectionModel &m) {
  // A uniform span writes no block, so there is nothing here to refuse.
  if (spanUniform(m)) return "";
  for (int k = 1; k <= m.span.count; ++k)
    if (!paramsUsable(spanParams(m, k)))
      return "Section " + std::to_string(k) + " holds a value that cannot be saved";
  return "";
}

}  // namespace dravik
