// Sections along the span: station sections, their relations, and the edits
// of the section list.
#include "model/aero/span.h"

#include <algorithm>
#include <cmath>

#include "model/aero/lift_inverse.h"
#include "model/aero/polar.h"
#include "model/aero/section.h"

namespace dravik {

namespace {

// Linear interpolation a + t (b - a): exact at t = 0 and when a = b.
float lerp(float a, float b, float t) { return a + t * (b - a); }

// Parameters interpolated between two sections; the stall angles follow
// from the interpolated lift curve.
SectionParams lerpParams(const SectionParams &a, const SectionParams &b, float t) {
  // Each parameter is interpolated as a + t (b - a), so t = 0 returns section a's values exactly.
  SectionParams p;
  p.alphaZeroLift = lerp(a.alphaZeroLift, b.alphaZeroLift, t);
  p.liftSlope = lerp(a.liftSlope, b.liftSlope, t);
  p.clMax = lerp(a.clMax, b.clMax, t);
  p.clMin = lerp(a.clMin, b.clMin, t);
  p.clStallDelta = lerp(a.clStallDelta, b.clStallDelta, t);
  p.cmConst = lerp(a.cmConst, b.cmConst, t);
  p.cdMin = lerp(a.cdMin, b.cdMin, t);
  p.clAtCdMin = lerp(a.clAtCdMin, b.clAtCdMin, t);
  p.dCdDCl2 = lerp(a.dCdDCl2, b.dCdDCl2, t);
  p.reynoldsRef = lerp(a.reynoldsRef, b.reynoldsRef, t);
  p.reynoldsExp = lerp(a.reynoldsExp, b.reynoldsExp, t);
  // The stall angles are not interpolated: SETSTALL derives them from the interpolated lift curve,
  // so they agree with the clMax, clMin and slope of this t.
  SETSTALL(p);
  return p;
}

// The parameters of every section of the span, in `out`.
void allParams(const SectionModel &m, SectionParams *out) {
  // `out` is indexed from 0 while sections are numbered from 1, so section k lands in out[k - 1].
  // The edited section's entry comes from the SectionModel fields through spanParams, not from its
  // list copy.
  for (int k = 1; k <= m.span.count; ++k) out[k - 1] = spanParams(m, k);
}

// The span's station table belongs to this grid only when the station count and every radius match
// exactly. Edits set resolvedCount to 0, which fails the first test for any grid with stations
// until resolveSpan runs again.
bool tableCurrent(const RotorGeometry &g, const SectionSpan &span) {
  if (span.resolvedCount != g.stationCount) return false;
  for (int i = 1; i <= g.stationCount; ++i)
    if (span.resolvedRadius(i) != g.stationRadius(i)) return false;
  return true;
}

}  // namespace

// A single polar section is not uniform: its coefficients must come from its table, so it takes
// the per-station path.
bool spanUniform(const SectionModel &m) { return m.span.count == 1 && !m.span.list(1).polar; }

SectionParams spanParams(const SectionModel &m, int k) {
  // The edited section's list entry can lag the fields being edited; it is written back only when
  // the edited section changes, is copied or becomes a polar.
  return k == m.span.edited ? paramsOf(m) : m.span.list(k).params;
}

StationSection stationSectionAt(const SectionSpan &span, const SectionParams *params, float x) {
  StationSection st;
  const int n = span.count;
  int a = 1, b = 1;
  float t = 0.0f;
  // Example: with sections at 0.3, 0.6 and 0.9 and x = 0.7, a walks to 2, b = 3 and t = (0.7 -
  // 0.6) / (0.3) = 1/3. An x at or inside 0.3 keeps a = b = 1 and t = 0, and x >= 0.9 gives a = b
  // = 3.
  if (n > 1 && x > span.list(1).radius) {
    if (x >= span.list(n).radius) {
      a = b = n;
    } else {
      a = 1;
      while (a + 1 < n && span.list(a + 1).radius <= x) ++a;
      b = a + 1;
      const float ra = span.list(a).radius, rb = span.list(b).radius;
      t = (x - ra) / (rb - ra);
    }
  }
  // A station exactly on a section's radius has t = 0 and becomes that section alone; lift, drag
  // and angle test t == 0 to skip the second section.
  if (t == 0.0f) b = a;
  st.a = a;
  st.b = b;
  st.t = t;
  // If either end is a polar, the station blends the two sections' coefficients instead of their
  // parameters.
  st.parametric = !span.list(a).polar && !span.list(b).polar;
  // For a polar end, `params` is still the interpolated equivalent description.
  st.params = t == 0.0f ? params[a - 1] : lerpParams(params[a - 1], params[b - 1], t);
  return st;
}

SectionParams sectionParamsAt(const SectionModel &m, float x) {
  if (spanUniform(m)) return paramsOf(m);
  SectionParams params[SECTX];
  allParams(m, params);
  return stationSectionAt(m.span, params, x).params;
}

void resolveSpan(const RotorGeometry &g, SectionModel &m) {
  SectionSpan &span = m.span;
  // The grid is recorded even for a uniform span, so tableCurrent matches it later; the station
  // table itself is left untouched in that case.
  span.resolvedCount = g.stationCount;
  for (int i = 1; i <= g.stationCount; ++i) span.resolvedRadius(i) = g.stationRadius(i);
  if (spanUniform(m)) return;
  SectionParams params[SECTX];
  allParams(m, params);
  // Each station takes its section's moment too, for the structural loads.
  for (int i = 1; i <= g.stationCount; ++i) {
    span.station(i) = stationSectionAt(span, params, g.stationRadius(i));
    m.sectionCm(i) = span.station(i).params.cmConst;
  }
}

StationSections::StationSections(const RotorGeometry &g, const SectionModel &m)
    : model_(m), uniform_(spanUniform(m)) {
  // On a uniform span only a copy of the fields is kept, and sections_ and table_ stay empty;
  // every method checks uniform_ before calling at().
  if (uniform_) {
    single_ = paramsOf(m);
    return;
  }
  sections_.emplace();
  allParams(m, sections_->params);
  // table_ then points into m's own station table, so m must stay alive and unchanged while this
  // object is in use.
  if (tableCurrent(g, m.span)) {
    table_ = &m.span.station;
    return;
  }
  // Otherwise the constructor resolves a table of its own for this grid, leaving the const model
  // untouched.
  own_.emplace();
  for (int i = 1; i <= g.stationCount; ++i)
    (*own_)(i) = stationSectionAt(m.span, sections_->params, g.stationRadius(i));
  table_ = &*own_;
}

const SectionParams &StationSections::params(int i) const {
  return uniform_ ? single_ : at(i).params;
}

void StationSections::liftOf(int k, float mach2, float alpha, float w, float &cl, float &clA,
                             float &clW, bool &stalled) const {
  // k is a span section number. A polar uses its table; a parametric section uses the parameters
  // gathered in the constructor.
  const SpanSection &sec = model_.span.list(k);
  if (sec.polar)
    polarSectionLift(sec.table, mach2, alpha, w, cl, clA, clW, stalled);
  else
    SECTCL(sections_->params[k - 1], mach2, alpha, w, cl, clA, clW, stalled);
}

void StationSections::rangeOf(int k, float mach2, float w, float &lo, float &hi) const {
  const SpanSection &sec = model_.span.list(k);
  if (sec.polar) {
    polarAttachedRange(sec.table, mach2, w, lo, hi);
    return;
  }
  // The fully stalled ends of the parametric lift curve at this w, pulled
  // towards the centre of the linear range by the Prandtl-Glauert factor.
  const SectionParams &p = sections_->params[k - 1];
  // Example: stall ends -0.3 and 0.35 with centre 0.05 and pg = 1.25 give lo = -0.35 / 1.25 + 0.05
  // = -0.23 and hi = 0.3 / 1.25 + 0.05 = 0.29. Because pg >= 1, the range only shrinks.
  float pg, pgW;
  prandtlGlauert(mach2, w, pg, pgW);
  const float centre = (p.alphaClMinHi + p.alphaClMaxLo) / 2.0f;
  lo = (p.alphaClMinLo - centre) / pg + centre;
  hi = (p.alphaClMaxHi - centre) / pg + centre;
}

void StationSections::lift(int i, float mach2, float alpha, float w, float &cl, float &clA,
                           float &clW, bool &stalled) const {
  if (uniform_) {
    SECTCL(single_, mach2, alpha, w, cl, clA, clW, stalled);
    return;
  }
  const StationSection &st = at(i);
  // Two parametric sections blend into one parametric section with interpolated parameters,
  // evaluated once.
  if (st.parametric) {
    SECTCL(st.params, mach2, alpha, w, cl, clA, clW, stalled);
    return;
  }
  // With a polar end, the values and derivatives of a and b are weighted by 1 - t and t. The
  // derivatives blend the same way because t depends on neither alpha nor w.
  liftOf(st.a, mach2, alpha, w, cl, clA, clW, stalled);
  if (st.t == 0.0f) return;
  float c2, a2, w2;
  bool s2;
  liftOf(st.b, mach2, alpha, w, c2, a2, w2, s2);
  const float u = 1.0f - st.t;
  cl = u * cl + st.t * c2;
  clA = u * clA + st.t * a2;
  clW = u * clW + st.t * w2;
  // The stall flag cannot be blended. It takes b's flag only when t > 0.5, so at t = 0.5 a's flag
  // stands.
  if (st.t > 0.5f) stalled = s2;  // the nearer section's flag
}

void StationSections::drag(int i, float mach2, float alpha, float w, float re, float &cd,
                           float &cdA, float &cdW, float &cdRe) const {
  if (uniform_) {
    SECTCD(single_, mach2, alpha, w, re, cd, cdA, cdW, cdRe);
    return;
  }
  const StationSection &st = at(i);
  if (st.parametric) {
    SECTCD(st.params, mach2, alpha, w, re, cd, cdA, cdW, cdRe);
    return;
  }
  // Polar drag also receives that section's parameter set alongside its table.
  const auto one = [&](int k, float &d, float &dA, float &dW, float &dRe) {
    const SpanSection &sec = model_.span.list(k);
    if (sec.polar)
      polarSectionDrag(sec.table, sections_->params[k - 1], mach2, alpha, w, re, d, dA, dW, dRe);
    else
      SECTCD(sections_->params[k - 1], mach2, alpha, w, re, d, dA, dW, dRe);
  };
  one(st.a, cd, cdA, cdW, cdRe);
  if (st.t == 0.0f) return;
  float d2, a2, w2, r2;
  one(st.b, d2, a2, w2, r2);
  const float u = 1.0f - st.t;
  cd = u * cd + st.t * d2;
  cdA = u * cdA + st.t * a2;
  cdW = u * cdW + st.t * w2;
  cdRe = u * cdRe + st.t * r2;
}

void StationSections::angle(int i, float mach2, float cl, float w, float &alpha,
                            std::optional<float> &alphaCl, float &alphaW, bool &stalled,
                            MessageSink &sink) const {
  if (uniform_) {
    ALFUNC(single_, mach2, cl, w, alpha, alphaCl, alphaW, stalled, sink);
    return;
  }
  const StationSection &st = at(i);
  if (st.parametric) {
    ALFUNC(st.params, mach2, cl, w, alpha, alphaCl, alphaW, stalled, sink);
    return;
  }
  // The attached range common to both sections (or, when they share none,
  // the span of both).
  float lo, hi;
  rangeOf(st.a, mach2, w, lo, hi);
  if (st.t != 0.0f) {
    float lo2, hi2;
    rangeOf(st.b, mach2, w, lo2, hi2);
    // Example: [-0.2, 0.25] and [-0.15, 0.3] give [-0.15, 0.25]; disjoint [-0.2, 0.0] and [0.1,
    // 0.3] give [-0.2, 0.3].
    const float l = std::max(lo, lo2), h = std::min(hi, hi2);
    if (l < h) {
      lo = l;
      hi = h;
    } else {
      lo = std::min(lo, lo2);
      hi = std::max(hi, hi2);
    }
  }
  // invertLift receives this station's own blended lift with the bracket lo..hi, so the angle it
  // finds is consistent with what lift() returns.
  invertLift(
      [&](float a, float &c, float &cA, float &cW, bool &s) { lift(i, mach2, a, w, c, cA, cW, s); },
      lo, hi, cl, alpha, alphaCl, alphaW, stalled, sink);
}

void editedLift(const SectionModel &m, float mach2, float alpha, float w, float &cl, float &clA,
                float &clW, bool &stalled) {
  // Only the entry's polar flag and table are read; a parametric edited section uses the
  // SectionModel fields.
  const SpanSection &sec = m.span.list(m.span.edited);
  if (sec.polar)
    polarSectionLift(sec.table, mach2, alpha, w, cl, clA, clW, stalled);
  else
    SECTCL(m, mach2, alpha, w, cl, clA, clW, stalled);
}

void editedDrag(const SectionModel &m, float mach2, float alpha, float w, float re, float &cd,
                float &cdA, float &cdW, float &cdRe) {
  const SpanSection &sec = m.span.list(m.span.edited);
  if (sec.polar)
    polarSectionDrag(sec.table, paramsOf(m), mach2, alpha, w, re, cd, cdA, cdW, cdRe);
  else
    SECTCD(m, mach2, alpha, w, re, cd, cdA, cdW, cdRe);
}

void spanCmToStations(const RotorGeometry &g, SectionModel &m) {
  if (spanUniform(m)) {
    copyCmToStations(g, m);
    return;
  }
  SectionParams params[SECTX];
  allParams(m, params);
  // Unlike resolveSpan, each station is resolved afresh and the station table is not stored.
  for (int i = 1; i <= g.stationCount; ++i)
    m.sectionCm(i) = stationSectionAt(m.span, params, g.stationRadius(i)).params.cmConst;
}

const char *addSectionFault(const SectionModel &m, float radius) {
  // The test is negated so that a NaN radius fails as well.
  if (!(radius >= 0.0f && radius <= 1.0f)) return "r/R of a section must lie between 0 and 1";
  if (m.span.count >= SECTX) return "No room for another section";
  for (int k = 1; k <= m.span.count; ++k)
    if ((m.span.placed || k > 1) && m.span.list(k).radius == radius)
      return "A section lies at this r/R already";
  return nullptr;
}

void addSection(SectionModel &m, float radius, float firstRadius) {
  SectionSpan &span = m.span;
  if (!span.placed) {
    // The first section is placed before insertion so its radius takes part in the ordering below.
    span.list(1).radius = firstRadius;
    span.placed = true;
  }
  // The fields are saved into the edited entry first so the copy carries the current edits.
  span.list(span.edited).params = paramsOf(m);
  SpanSection copy = span.list(span.edited);
  copy.radius = radius;
  int at = span.count + 1;
  // Entries with a larger radius shift up one. Example: radii 0.2 and 0.6 with a new 0.4 put it at
  // position 2, moving 0.6 to 3.
  while (at > 1 && span.list(at - 1).radius > radius) {
    span.list(at) = span.list(at - 1);
    --at;
  }
  span.list(at) = copy;
  ++span.count;
  span.edited = at;
  // Marks the station table stale for tableCurrent until resolveSpan runs.
  span.resolvedCount = 0;
}

void chooseSection(SectionModel &m, int k) {
  SectionSpan &span = m.span;
  // Order matters: the fields belong to the old edited section until written back here, and only
  // then does storeParams load section k.
  span.list(span.edited).params = paramsOf(m);
  span.edited = k;
  storeParams(span.list(k).params, m);
}

void deleteSection(SectionModel &m, int k) {
  SectionSpan &span = m.span;
  span.list(span.edited).params = paramsOf(m);
  for (int j = k; j < span.count; ++j) span.list(j) = span.list(j + 1);
  span.list(span.count) = SpanSection{};
  --span.count;
  // Example: with count 3 and edited 3, deleting 2 leaves edited 2, the same section. If the
  // edited section is the one deleted and it was last, its neighbour below becomes edited;
  // otherwise the section that moved into k does.
  if (span.edited > k || span.edited > span.count) --span.edited;
  // The fields are reloaded from the new edited entry, which is the saved copy when the edited
  // section survived.
  storeParams(span.list(span.edited).params, m);
  span.resolvedCount = 0;
}

void clearSections(SectionModel &m) {
  SectionSpan &span = m.span;
  SpanSection kept = span.list(span.edited);
  kept.radius = 0.0f;
  kept.params = paramsOf(m);
  // A fresh SectionSpan resets count, placed and resolvedCount; only the kept section, with its
  // table, is restored.
  span = SectionSpan{};
  span.list(1) = kept;
}

void setPolar(SectionModel &m, const PolarTable &table) {
  SpanSection &sec = m.span.list(m.span.edited);
  sec.polar = true;
  sec.table = table;
  // equivalentParams works on a copy of the current fields. The result goes to both the fields and
  // the entry, so they agree.
  SectionParams p = paramsOf(m);
  equivalentParams(sec.table, p);
  storeParams(p, m);
  sec.params = p;
  m.span.resolvedCount = 0;
}

void dropPolar(SectionModel &m) {
  SpanSection &sec = m.span.list(m.span.edited);
  sec.polar = false;
  // Only the table is cleared; the fields keep whatever they held, which is the equivalent
  // description after setPolar.
  sec.table = PolarTable{};
  m.span.resolvedCount = 0;
}

void reflectSpan(SectionModel &m) {
  SectionSpan &span = m.span;
  for (int k = 1; k <= span.count; ++k) {
    SpanSection &sec = span.list(k);
    // Every polar table is mirrored, the edited section's included. Only the edited section's
    // parameters are skipped, because those are the fields that reflectSection mirrors.
    if (sec.polar) reflectPolar(sec.table);
    if (k == span.edited) continue;
    SectionParams &p = sec.params;
    p.alphaZeroLift = -p.alphaZeroLift;
    p.clAtCdMin = -p.clAtCdMin;
    // The limits swap as well as change sign, so clMin stays below clMax. Example: -0.8 and 1.4
    // become -1.4 and 0.8.
    const float oldMax = p.clMax;
    p.clMax = -p.clMin;
    p.clMin = -oldMax;
    p.cmConst = -p.cmConst;
    SETSTALL(p);
  }
  span.resolvedCount = 0;
}

}  // namespace dravik
