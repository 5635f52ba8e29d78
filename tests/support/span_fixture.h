// Sections along the span for tests: a polar table sampled from a parametric
// section, a curved polar of its own, and a span of given sections placed on
// a rotor state.
//
//   PolarTable t = sampledPolar(paramsOf(s), 0.5f);   // alpha every 0.5 deg
//   placeSpan(s, {{0.3f, root}, {0.8f, tip}});         // edited: the last
#pragma once

#include <cmath>
#include <initializer_list>

#include "model/aero/polar.h"
#include "model/aero/section.h"
#include "model/aero/span.h"
#include "model/state.h"

namespace dravik::testing {

// The incompressible parametric section at its reference Reynolds number,
// tabulated every `stepDeg` degrees from its lower to its upper stall angle.
inline PolarTable sampledPolar(const SectionParams &p, float stepDeg) {
  PolarTable t;
  t.reynolds = p.reynoldsRef;
  t.hasCm = true;
  const float degLo = p.alphaClMinLo * 180.0f / 3.14159265f;
  const float degHi = p.alphaClMaxHi * 180.0f / 3.14159265f;
  for (int k = 0;; ++k) {
    const float deg = degLo + stepDeg * static_cast<float>(k);
    if (deg > degHi + 1e-4f) break;
    const float a = deg * 3.14159265f / 180.0f;
    float cl, clA, clW, cd, cdA, cdW, cdRe;
    bool st;
    SECTCL(p, 0.0f, a, 1.0f, cl, clA, clW, st);
    SECTCD(p, 0.0f, a, 1.0f, p.reynoldsRef, cd, cdA, cdW, cdRe);
    const int r = ++t.rows;
    t.alphaDeg(r) = deg;
    t.cl(r) = cl;
    t.cd(r) = cd;
    t.cm(r) = p.cmConst;
  }
  preparePolar(t);
  return t;
}

// A curved polar of its own: lift 5.5 (a + 0.035) - 3 a^2 from -8 to 12
// degrees every degree, drag 0.009 + 0.012 CL^2 + 0.2 a^2 (a in radians),
// at Re 300000.
inline PolarTable curvedPolar() {
  PolarTable t;
  t.reynolds = 300000.0f;
  for (int deg = -8; deg <= 12; ++deg) {
    const float a = static_cast<float>(deg) * 3.14159265f / 180.0f;
    const int r = ++t.rows;
    t.alphaDeg(r) = static_cast<float>(deg);
    t.cl(r) = 5.5f * (a + 0.035f) - 3.0f * a * a;
    t.cd(r) = 0.009f + 0.012f * t.cl(r) * t.cl(r) + 0.2f * a * a;
  }
  preparePolar(t);
  return t;
}

// One section of a span to place: its radius, its parameters and, when
// `table` is set, its polar.
struct PlacedSection {
  float radius;
  SectionParams params;
  const PolarTable *table = nullptr;
};

// Replaces the sections of `m` by `sections` (in increasing radius); the
// last one is left edited.
inline void placeSpan(SectionModel &m, std::initializer_list<PlacedSection> sections) {
  clearSections(m);
  bool first = true;
  for (const PlacedSection &p : sections) {
    if (first) {
      storeParams(p.params, m);
      m.span.placed = true;
      m.span.list(1).radius = p.radius;
      first = false;
    } else {
      addSection(m, p.radius, 0.0f);
      storeParams(p.params, m);
    }
    if (p.table != nullptr)
      setPolar(m, *p.table);
    else
      dropPolar(m);
  }
}

}  // namespace dravik::testing
