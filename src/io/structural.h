// Structural properties file of a blade: three free-text header lines, then
// per station the radius (m) and ten properties, read list-directed (a
// station may run over several lines; anything after its eleventh value on
// its last line is skipped). The columns, in file order:
//   EI edgewise (N m^2), EI flapwise (N m^2), EA (N), GJ (N m^2),
//   extension-torsion coupling EK (N m), mass per length (kg/m),
//   twisting inertia per length (kg m), mass centre x/c, elastic axis x/c,
//   outer-fibre distance (m).
// A radius equal to the one before it starts a new spline segment, so a
// property can jump there.
#pragma once

#include "format/format.h"
#include "model/bend/structure.h"
#include "model/state.h"
#include "numeric/farray.h"
#include "numeric/spline.h"

namespace dravik {

inline constexpr int STRFILEX = 40;  // stations a properties file can hold
inline constexpr int STRPROPS = 10;  // properties per station

// The stations of one properties file, in file order.
struct StructuralTable {
  int count = 0;                                      // complete stations read
  FArray<float, 1, STRFILEX> radius;                  // m
  FArray2<float, 1, STRFILEX, 1, STRPROPS> property;  // (station, column)
};

enum class StructuralFileStatus {
  Ok,
  EndInHeader,      // the file ends before its three header lines
  NotANumber,       // a station value is not a number
  TooFewStations,   // fewer than two complete stations
  RadiiOutOfOrder,  // a radius decreases, or the first or last radius repeats
  NotPhysical,      // a value no blade section can have (see propertyPhysical)
};

// Whether `v` can be property `column` (1..STRPROPS, file order) of a blade
// section: every value finite; stiffnesses EI, EA, GJ and the mass per
// length positive; the twisting inertia and the fibre distance not
// negative. The coupling EK and the chordwise positions may take any sign.
bool propertyPhysical(int column, float v);

// Name of property `column` as the messages give it.
const char *propertyName(int column);

// Why a file of status `st` is refused, in the program's words; null for a
// file that was read (Ok) and for NotPhysical, whose line names the property
// and the station.
const char *structuralFileReason(StructuralFileStatus st);

struct StructuralFileResult {
  StructuralFileStatus status = StructuralFileStatus::Ok;
  // The 40th station was read and reading stopped there (whether or not the
  // file holds more).
  bool overflow = false;
  // NotPhysical: the file station and the column of the first such value.
  int station = 0;
  int column = 0;
  bool ok() const { return status == StructuralFileStatus::Ok; }
};

// Reads a properties file from `src` into `table`. Only an Ok result leaves a
// table worth using; an incomplete last station is dropped. The radii must
// not decrease, and neither the first nor the last radius may repeat (a
// segment there would have a single point); every property must be
// physical.
[[nodiscard]] StructuralFileResult readStructuralFile(LineSource &src, StructuralTable &table);

// How placing a file's properties on the blade stations ended.
enum class PropertyFit {
  Ok,
  NotCovered,    // the file's radii do not reach from the first station to the last
  SplineFailed,  // a column could not be fitted (`spline` says why)
  Overflow,      // an interpolated property or the blade's mass leaves single precision
  NotPhysical,   // a spline overshoots to a value no section can have, at `station`
};

struct PropertyFitResult {
  PropertyFit status = PropertyFit::Ok;
  SplineStatus spline = SplineStatus::Ok;
  int station = 0;  // NotPhysical: the first blade station at fault
  BladeMass mass;   // Ok: the blade's mass (kg) and rotational inertia (kg m^2)
  bool ok() const { return status == PropertyFit::Ok; }
};

// Interpolates the columns of `table` onto the blade stations of `geom`
// (one segmented spline per column in r/R) into the property arrays of `d`.
// Only an Ok result changes `d`; every other leaves it as it was.
PropertyFitResult fitStructuralProperties(const RotorGeometry &geom, const StructuralTable &table,
                                          StructuralData &d);

}  // namespace dravik
