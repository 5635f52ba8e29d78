// The airfoil section display, as the console shows it and as a file of
// section characteristics holds it: the parameters of the one section, or
// of every section along the span, each headed by its number, radius and
// kind. The AERO menu and the Python module write the same records.
#pragma once

#include "format/records.h"
#include "model/aero/section.h"
#include "model/aero/span.h"

namespace dravik {

// The five records of one parameter set, framed by rules of 72 '='.
void writeSectionParams(RecordWriter &out, const SectionParams &p);

// " Section  k of  n   r/R = 0.7500   polar table, 41 rows at Re = 200000   (edited)"
void writeSectionLine(RecordWriter &out, const SectionModel &m, int k);

// The whole display: the parameters of a rotor with one parametric section,
// else every section with its heading line.
void writeSectionDisplay(RecordWriter &out, const SectionModel &m);

}  // namespace dravik
