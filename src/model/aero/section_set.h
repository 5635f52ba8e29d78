// Airfoil sections along the span: the parameter set of one section, measured
// polar tables, the sections a rotor holds at their radii, and the section
// each blade station works with. Plain records; the operations are in
// model/aero/span.h and model/aero/polar.h.
#pragma once

#include <cstdint>

#include "numeric/farray.h"

namespace dravik {

inline constexpr int SECTX = 16;    // sections along the span
inline constexpr int POLARX = 200;  // rows of a polar table
inline constexpr int BLADEX = 40;   // blade stations (IX of the rotor state)

// The parameters of one parametric section: lift curve, stall rounding,
// moment, drag polar and its Reynolds scaling, and the stall angles derived
// from them (SETSTALL).
struct SectionParams {
  float alphaZeroLift = 0.0f;
  float liftSlope = 0.0f;
  float clMax = 0.0f;
  float clMin = 0.0f;
  float clStallDelta = 0.0f;
  float alphaStallWidth = 0.0f;
  float alphaClMinLo = 0.0f;
  float alphaClMinHi = 0.0f;
  float alphaClMaxLo = 0.0f;
  float alphaClMaxHi = 0.0f;
  float cmConst = 0.0f;
  float cdMin = 0.0f;
  float clAtCdMin = 0.0f;
  float dCdDCl2 = 0.0f;
  float reynoldsRef = 0.0f;
  float reynoldsExp = 0.0f;
};

// A measured polar at one Reynolds number: the rows as read (angle in
// degrees) and what the evaluation needs, derived from them by
// preparePolar: angles in radians, the slopes of the C1 interpolants, the
// attached range (from the angle of least lift to that of most lift) and
// its centre, about which compressibility stretches the angles.
struct PolarTable {
  int32_t rows = 0;
  bool hasCm = false;
  float reynolds = 0.0f;
  FArray<float, 1, POLARX> alphaDeg, cl, cd, cm;
  // Derived.
  FArray<float, 1, POLARX> alpha, clSlope, cdSlope;
  int32_t rowClMin = 0, rowClMax = 0;  // rows of the least and the most lift
  float centre = 0.0f;                 // mid-angle of the attached range (rad)
};

// One section at its radius: parametric, or a polar table (whose section
// keeps a parameter set too: an equivalent parametric description for the
// starting estimates and the display, its moment and its Re exponent).
struct SpanSection {
  float radius = 0.0f;  // r/R
  SectionParams params;
  bool polar = false;
  PolarTable table;
};

// The section of one blade station: sections a and b of the span with the
// weight t of b (0 at a's radius and inside the first section, 1 at b's).
// When neither is a polar the station is a parametric section with the
// interpolated parameters `params`; otherwise its coefficients are those of
// a and b weighted by 1 - t and t, and `params` is the interpolated
// equivalent description.
struct StationSection {
  int32_t a = 1, b = 1;
  float t = 0.0f;
  bool parametric = true;
  SectionParams params;
};

// The sections of a rotor. The section being edited (`edited`) has its
// parameters in the SectionModel fields themselves; its entry of `list`
// holds its radius and table. A rotor with one parametric section is
// `uniform`: every station uses the SectionModel fields as they are.
struct SectionSpan {
  int32_t count = 1;
  int32_t edited = 1;
  // The first section has been given a radius (a rotor with one section
  // that was never placed describes the whole blade).
  bool placed = false;
  FArray<SpanSection, 1, SECTX> list;
  // Per-station sections, resolved by resolveSpan for the grid of
  // `resolvedCount` stations at `resolvedRadius`.
  int32_t resolvedCount = 0;
  FArray<float, 1, BLADEX> resolvedRadius;
  FArray<StationSection, 1, BLADEX> station;
};

}  // namespace dravik
