// Measured polar sections: lift, drag and the angle of attack of a section
// given by a table of alpha, CL, CD (and CM) at one Reynolds number.
//
// Inside the table the coefficients follow monotone cubic Hermite
// interpolants (continuous slopes, no overshoot between rows). Beyond either
// end they run on to +-90 degrees as a flat plate, CL = sin 2a and
// CD = 2 sin^2 a, blended in from the last row's value with the weight
// (1 - u)^2 (1 + 2u), u going from 0 at the row to 1 at +-90 degrees.
// Compressibility stretches the angles about the centre of the attached
// range by the Prandtl-Glauert factor, as it does for a parametric section
// (whose compressible lift curve is its incompressible curve at the
// stretched angle C + (alpha - C) P); the drag scales with Reynolds number by
// the section's exponent.
#pragma once

#include <optional>

#include "model/aero/section_set.h"
#include "model/messages.h"

namespace dravik {

// Why a table is no polar, or Ok.
enum class PolarFault { Ok, TooFewRows, NoAttachedRange };

// Derives the radians, slopes, attached range and centre of a table whose
// rows, angles and Reynolds number are set. A table needs at least 5 rows
// and a least lift at a smaller angle than its most lift.
PolarFault preparePolar(PolarTable &table);

// The incompressible table coefficients at angle `alpha` (rad), extension
// included, with their alpha-derivatives; `re` scales the drag by
// (re / table Re)^reynoldsExp, and cdF is the drag's derivative with
// respect to that factor.
void polarLift(const PolarTable &table, float alpha, float &cl, float &clAlpha);
void polarDrag(const PolarTable &table, float factor, float alpha, float &cd, float &cdAlpha,
               float &cdF);

// Section lift, drag and angle of attack of a polar section, with the same
// arguments and derivatives as SECTCL, SECTCD and ALFUNC; `params` gives the
// Reynolds exponent.
void polarSectionLift(const PolarTable &table, float flightMach2, float alpha, float w, float &cl,
                      float &clAlpha, float &clW, bool &stalled);
void polarSectionDrag(const PolarTable &table, const SectionParams &params, float flightMach2,
                      float alpha, float w, float re, float &cd, float &cdAlpha, float &cdW,
                      float &cdRe);
void polarSectionAngle(const PolarTable &table, float flightMach2, float cl, float w, float &alpha,
                       std::optional<float> &alphaCl, float &alphaW, bool &stalled,
                       MessageSink &sink);

// The angles (rad, at the local velocity w) that bound the attached range of
// a polar section: the least and the most lift.
void polarAttachedRange(const PolarTable &table, float flightMach2, float w, float &lo, float &hi);

// Fills the parametric description of a polar section from its table: lift
// limits, zero-lift angle and lift slope there, least drag and the lift at
// it, the table's Reynolds number, and the moment at zero lift when the
// table has one; the stall rounding, drag curvature and Re exponent stay.
void equivalentParams(const PolarTable &table, SectionParams &params);

// Mirrors a table for a windmill: angles, lift and moment change sign, the
// rows run the other way.
void reflectPolar(PolarTable &table);

}  // namespace dravik
