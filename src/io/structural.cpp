// Structural properties file reader.
#include "io/structural.h"

#include <cmath>
#include <string>

namespace dravik {

bool propertyPhysical(int column, float v) {
  if (!std::isfinite(v)) return false;
  switch (column) {
    case 1:  // EI edgewise
    case 2:  // EI flapwise
    case 3:  // EA
    case 4:  // GJ
    case 6:  // mass per length
      return v > 0.0f;
    case 7:   // twisting inertia
    case 10:  // outer-fibre distance
      return v >= 0.0f;
    default:
      return true;
  }
}

namespace {
constexpr const char *kPropertyNames[STRPROPS] = {"EI edgewise",
                                                  "EI flapwise",
                                                  "EA",
                                                  "GJ",
                                                  "EK coupling",
                                                  "Mass per length",
                                                  "Twisting inertia",
                                                  "Mass centre x/c",
                                                  "Elastic axis x/c",
                                                  "Fibre distance"};
}  // namespace

const char *structuralFileReason(StructuralFileStatus st) {
  switch (st) {
    case StructuralFileStatus::EndInHeader:
      return "The file ends inside its three header lines.";
    case StructuralFileStatus::NotANumber:
      return "A station value is not a number.";
    case StructuralFileStatus::TooFewStations:
      return "At least two complete stations are needed.";
    case StructuralFileStatus::RadiiOutOfOrder:
      return "Radii must increase; a repeated radius may only separate two segments.";
    case StructuralFileStatus::NotPhysical:
    case StructuralFileStatus::Ok:
      break;
  }
  return nullptr;
}

const char *propertyName(int column) {
  return column >= 1 && column <= STRPROPS ? kPropertyNames[column - 1] : "";
}

namespace {

// Radii that a segmented spline can take: never decreasing, with a repeat
// marking a break, but not at either end.
bool radiiUsable(const StructuralTable &t) {
  const int m = t.count;
  for (int k = 2; k <= m; ++k)
    if (t.radius(k) < t.radius(k - 1)) return false;
  return t.radius(2) != t.radius(1) && t.radius(m) != t.radius(m - 1);
}

}  // namespace

namespace {

// Notes when the file ran out: a station cut short by the end of the file is
// dropped, while one cut short by a bad value is an error.
class EndWatch : public LineSource {
 public:
  explicit EndWatch(LineSource &inner) : inner_(inner) {}
  bool nextLine(std::string &line) override {
    if (inner_.nextLine(line)) return true;
    ended_ = !inner_.refused();
    return false;
  }
  bool refused() const override { return inner_.refused(); }
  bool ended() const { return ended_; }

 private:
  LineSource &inner_;
  bool ended_ = false;
};

}  // namespace

StructuralFileResult readStructuralFile(LineSource &file, StructuralTable &table) {
  EndWatch src(file);
  StructuralFileResult result;
  table.count = 0;
  std::string line;
  for (int k = 1; k <= 3; ++k)
    if (!src.nextLine(line)) {
      result.status = StructuralFileStatus::EndInHeader;
      return result;
    }

  for (int s = 1; s <= STRFILEX; ++s) {
    // Values left out by a slash or an empty field read as zero.
    float r = 0.0f;
    float p[STRPROPS] = {};
    const ReadStatus st =
        readList(src, {r, p[0], p[1], p[2], p[3], p[4], p[5], p[6], p[7], p[8], p[9]});
    if (st == ReadStatus::End || (st == ReadStatus::Error && src.ended())) break;
    if (st == ReadStatus::Error) {
      result.status = StructuralFileStatus::NotANumber;
      return result;
    }
    table.radius(s) = r;
    for (int c = 1; c <= STRPROPS; ++c) table.property(s, c) = p[c - 1];
    table.count = s;
  }
  result.overflow = table.count == STRFILEX;

  if (table.count < 2)
    result.status = StructuralFileStatus::TooFewStations;
  else if (!radiiUsable(table))
    result.status = StructuralFileStatus::RadiiOutOfOrder;
  if (!result.ok()) return result;
  for (int s = 1; s <= table.count; ++s)
    for (int c = 1; c <= STRPROPS; ++c)
      if (!propertyPhysical(c, table.property(s, c))) {
        result.status = StructuralFileStatus::NotPhysical;
        result.station = s;
        result.column = c;
        return result;
      }
  return result;
}

namespace {

// The blade's property arrays in file-column order.
constexpr StationArray StructuralData::*kPropertyColumns[STRPROPS] = {
    &StructuralData::eiEdgewise,   &StructuralData::eiFlapwise,  &StructuralData::eaAxial,
    &StructuralData::gjTorsion,    &StructuralData::ekCoupling,  &StructuralData::massPerLength,
    &StructuralData::twistInertia, &StructuralData::massCenterX, &StructuralData::elasticAxisX,
    &StructuralData::fibreDistance};

// True when every interpolated property of stations 1..n is finite.
bool propertiesFinite(const StructuralData &d, int n) {
  for (const StationArray StructuralData::*column : kPropertyColumns)
    for (int i = 1; i <= n; ++i)
      if (!std::isfinite((d.*column)(i))) return false;
  return true;
}

// The first blade station (1..n) at which an interpolated property is not
// physical (a spline may overshoot between the file's stations), or 0 when
// there is none.
int unphysicalStation(const StructuralData &d, int n) {
  for (int i = 1; i <= n; ++i)
    for (int c = 1; c <= STRPROPS; ++c)
      if (!propertyPhysical(c, (d.*kPropertyColumns[c - 1])(i))) return i;
  return 0;
}

}  // namespace

PropertyFitResult fitStructuralProperties(const RotorGeometry &geom, const StructuralTable &t,
                                          StructuralData &d) {
  PropertyFitResult res;
  // No property is extrapolated: the radii reach over the whole blade.
  const float first = t.radius(1) / geom.tipRadius;
  const float last = t.radius(t.count) / geom.tipRadius;
  if (!(first <= geom.stationRadius(1) && last >= geom.stationRadius(geom.stationCount))) {
    res.status = PropertyFit::NotCovered;
    return res;
  }
  // Finite values can still overflow in the fit (a steep spline between
  // values near the single-precision limit) or in the blade's mass, and a
  // spline can overshoot past zero between the file's stations.
  StructuralData fit = d;
  const int m = t.count;
  FArray<float, 1, STRFILEX> rr, col, slope;
  for (int k = 1; k <= m; ++k) rr(k) = t.radius(k) / geom.tipRadius;
  for (int c = 1; c <= STRPROPS; ++c) {
    for (int k = 1; k <= m; ++k) col(k) = t.property(k, c);
    res.spline = SEGSPL(col.at(1), slope.at(1), rr.at(1), m);
    if (res.spline != SplineStatus::Ok) {
      res.status = PropertyFit::SplineFailed;
      return res;
    }
    StationArray &prop = fit.*kPropertyColumns[c - 1];
    for (int i = 1; i <= geom.stationCount; ++i)
      prop(i) = SPLVAL(geom.stationRadius(i), col.at(1), slope.at(1), rr.at(1), m);
  }
  res.mass = bladeMassInertia(geom, fit);
  const int bad = unphysicalStation(fit, geom.stationCount);
  if (bad != 0 && !propertiesFinite(fit, geom.stationCount)) {
    res.status = PropertyFit::Overflow;
  } else if (bad != 0) {
    res.status = PropertyFit::NotPhysical;
    res.station = bad;
  } else if (!std::isfinite(res.mass.mass) || !std::isfinite(res.mass.inertia)) {
    res.status = PropertyFit::Overflow;
  } else {
    d = fit;
  }
  return res;
}

}  // namespace dravik
