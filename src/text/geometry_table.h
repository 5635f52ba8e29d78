// The table of the blade between its stations, as INTE prints it and
// writes it to a file: r/R, radius, chord and static blade angle at the
// radii asked for. The menu and the Python module write the same records.
#pragma once

#include <span>

#include "format/records.h"

namespace dravik {

struct GeometryTableRow {
  float rOverR = 0.0f;
  float chordM = 0.0f;    // chord, m
  float angleDeg = 0.0f;  // static blade angle, degrees
};

// The table between two rules of '='. The bending-moment and tension
// columns stay zero: this is a table of the geometry alone (the structural
// report gives the loads with the solution they come from).
void writeGeometryTable(RecordWriter &out, float tipRadius, std::span<const GeometryTableRow> rows);

}  // namespace dravik
